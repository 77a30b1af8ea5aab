// GrepOptions: the G_FL word, the update of the histories at "&Run", and the
// file-specification helpers.
#include "grep/GrepOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Numbered(const char* prefix, int n) {
    std::vector<std::string> list;
    for (int i = 0; i < n; ++i) {
        list.push_back(prefix + std::to_string(i));
    }
    return list;
}

TEST(GrepOptions, FlagWordRoundTripsEachBitAndIgnoresOthers) {
    GrepOptions opts;
    opts.UnpackFlags(0xFFC0 | kGrepWholeWords | kGrepSubdirectories);
    EXPECT_FALSE(opts.caseSensitive);
    EXPECT_FALSE(opts.asciiChars);
    EXPECT_TRUE(opts.wholeWords);
    EXPECT_FALSE(opts.filesOnly);
    EXPECT_TRUE(opts.subdirectories);
    EXPECT_FALSE(opts.regex);
    EXPECT_EQ(opts.PackFlags(), kGrepWholeWords | kGrepSubdirectories);
    for (uint16_t bit = 1; bit <= kGrepRegex; bit = static_cast<uint16_t>(bit << 1)) {
        GrepOptions one;
        one.UnpackFlags(bit);
        EXPECT_EQ(one.PackFlags(), bit);
    }
}

TEST(GrepOptions, EmptyTextTurnsOnFilesOnlyAndKeepsTheHistory) {
    GrepOptions opts;
    opts.textHistory = {"older"};
    ApplyRunTexts(opts, {"", "*.c", "/src"});
    EXPECT_TRUE(opts.filesOnly);
    EXPECT_EQ(opts.searchText, "");
    EXPECT_EQ(opts.textHistory, std::vector<std::string>{"older"});
    EXPECT_EQ(opts.directory, "/src");
}

TEST(GrepOptions, HistoriesTakeNewEntriesOnTopOnlyWhenTheyDiffer) {
    GrepOptions opts;
    ApplyRunTexts(opts, {"Word", "*.C", "/a"});
    ApplyRunTexts(opts, {"Word", "*.c", "/a"});  // the same text, a spec differing only in case
    ApplyRunTexts(opts, {"word", "", "/A"});     // case counts for texts and directories
    EXPECT_EQ(opts.textHistory, (std::vector<std::string>{"word", "Word"}));
    EXPECT_EQ(opts.specHistory, (std::vector<std::string>{"*.C"}));
    EXPECT_EQ(opts.pathHistory, (std::vector<std::string>{"/A", "/a"}));
    // An empty specification field keeps the previous one.
    EXPECT_EQ(opts.fileSpec, "*.c");
}

TEST(GrepOptions, AFullHistoryDropsItsOldestEntry) {
    // 31 entries: the same text again leaves 30, a new one 31 with the new on top.
    GrepOptions same;
    same.textHistory = Numbered("t", 31);
    ApplyRunTexts(same, {"t0", "", "/d"});
    EXPECT_EQ(same.textHistory.size(), 30u);
    EXPECT_EQ(same.textHistory.front(), "t0");
    EXPECT_EQ(same.textHistory.back(), "t29");

    GrepOptions fresh;
    fresh.textHistory = Numbered("t", 31);
    fresh.pathHistory = Numbered("/p", 31);
    fresh.specHistory = Numbered("s", 31);
    ApplyRunTexts(fresh, {"new", "", "/new"});
    EXPECT_EQ(fresh.textHistory.size(), 31u);
    EXPECT_EQ(fresh.textHistory.front(), "new");
    EXPECT_EQ(fresh.textHistory.back(), "t29");
    EXPECT_EQ(fresh.pathHistory.size(), 31u);
    // The specification history is not touched while its field is empty.
    EXPECT_EQ(fresh.specHistory.size(), 31u);
    EXPECT_EQ(fresh.specHistory.back(), "s30");

    // 30 entries grow to 31 and stay there until the next update.
    GrepOptions thirty;
    thirty.textHistory = Numbered("t", 30);
    ApplyRunTexts(thirty, {"new", "", "/d"});
    EXPECT_EQ(thirty.textHistory.size(), 31u);
}

TEST(GrepOptions, TextsAreCutToTheirFieldLimits) {
    GrepOptions opts;
    ApplyRunTexts(opts, {std::string(100, 'x'), std::string(70, 'y'), "/d"});
    EXPECT_EQ(opts.searchText.size(), kGrepTextMax);
    EXPECT_EQ(opts.fileSpec.size(), kGrepSpecMax);
}

TEST(GrepOptions, SpecificationLosesTheDirectoriesInFront) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& c :
         {Case{"*.c", "*.c"}, Case{"src/*.c;*.h", "*.c;*.h"}, Case{"/usr/include/*.h", "*.h"},
          Case{"a/b/", ""}, Case{"c:*.x", "c:*.x"}}) {
        EXPECT_EQ(StripSpecDirectories(c.typed), c.kept) << c.typed;
    }
    GrepOptions opts;
    ApplyRunTexts(opts, {"x", "/tmp/*.txt", "/d"});
    EXPECT_EQ(opts.fileSpec, "*.txt");
    EXPECT_EQ(opts.specHistory.front(), "*.txt");
}

TEST(GrepOptions, SpecificationSplitsAtSemicolonsAndCommas) {
    struct Case {
        const char* spec;
        std::vector<std::string> patterns;
    };
    const Case cases[] = {
        {"*.c", {"*.c"}},
        {"*.c, *.h", {"*.c", "*.h"}},        // the space after a separator is skipped
        {"*.c ;*.h", {"*.c ", "*.h"}},       // one before it stays
        {" *.c;;*.h", {" *.c", "", "*.h"}},  // the first pattern is taken as it is
        {"*.c;", {"*.c", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitFileSpec(c.spec), c.patterns) << c.spec;
    }
}

}  // namespace
