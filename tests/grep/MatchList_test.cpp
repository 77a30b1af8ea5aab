// MatchList entries: how each is shown, and what "&Open file", "&Copy" and
// Alt+I read from them.
#include "grep/MatchList.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "GrepTestSupport.h"

namespace {

// Builds entries by hand, text and binary, headers and matches, and checks what is read from them:
// the shown line, the request to open a file, and the text to copy. A match carries a line number
// or an offset but no path, so its request takes the file from the nearest header before it. That
// is why the request test works on one list with several headers. The file information test needs
// a real file with a known time, so it makes one in a TestTree.
TEST(MatchList, EntryForms) {
    EXPECT_EQ(EntryText(TextHeader("/a b/c")), "- /a b/c");
    EXPECT_EQ(EntryText(BinaryHeader("/x")), "+ /x");
    EXPECT_EQ(EntryText(TextMatch(12, "the line")), "   12:\tthe line");
    EXPECT_EQ(EntryText(TextMatch(123456, "")), "123456:\t");
    EXPECT_EQ(EntryText(BinaryMatch(4096)), "  $00001000");
    EXPECT_EQ(EntryText(BinaryMatch(0xABCDEF12)), "  $ABCDEF12");
    EXPECT_EQ(EntryText(BinaryMatch(0x123456789)), "  $123456789");
}

TEST(MatchList, OpenRequestOfEachKind) {
    const MatchList list = {
        TextHeader("/t/notes.txt"),     TextMatch(12, "x: $1"),     TextMatch(1, ""),
        BinaryHeader("/t/data.bin"),    BinaryMatch(4096),          TextHeader("/t/line\nbreak"),
        TextMatch(INT32_MAX + 2LL, ""), BinaryHeader("/t/big.bin"), BinaryMatch(INT32_MAX + 1LL),
    };
    struct Case {
        size_t index;
        bool found;
        const char* file;
        int64_t position;
        bool hex;
    };
    const Case cases[] = {
        {0, true, "/t/notes.txt", GrepOpenRequest::kNoPosition, false},
        {1, true, "/t/notes.txt", 11, false},  // line 12 is index 11
        {2, true, "/t/notes.txt", 0, false},
        {3, true, "/t/data.bin", GrepOpenRequest::kNoPosition, true},
        {4, true, "/t/data.bin", 4096, true},
        {5, true, "/t/line\nbreak", GrepOpenRequest::kNoPosition, false},
        // A line beyond what a document holds: the file alone. An offset
        // past 2 GiB is one hex mode shows.
        {6, true, "/t/line\nbreak", GrepOpenRequest::kNoPosition, false},
        {8, true, "/t/big.bin", INT32_MAX + 1LL, true},
        {9, false, "", 0, false},
    };
    for (const Case& c : cases) {
        // The length 3 must come back unchanged for headers as well as for matches. Index 9 is one
        // past the nine entries and gives no request.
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
    EXPECT_FALSE(OpenRequestFor(MatchList{TextMatch(3, "x")}, 0, 1).has_value());
}

// A tab inside a name or a line is kept. A binary match has no text to offer, so its shown offset
// is copied, 16 as $00000010.
TEST(MatchList, CopyTextDropsTheMarksAndNumberFields) {
    EXPECT_EQ(CopyTextOf(TextHeader("/t/a file")), "/t/a file");
    EXPECT_EQ(CopyTextOf(BinaryHeader("/t/b\tc")), "/t/b\tc");
    EXPECT_EQ(CopyTextOf(TextMatch(7, "a\tb")), "a\tb");
    EXPECT_EQ(CopyTextOf(BinaryMatch(16)), "  $00000010");
}

TEST(MatchList, FileInformationOfAHeader) {
    TestTree tree;
    const std::string path = tree.Write("f\tname", "12345");
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and the date is shown as
    // 3/4/2021.
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 7;
    // Lets mktime work out daylight saving time, so that the hour stays 9 in every time zone.
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_EQ(FileInfoText(path), "\t      5    3/4/2021   9:07");
    EXPECT_FALSE(FileInfoText(tree.Path("gone")).has_value());
}

}  // namespace
