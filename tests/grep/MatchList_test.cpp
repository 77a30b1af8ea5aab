// MatchList entries and what "&Open file", "&Copy" and Alt+I read from them.
#include "grep/MatchList.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "GrepTestSupport.h"

namespace {

// Checks the string form of list entries against the functions that read them back. An entry is
// one plain string whose first characters tell its kind, so the builders and the readers rely on
// the same columns and must change together. A match entry names no file, which is why
// OpenRequestFor needs the whole list and an index: the file comes from the nearest header above.
TEST(MatchList, EntryForms) {
    EXPECT_EQ(TextHeader("/a b/c"), "- /a b/c");
    EXPECT_EQ(BinaryHeader("/x"), "+ /x");
    EXPECT_EQ(TextMatchEntry(12, "the line"), "   12:\tthe line");
    EXPECT_EQ(TextMatchEntry(123456, ""), "123456:\t");
    EXPECT_EQ(BinaryMatchEntry(4096), "  $00001000");
    EXPECT_EQ(BinaryMatchEntry(0xABCDEF12), "  $ABCDEF12");
    EXPECT_EQ(KindOf("- /x"), EntryKind::TextHeader);
    EXPECT_EQ(KindOf("+ /x"), EntryKind::BinaryHeader);
    EXPECT_EQ(KindOf("    1:\t"), EntryKind::TextMatch);
    EXPECT_EQ(KindOf("  $00000000"), EntryKind::BinaryMatch);
}

TEST(MatchList, OpenRequestOfEachKind) {
    // Match 4 belongs to the second header, not the first, and the sixth entry has a line break
    // inside its file name.
    const MatchList list = {
        "- /t/notes.txt",       TextMatchEntry(12, "x: $1"),
        TextMatchEntry(1, ""),  "+ /t/data.bin",
        BinaryMatchEntry(4096), "- /t/line\nbreak",
        "    0:\tzero",         "no number here",
    };
    struct Case {
        size_t index;
        bool found;
        const char* file;
        int32_t position;
        bool hex;
    };
    // Text positions are line numbers less one, while raw offsets are taken as they are:
    // "$00001000" gives 4096. Entry 7 has no recognised form although a header stands above it,
    // and index 8 is one past the end of the list.
    const Case cases[] = {
        {0, true, "/t/notes.txt", GrepOpenRequest::kNoPosition, false},
        {1, true, "/t/notes.txt", 11, false},  // line 12 is index 11
        {2, true, "/t/notes.txt", 0, false},
        {3, true, "/t/data.bin", GrepOpenRequest::kNoPosition, true},
        {4, true, "/t/data.bin", 4096, true},
        {5, true, "/t/line\nbreak", GrepOpenRequest::kNoPosition, false},
        {6, true, "/t/line\nbreak", GrepOpenRequest::kNoPosition, false},  // line 0 is no line
        {7, false, "", 0, false},
        {8, false, "", 0, false},
    };
    for (const Case& c : cases) {
        const std::optional<GrepOpenRequest> r = OpenRequestFor(list, c.index, 3);
        ASSERT_EQ(r.has_value(), c.found) << c.index;
        if (!r) {
            continue;
        }
        EXPECT_EQ(r->fileName, c.file) << c.index;
        EXPECT_EQ(r->position, c.position) << c.index;
        EXPECT_EQ(r->hexMode, c.hex) << c.index;
        EXPECT_EQ(r->matchLength, 3) << c.index;
    }
    // A match without a header above it names no file.
    EXPECT_FALSE(OpenRequestFor(MatchList{TextMatchEntry(3, "x")}, 0, 1).has_value());
}

TEST(MatchList, CopyTextDropsTheMarksAndNumberFields) {
    EXPECT_EQ(CopyTextOf("- /t/a file"), "/t/a file");
    // Only the two-character mark goes; file information appended to a header is copied along.
    EXPECT_EQ(CopyTextOf("+ /t/b\t   12  1/2/2020   9:05"), "/t/b\t   12  1/2/2020   9:05");
    EXPECT_EQ(CopyTextOf(TextMatchEntry(7, "a\tb")), "a\tb");
    // A raw match has no line text to extract, so its entry is copied whole.
    EXPECT_EQ(CopyTextOf(BinaryMatchEntry(16)), "  $00000010");
}

TEST(MatchList, FileInformationOfAHeader) {
    TestTree tree;
    // The tab belongs to the name: the file is found only if the path is not cut at the first tab.
    const std::string path = tree.Write("f\tname", "12345");
    std::tm when{};
    // tm counts years from 1900 and months from 0, so 2 is March and the entry shows 3/4/2021.
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 7;
    // Lets mktime work out daylight saving itself, so that 9:07 is local time in any zone.
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_EQ(FileInfoEntry(TextHeader(path)), TextHeader(path) + "\t      5    3/4/2021   9:07");
    EXPECT_FALSE(FileInfoEntry(TextHeader(tree.Path("gone"))).has_value());
    EXPECT_FALSE(FileInfoEntry(TextMatchEntry(1, "x")).has_value());
}

}  // namespace
