// The run of a global search: how each file is scanned, the entries and
// result codes, the limits and cancelling.
#include "grep/GrepRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GrepTestSupport.h"
#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "text/LineStore.h"

namespace {

// The options live as long as one test: a flag set before a Run also holds for the later ones
// until the test changes it.
class GrepRunTest : public ::testing::Test {
protected:
    // Runs over the given files of the tree's top directory.
    GrepRunResult Run(const std::string& text, const std::vector<std::string>& files) {
        opts_.directory = tree_.Root();
        opts_.searchText = text;
        opts_.chosenFiles = files;
        // A new state for each run starts the counters at zero and carries no cancel or full list
        // over. It is kept in a member so that a test can read the counters afterwards; before the
        // first Run it is null.
        state_ = std::make_unique<GrepRunState>();
        return RunGrep(opts_, *state_, {});
    }
    // The entries as shown, with the tree's path cut from the headers.
    Texts Short(const MatchList& list) const { return ShownTexts(list, tree_.Root()); }

    TestTree tree_;
    GrepOptions opts_;
    std::unique_ptr<GrepRunState> state_;
};

TEST_F(GrepRunTest, TextAndRawFilesGiveTheirEntriesInFileOrder) {
    tree_.Write("a.txt", "one\r\nTwo needle\r\nthree\rneedle four\nfive\n\nNEEDLE\n");
    // The length 9 is passed because the literal holds a NUL, where a plain C string would end.
    // The first match is at 3; 9 + 4087 = 4096 puts the next at $1000, and the one joined to it
    // follows at $1006.
    tree_.Write("b.bin", std::string("xx\0needle", 9) + std::string(4087, 'y') + "needleneedle");
    tree_.Write("c.txt", "nothing here\n");
    tree_.Write("d.txt", "");
    const GrepRunResult r = Run("needle", {"a.txt", "b.bin", "c.txt", "d.txt"});
    EXPECT_EQ(r.code, kGrepDone);
    EXPECT_EQ(Short(r.list),
              (Texts{"- a.txt", "    2:\tTwo needle", "    4:\tneedle four", "    7:\tNEEDLE",
                     "+ b.bin", "  $00000003", "  $00001000", "  $00001006"}));
    EXPECT_EQ(r.matchLength, 6);
    // Three lines and three raw offsets. The files without a match get no header, but they count
    // as selected and done.
    EXPECT_EQ(state_->matches.load(), 6u);
    EXPECT_EQ(state_->filesSelected.load(), 4u);
    EXPECT_EQ(state_->filesDone.load(), 4u);
}

// A regular expression: text lines as for a literal, raw matches with their
// own lengths, which "&Open file" selects; a file the pattern gives up on is
// counted as left out, with what was found before.
TEST_F(GrepRunTest, RegularExpressionsKeepTheirLengthsAndTellWhatTheyGaveUpOn) {
    tree_.Write("a.txt", "one two\nthree\nTWOO\n");
    // The matches start at 3, 8 and 14 and are 3, 4 and 5 bytes long. The CR LF at 12 and 13
    // separates the last two.
    tree_.Write("b.bin", std::string("xx\0two2 twoo\r\ntwooo", 19));
    opts_.regex = true;
    const GrepRunResult r = Run("t(w|hr)o+", {"a.txt", "b.bin"});
    EXPECT_EQ(r.code, kGrepDone);
    EXPECT_EQ(Short(r.list), (Texts{"- a.txt", "    1:\tone two", "    3:\tTWOO", "+ b.bin",
                                    "  $00000003", "  $00000008", "  $0000000E"}));
    // Matches of a regular expression share no common length, so the result says 0 and each raw
    // entry carries its own.
    EXPECT_EQ(r.matchLength, 0);
    // Index 6 counts the headers too: a.txt takes 0 to 2, the header of b.bin is 3, and 6 is its
    // third match, at 14.
    const std::optional<GrepOpenRequest> open = OpenRequestFor(r.list, 6, r.matchLength);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->position, 14);
    EXPECT_EQ(open->matchLength, 5);

    tree_.Write("long.txt", "ab\n" + std::string(30000, 'a') + "\nac\n");
    const GrepRunResult gaveUp = Run("a*a*a*[bc]", {"long.txt", "a.txt"});
    EXPECT_EQ(Short(gaveUp.list), (Texts{"- long.txt", "    1:\tab"}));
    EXPECT_EQ(LeftOutText(gaveUp.leftOut),
              "Left out: 1 file was searched only in part: pattern too complex.");
}

TEST_F(GrepRunTest, OptionsReachTheSearcher) {
    tree_.Write("w.txt", "Word\nwording\nthe word.\nWORD_x\n");
    // "Word" and "WORD_x" fall out by case; "wording" stays because parts of words still count.
    opts_.caseSensitive = true;
    EXPECT_EQ(Short(Run("word", {"w.txt"}).list),
              (Texts{"- w.txt", "    2:\twording", "    3:\tthe word."}));
    opts_.caseSensitive = false;
    // An underscore belongs to a word, so "WORD_x" is no whole word, whereas the full stop after
    // "word" ends one.
    opts_.wholeWords = true;
    EXPECT_EQ(Short(Run("word", {"w.txt"}).list),
              (Texts{"- w.txt", "    1:\tWord", "    3:\tthe word."}));
    // ASCII chars: the text is looked for in the DOS character set (an
    // a-umlaut typed is byte 0x84 there), folding its umlauts.
    opts_.wholeWords = false;
    opts_.asciiChars = true;
    // The letter a is written \x61 because a plain a after \x8e would be read as one more hex
    // digit.
    tree_.Write("dos.txt", "gr\x8e\x61t\n");
    EXPECT_EQ(Short(Run("gr\xe4", {"dos.txt"}).list), (Texts{"- dos.txt", "    1:\tgr\x8e\x61t"}));
}

TEST_F(GrepRunTest, WhatMakesAFileRaw) {
    // The match lies in the first read block and the NUL, at 700007, in the second. The entry
    // already made for a text line must then give way to a raw one.
    std::string nulLate = "needle\n";
    while (nulLate.size() < 700000) {
        nulLate += std::string(99, 'k') + "\n";
    }
    nulLate += std::string(1, '\0');
    // The limit is tested from both sides: one byte more makes the file raw, with or without a
    // line end after it, and exactly MaxLineLength does not.
    const std::string longLine(static_cast<size_t>(MaxLineLength) + 1, 'a');
    const std::string maxLine(static_cast<size_t>(MaxLineLength), 'a');
    struct Case {
        const char* name;
        std::string bytes;
        bool raw;
    };
    const Case cases[] = {
        {"nul-late", nulLate, true},
        {"long-line", "needle\n" + longLine + "\n", true},
        {"long-last-line", "needle\n" + longLine, true},
        {"longest-line", "needle\n" + maxLine + "\n" + maxLine, false},
        {"small-without-end", "needle", false},
    };
    for (const Case& c : cases) {
        tree_.Write(c.name, c.bytes);
        const GrepRunResult r = Run("needle", {c.name});
        ASSERT_EQ(r.code, kGrepDone) << c.name;
        EXPECT_EQ(r.list.front().kind, c.raw ? EntryKind::BinaryHeader : EntryKind::TextHeader)
            << c.name;
        // One header and one match: what was found before the file turned out to be raw is neither
        // listed nor counted a second time.
        EXPECT_EQ(r.list.size(), 2u) << c.name;
        EXPECT_EQ(state_->matches.load(), 1u) << c.name;
    }
}

TEST_F(GrepRunTest, MatchesAroundBlockBoundariesAreFoundOnce) {
    // Lines of varying length over several read blocks, CR LF line ends,
    // with the text at the start and end of lines.
    std::string text;
    MatchList expected;
    for (int line = 1; line <= 30000; ++line) {
        std::string body(static_cast<size_t>(line % 97), static_cast<char>('a' + line % 26));
        if (line % 1013 == 0) {
            body = "needle" + body;
        } else if (line % 1019 == 0) {
            body += "needle";
        }
        if (body.find("needle") != std::string::npos) {
            expected.push_back(TextMatch(line, body));
        }
        text += body + "\r\n";
    }
    tree_.Write("big.txt", text);
    const GrepRunResult r = Run("needle", {"big.txt"});
    // The header is skipped with begin() + 1 below, which needs a list that is not empty.
    ASSERT_FALSE(r.list.empty());
    EXPECT_EQ(MatchList(r.list.begin() + 1, r.list.end()), expected);

    // The raw scan: matches straddling every block boundary.
    std::string bytes(3 * 524288 + 100, '\0');
    MatchList offsets;
    for (size_t block = 1; block <= 3; ++block) {
        // The first word starts at 524285: "nee" ends one block and "dle" opens the next. The 100
        // spare bytes at the end leave room for the last word.
        const size_t at = block * 524288 - 3;
        bytes.replace(at, 6, "needle");
        offsets.push_back(BinaryMatch(static_cast<int64_t>(at)));
    }
    tree_.Write("big.bin", bytes);
    const GrepRunResult raw = Run("needle", {"big.bin"});
    ASSERT_FALSE(raw.list.empty());
    EXPECT_EQ(MatchList(raw.list.begin() + 1, raw.list.end()), offsets);
}

TEST_F(GrepRunTest, FilesOnlyAndListingWithoutText) {
    tree_.Write("a.txt", "needle\nneedle\n");
    tree_.Write("b.bin", std::string("\0needle needle", 14));
    tree_.Write("c.txt", "hay\n");
    opts_.filesOnly = true;
    const GrepRunResult r = Run("needle", {"a.txt", "b.bin", "c.txt"});
    EXPECT_EQ(Short(r.list), (Texts{"- a.txt", "+ b.bin"}));
    EXPECT_EQ(state_->matches.load(), 2u);  // one per matching file

    // An empty text asks for a plain listing. The files are not scanned, so b.bin appears with the
    // sign of a text file and filesDone stays 0.
    const GrepRunResult all = Run("", {"a.txt", "b.bin", "c.txt"});
    EXPECT_EQ(Short(all.list), (Texts{"- a.txt", "- b.bin", "- c.txt"}));
    EXPECT_EQ(all.code, kGrepDone);
    EXPECT_EQ(state_->filesDone.load(), 0u);
}

TEST_F(GrepRunTest, ResultCodes) {
    tree_.Write("a.txt", "hay\n");
    // An empty selection has a code of its own, distinct from a search that found nothing.
    EXPECT_EQ(Run("needle", {}).code, kGrepNoFiles);
    EXPECT_EQ(Run("needle", {"a.txt", "absent"}).code, kGrepNoMatch);
    // A cancelled run keeps what it found; one cancelled before any match has
    // nothing to show.
    tree_.Write("b.txt", "needle\n");
    // Run passes no callback, so the options are filled in by hand here.
    opts_.directory = tree_.Root();
    opts_.searchText = "needle";
    opts_.chosenFiles = {"b.txt", "a.txt"};
    GrepRunState state;
    int steps = 0;
    // The callback cancels from inside the run at its second call, when the match in b.txt has
    // already been found.
    const GrepRunResult r = RunGrep(opts_, state, [&] {
        if (++steps == 2) {
            state.cancel = true;
        }
    });
    EXPECT_EQ(r.code, kGrepCancelled);
    EXPECT_EQ(Short(r.list), (Texts{"- b.txt", "    1:\tneedle"}));
    // The run uses up chosenFiles, so it has to be filled again before the next one.
    EXPECT_TRUE(opts_.chosenFiles.empty());

    opts_.chosenFiles = {"b.txt"};
    GrepRunState early;
    // Cancelled before it starts, the run reports no match instead of kGrepCancelled.
    early.cancel = true;
    EXPECT_EQ(RunGrep(opts_, early, {}).code, kGrepNoMatch);
}

TEST_F(GrepRunTest, AFullListStopsWithTheHeaderOfTheFileBeingScanned) {
    std::string many;
    for (size_t i = 0; i < kMatchListFull + 50; ++i) {
        many += "needle\n";
    }
    tree_.Write("a.txt", "needle\n");
    tree_.Write("b.txt", many);
    tree_.Write("c.txt", "needle\n");
    const GrepRunResult r = Run("needle", {"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(r.code, kGrepDone);
    // kMatchListFull matches plus the headers of a.txt and b.txt. One match belongs to a.txt, so
    // the last entry is line kMatchListFull - 1 of b.txt, and c.txt does not appear.
    ASSERT_EQ(r.list.size(), kMatchListFull + 2);
    EXPECT_EQ(Short(r.list)[2], "- b.txt");
    EXPECT_EQ(r.list.back(), TextMatch(static_cast<int64_t>(kMatchListFull - 1), "needle"));
    EXPECT_TRUE(state_->listFull.load());
}

TEST_F(GrepRunTest, WhatIsNoRegularFileIsNeverOpened) {
    ASSERT_EQ(::mkfifo(tree_.Path("fifo").c_str(), 0600), 0);
    tree_.Write("a.txt", "needle\n");
    // Named directly (as a file that changed after the listing), the FIFO is
    // passed over without waiting for a writer.
    const GrepRunResult r = Run("needle", {"fifo", "a.txt", "absent"});
    EXPECT_EQ(Short(r.list), (Texts{"- a.txt", "    1:\tneedle"}));
}

TEST_F(GrepRunTest, ALinkBackToTheSearchRootListedItsFilesTwice) {
    tree_.Dir("h/loop/a");
    // A link's target is resolved from the directory that holds it: "../.." from h/loop/a is h,
    // the search root. A walk through the chosen "loop" would therefore meet normal.txt a second
    // time.
    ASSERT_EQ(::symlink("../..", tree_.Path("h/loop/a/up2").c_str()), 0);
    tree_.Write("h/normal.txt", "NEEDLE\n");
    opts_.directory = tree_.Path("h");
    opts_.searchText = "NEEDLE";
    opts_.subdirectories = true;
    opts_.fileSpec = "*.*";
    opts_.chosenFiles = {"normal.txt"};
    opts_.chosenDirs = {"loop"};
    GrepRunState state;
    const GrepRunResult r = RunGrep(opts_, state);
    EXPECT_EQ(ShownTexts(r.list, tree_.Path("h")), (Texts{"- normal.txt", "    1:\tNEEDLE"}));
    EXPECT_EQ(state.filesSelected.load(), 1u);
}

TEST_F(GrepRunTest, AWordBeyondTenThousandFilesWasReportedNotFound) {
    // 10,000 files in one tree, then more than the old 16,380 paths before
    // the three that hold the word.
    for (int i = 0; i < 10000; ++i) {
        tree_.Write("a/f" + std::to_string(i), "hay\n");
    }
    for (int i = 0; i < 6500; ++i) {
        tree_.Write("b/g" + std::to_string(i), "hay\n");
    }
    for (const char* name : {"b/z/one", "b/z/two", "c/three"}) {
        tree_.Write(name, "a Qyzylorda line\n");
    }
    opts_.subdirectories = true;
    opts_.fileSpec = "*.*";
    opts_.chosenDirs = {"a", "b", "c"};
    opts_.directory = tree_.Root();
    opts_.searchText = "Qyzylorda";
    // The copy is taken before the first run, since a run changes the options it is given.
    // Directory and text are set above for the same reason: the second run does not go through
    // Run.
    GrepOptions again = opts_;
    const GrepRunResult r = Run("Qyzylorda", {});
    EXPECT_EQ(r.code, kGrepDone);
    EXPECT_EQ(Short(r.list),
              (Texts{"- b/z/one", "    1:\ta Qyzylorda line", "- b/z/two",
                     "    1:\ta Qyzylorda line", "- c/three", "    1:\ta Qyzylorda line"}));
    // 10000 + 6500 + 3 files.
    EXPECT_EQ(r.filesScanned, 16503u);
    EXPECT_EQ(LeftOutText(r.leftOut), "");

    // A run that leaves files out says how many and why, found or not.
    const CapacityOverride room(16000);
    GrepRunState state;
    const GrepRunResult cut = RunGrep(again, state);
    // The three files that hold the word are among the 16503 - 16000 = 503 left out, so nothing is
    // found.
    EXPECT_EQ(cut.code, kGrepNoMatch);
    EXPECT_EQ(cut.leftOut.beyondCapacity, 503u);
    EXPECT_EQ(LeftOutText(cut.leftOut), "Left out: 503 files are beyond the limit of 16000 files.");
}

TEST(GrepLeftOut, TheSentenceNamesEachReason) {
    GrepLeftOut l;
    EXPECT_EQ(LeftOutText(l), "");
    // Counts of 1 and above 1 are mixed to check singular and plural. Reasons with a count of zero
    // are left out of the sentence.
    l.unreadableFiles = 1;
    l.unreadableDirs = 2;
    l.beyondPathLimit = 1;
    l.notSearched = 12;
    EXPECT_EQ(LeftOutText(l),
              "Left out: 1 file could not be read; 2 directories could not be read; 1 path is "
              "longer than the system allows; 12 files were not searched: the list of matches "
              "is full.");
    // The reset clears the earlier counts, which would otherwise show up in the next sentence.
    l = GrepLeftOut{};
    l.beyondCapacity = 2;
    // This flag adds no part of its own: it changes the reason given for the files in
    // beyondCapacity from the limit to memory.
    l.outOfMemory = true;
    EXPECT_EQ(LeftOutText(l), "Left out: 2 files did not fit into memory.");
}

TEST(ScanThreads, TheSettingLowersTheThreadsNeverRaisesThem) {
    // The number depends on the machine, so the other cases are compared with it: zero and
    // negative settings give all threads, and a setting that is too high is cut to the same
    // number.
    const unsigned all = ScanThreadsFor(0);
    EXPECT_GE(all, 1u);
    EXPECT_EQ(ScanThreadsFor(-3), all);
    EXPECT_EQ(ScanThreadsFor(1), 1u);
    EXPECT_EQ(ScanThreadsFor(30000), all);
}

TEST_F(GrepRunTest, UnreadableFilesArePassedOver) {
    // The superuser can read a file of mode 0, so the locked file would be found.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for the superuser";
    }
    ::chmod(tree_.Write("locked.txt", "needle\n").c_str(), 0);
    tree_.Write("open.txt", "needle\n");
    const GrepRunResult r = Run("needle", {"locked.txt", "open.txt"});
    EXPECT_EQ(Short(r.list), (Texts{"- open.txt", "    1:\tneedle"}));
    // A file that cannot be opened does not stop the run, but it is counted and told.
    EXPECT_EQ(LeftOutText(r.leftOut), "Left out: 1 file could not be read.");
}

}  // namespace
