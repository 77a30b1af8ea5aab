// The settings file: what a start reads and what an exit writes.
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "grep/GrepOptions.h"
#include "platform/ProfileFile.h"
#include "search/SearchOpts.h"

namespace {

// Tests ReadSettings and WriteSettings on ProfileFile objects held in memory. The read tests parse
// a short text and check the defaults, limits and switches applied to it; the write tests start
// from Defaults(), change a few values and look at the resulting keys, often over entries of an
// earlier run. Round trips parse the written text into a second ProfileFile, so that nothing can
// come back except through the text. Window rectangles are judged against this 640 by 480 screen,
// and the numbers in the rectangle cases depend on it.
constexpr ScreenSize kScreen{640, 480};

StartSettings ReadText(const char* text) {
    ProfileFile file;
    file.Parse(text);
    return ReadSettings(file, kScreen);
}

// An empty file must give a complete, usable set of values. SIZ defaults to 1, which is why a
// window rectangle is reported although none is stored.
TEST(SettingsRead, NoFileGivesEveryDefault) {
    ProfileFile file;
    const StartSettings s = ReadSettings(file, kScreen);
    EXPECT_EQ(s.words.SIZ, 1);
    EXPECT_EQ(s.words.FNT, 0);
    EXPECT_EQ(s.words.COL, 0);
    EXPECT_EQ(s.words.FIL, 1);
    EXPECT_EQ(s.words.SOP, 0);
    EXPECT_EQ(s.words.IND, 1);
    EXPECT_EQ(s.words.BAK, 0);
    EXPECT_EQ(s.words.CRLF, 0);
    EXPECT_EQ(s.words.GREPTHREADS, 0);
    EXPECT_EQ(s.words.UNDO, 1);
    EXPECT_EQ(s.words.UNDOMEM, 64);
    EXPECT_EQ(s.words.TAB, 8);
    EXPECT_EQ(s.words.STP, 0);
    EXPECT_TRUE(s.haveWindow);
    EXPECT_FALSE(s.maximized);
    EXPECT_EQ(s.mainRect, kDefaultMainRect);
    EXPECT_EQ(s.grepRect, kDefaultGrepRect);
    EXPECT_FALSE(s.haveFonts);
    EXPECT_FALSE(s.haveColors);
    EXPECT_EQ(s.searchFlags, 0x40);
    EXPECT_EQ(s.grepFlags, 0);
    ASSERT_EQ(s.filters.size(), 1u);
    EXPECT_EQ(s.filters[0], FileFilter("All Files", "*.*"));
    // The "All Files" filter is supplied by the reader, so it doesn't count as stored.
    EXPECT_EQ(s.storedFilterCount, 0);
    EXPECT_TRUE(s.recentFiles.empty());
    EXPECT_FALSE(s.openDirectory);
}

// A value without leading digits reads as 0, not as the key's default: SIZ would be 1 if it were
// missing, but "zz" makes it 0 and so switches the window group off.
TEST(SettingsRead, GarbageNumbersReadAsTheirLeadingDigits) {
    const StartSettings s = ReadText("\n[Flags]\nSIZ=zz\nIND=1x\n[Values]\nTAB=12abc\n");
    EXPECT_EQ(s.words.SIZ, 0);
    EXPECT_FALSE(s.haveWindow);
    EXPECT_EQ(s.words.IND, 1);
    EXPECT_EQ(s.words.TAB, 12);
}

// The keys that follow the [WinSize] header and the main rectangle they must give.
struct RectCase {
    const char* winSize;
    WindowRect expected;
};

class SettingsRect : public ::testing::TestWithParam<RectCase> {};

// A rectangle is taken whole or replaced whole by the default, never moved or shrunk. With the
// pixel added, X=600 and W=199 end at 800, beyond 640, and X=1 with W=639 ends at 641, one too
// far. A position of -1 is still accepted, -2 is not. W=138 gives 139, which is too small, while
// 140 by 140 passes.
TEST_P(SettingsRect, IsCheckedAgainstTheScreen) {
    const std::string text = std::string("[WinSize]\n") + GetParam().winSize;
    EXPECT_EQ(ReadText(text.c_str()).mainRect, GetParam().expected);
}

// W and H are stored one less than measured and read back with the pixel added.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRect,
    ::testing::Values(RectCase{"X=10\nY=10\nW=299\nH=199\n", {10, 10, 300, 200}},
                      RectCase{"X=600\nY=10\nW=199\nH=199\n", kDefaultMainRect},
                      RectCase{"X=-1\nY=-1\nW=299\nH=199\n", {-1, -1, 300, 200}},
                      RectCase{"X=-2\nY=10\nW=299\nH=199\n", kDefaultMainRect},
                      RectCase{"X=0\nY=0\nW=138\nH=199\n", kDefaultMainRect},
                      RectCase{"X=0\nY=0\nW=139\nH=139\n", {0, 0, 140, 140}},
                      RectCase{"X=0\nY=0\nW=639\nH=479\n", {0, 0, 640, 480}},
                      RectCase{"X=1\nY=0\nW=639\nH=479\n", kDefaultMainRect}));

// Found by fuzzing: the largest stored width overflowed when the pixel was
// added back, and X + W overflowed in the screen check.
TEST(SettingsRead, HugeWindowValuesFallBackToTheDefaultRectangle) {
    EXPECT_EQ(ReadText("[WinSize]\nX=10\nY=10\nW=2147483647\nH=199\n").mainRect, kDefaultMainRect);
    EXPECT_EQ(ReadText("[WinSize]\nX=2147483647\nY=10\nW=299\nH=199\n").mainRect, kDefaultMainRect);
    // The other end of the range: the width becomes -2147483647, and adding it to X would leave
    // the 32-bit range downwards.
    EXPECT_EQ(ReadText("[WinSize]\nX=-2147483648\nY=10\nW=-2147483648\nH=199\n").mainRect,
              kDefaultMainRect);
}

TEST(SettingsRead, FiltersStopAtTheFirstGap) {
    const StartSettings s = ReadText("\n[Filter]\nFLT1=Text@*.txt\nFLT2=C@*.c\nFLT4=Never@*.x\n");
    // FLT3 is missing, so FLT4 is not reached and the count stays at 2.
    EXPECT_EQ(s.storedFilterCount, 2);
    ASSERT_EQ(s.filters.size(), 2u);
    EXPECT_EQ(s.filters[1], FileFilter("C", "*.c"));
}

TEST(SettingsRead, FilterWithoutAtPairsWithTheNextValue) {
    // "Text" has no @, so the next value serves as its pattern. "Odd" has no value after it and is
    // dropped.
    EXPECT_EQ(FilterPairs({"Text", "*.txt", "Odd"}), (std::vector<FileFilter>{{"Text", "*.txt"}}));
}

// An empty NAME and a missing one both fall back to a default face, and the two fonts' defaults
// differ in the case of one letter, which the comparison respects. The weight of -3 is replaced by
// 400, but a negative height is a valid value and stays.
TEST(SettingsRead, FontNames) {
    const StartSettings s = ReadText(
        "\n[Flags]\nFNT=1\n[TxtFont]\nNAME=\nWEIGHT=-3\nHEIGHT=-16\n[HexFont]\nITALIC=1\n");
    ASSERT_TRUE(s.haveFonts);
    EXPECT_STREQ(s.textFont.faceName, "FixedSys");
    EXPECT_EQ(s.textFont.weight, 400);
    EXPECT_EQ(s.textFont.height, -16);
    EXPECT_STREQ(s.hexFont.faceName, "Fixedsys");
    EXPECT_EQ(s.hexFont.italic, 1);
    // The hex font must come out as fixed pitch even though the section names no pitch at all.
    EXPECT_EQ(s.hexFont.pitchAndFamily & kFixedPitch, kFixedPitch);
    EXPECT_EQ(s.hexFont.pitchAndFamily & kVariablePitch, 0);
}

TEST(SettingsRead, FlagWords) {
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=41\nG_FL=1F\n").searchFlags, 0x41);
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=41\nG_FL=1F\n").grepFlags, 0x1F);
    // An unreadable word gives 0, not the default 0x40 that applies when the group is off.
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=zz\n").searchFlags, 0);
    // A number beyond 16 bits gives its low word.
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=10041\n").searchFlags, 0x41);
    // With SOP=0 the stored S_FL is not consulted, so the default stands.
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=0\n[Values]\nS_FL=1\n").searchFlags, 0x40);
    // The regular-expression bits (0x100 of S_FL, 0x20 of G_FL) are kept;
    // a file from before them has them clear, and bits above stay unread.
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=FF41\nG_FL=FFFF\n").searchFlags, 0x141);
    EXPECT_EQ(ReadText("\n[Flags]\nSOP=1\n[Values]\nS_FL=FF41\nG_FL=FFFF\n").grepFlags, 0x3F);
}

// A malformed colour ends the reading, so the well-formed CO_B and CO_A after "zz" stay unset. An
// empty value is no error: it leaves its own colour unset and the next one is still read.
TEST(SettingsRead, ColorsStopAtTheFirstBadValue) {
    StartSettings s = ReadText("\n[Flags]\nCOL=1\n[Values]\nCO_T=zz\nCO_B=FFFFFF\nCO_A=0000FF\n");
    EXPECT_TRUE(s.haveColors);
    EXPECT_FALSE(s.textColor);
    EXPECT_FALSE(s.backColor);
    EXPECT_FALSE(s.addressColor);
    s = ReadText("\n[Flags]\nCOL=1\n[Values]\nCO_T=0000FF\nCO_B=\nCO_A=00FF00\n");
    EXPECT_EQ(s.textColor, 0x0000FFu);
    EXPECT_FALSE(s.backColor);
    EXPECT_EQ(s.addressColor, 0x00FF00u);
}

TEST(SettingsRead, PageMarginsAboveTheLimitReadAsZero) {
    const StartSettings s = ReadText(
        "\n[Flags]\nSTP=1\n[Page]\nHEAD=0123456789012345678901234567890123456789XYZ\n"
        "MLEFT=5000\nMTOP=5001\nMBOTTOM=-1\n");
    // The stored header has 43 characters and is cut to 39.
    EXPECT_EQ(s.page.headerTemplate.size(), 39u);
    // The limit of 5000 is itself allowed; 5001 and negative margins become 0 instead of being
    // clamped to the nearest valid value.
    EXPECT_EQ(s.page.leftMargin, 5000);
    EXPECT_EQ(s.page.topMargin, 0);
    EXPECT_EQ(s.page.bottomMargin, 0);
}

TEST(SettingsRead, RecentFilesSkipGapsAndOpenNeedsThreeCharacters) {
    StartSettings s =
        ReadText("\n[LastFiles]\nFILE1=/a/b.txt\nFILE3=/c//d/../e\n[Paths]\nOPEN=/x\n");
    // Unlike the filters, the list goes on after the missing FILE2. Paths are also normalised: the
    // doubled slash goes, and "d/.." cancels out.
    EXPECT_EQ(s.recentFiles, (std::vector<std::string>{"/a/b.txt", "/c/e"}));
    // "/x" has two characters, one too few to count as a directory.
    EXPECT_FALSE(s.openDirectory);
    s = ReadText("\n[Paths]\nOPEN=/tmp\n");
    EXPECT_EQ(s.openDirectory, std::string("/tmp"));
}

// A path longer than the system's limit is skipped, never cut to another
// path; one at the limit is read whole.
TEST(SettingsRead, OverlongPathsAreSkippedNotCut) {
    // The slash counts too: this path has exactly kPathTextMax characters, the next one has one
    // more.
    const std::string atLimit = "/" + std::string(kPathTextMax - 1, 'a');
    const std::string over = "/" + std::string(kPathTextMax, 'b');
    const std::string longButFine = "/" + std::string(200, 'c') + "/f.txt";
    const std::string text = "[LastFiles]\nFILE1=" + over + "\nFILE2=" + longButFine +
                             "\nFILE3=" + atLimit + "\n[Paths]\nOPEN=" + over + "\n";
    StartSettings s = ReadText(text.c_str());
    // The skipped FILE1 leaves no empty entry; the later paths move up.
    EXPECT_EQ(s.recentFiles, (std::vector<std::string>{longButFine, atLimit}));
    EXPECT_FALSE(s.openDirectory);
    const std::string openText = "[Paths]\nOPEN=" + longButFine + "\n";
    s = ReadText(openText.c_str());
    EXPECT_EQ(s.openDirectory, longButFine);
}

// The starting point of the write tests: a main window that fits on kScreen and a single filter,
// with everything else as ExitSettings initialises it.
ExitSettings Defaults() {
    ExitSettings v;
    v.mainRect = {20, 20, 600, 400};
    v.filters = {{"All Files", "*.*"}};
    return v;
}

TEST(SettingsWrite, FirstExitWritesTheDocumentedKeysOnly) {
    ProfileFile file;
    ExitSettings v = Defaults();
    v.recentFiles = {"/home/u/a.txt"};
    v.currentDirectory = "/home/u";
    WriteSettings(file, v);
    // Comparing the whole text fixes the order of sections and keys as well as their values. The
    // main window is stored one less than measured (600 gives W=599), but the grep window as it
    // is. Fonts, colours, page and flag words are absent because their switches are 0.
    EXPECT_EQ(file.Text(),
              "[WinSize]\nZ=0\nX=20\nY=20\nW=599\nH=399\n"
              "\n[GrepSize]\nX=20\nY=20\nW=600\nH=200\n"
              "\n[LastFiles]\nFILE1=/home/u/a.txt\n"
              "\n[Paths]\nOPEN=/home/u\n"
              "\n[Filter]\nFLT1=All Files@*.*\n"
              "\n[Flags]\nSIZ=1\nFNT=0\nCOL=0\nFIL=1\nSTP=0\nSOP=0\nIND=1\nBAK=0\nCRLF=0\n"
              "GREPTHREADS=0\nUNDO=1\nUNDOMEM=64\n"
              "\n[Values]\nTAB=8\nLARGEMB=0\n");
}

// The rectangle of the earlier run has to survive, so that the window still has a size to return
// to. The rectangle in Defaults() must not reach the file.
TEST(SettingsWrite, MaximisedWritesOnlyZ) {
    ProfileFile file;
    file.Parse("[WinSize]\nZ=0\nX=5\nY=6\nW=299\nH=199\n");
    ExitSettings v = Defaults();
    v.windowState = WindowState::Maximized;
    WriteSettings(file, v);
    EXPECT_EQ(file.GetInt("WinSize", "Z", -1), 1);
    EXPECT_EQ(file.GetInt("WinSize", "X", -1), 5);
    const StartSettings s = ReadSettings(file, kScreen);
    EXPECT_TRUE(s.maximized);
    // The stored 299 and 199 are read back with the pixel added.
    EXPECT_EQ(s.mainRect, (WindowRect{5, 6, 300, 200}));
}

// A minimised window writes neither state nor rectangle, while the grep window's section is
// written as usual.
TEST(SettingsWrite, MinimisedWritesNoWinSize) {
    ProfileFile file;
    ExitSettings v = Defaults();
    v.windowState = WindowState::Minimized;
    WriteSettings(file, v);
    EXPECT_FALSE(file.HasSection("WinSize"));
    EXPECT_TRUE(file.HasSection("GrepSize"));
}

// The start counts FLT1 to FLT3 and stops at the missing FLT4. Writing one filter must then blank
// FLT2 and FLT3, create no FLT4 and leave FLT5 alone, since it lies outside the counted run.
TEST(SettingsWrite, FewerFiltersThanAtStartLeaveNoStaleEntries) {
    ProfileFile file;
    file.Parse("\n[Filter]\nFLT1=A@*.a\nFLT2=B@*.b\nFLT3=C@*.c\nFLT5=E@*.e\n");
    const StartSettings s = ReadSettings(file, kScreen);
    ExitSettings v = Defaults();
    v.filters = {{"Z", "*.z"}};
    // Carries the count from the read to the write; it tells the writer how far the old entries
    // reach.
    v.storedFilterCount = s.storedFilterCount;
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("Filter", "FLT1"), std::string("Z@*.z"));
    EXPECT_EQ(file.Find("Filter", "FLT2"), std::string(""));
    EXPECT_EQ(file.Find("Filter", "FLT3"), std::string(""));
    EXPECT_EQ(file.Find("Filter", "FLT4"), std::nullopt);
    EXPECT_EQ(file.Find("Filter", "FLT5"), std::string("E@*.e"));
}

// A recent file or directory whose name the file cannot hold drops the old
// entry instead of leaving the name of an earlier run in its place.
TEST(SettingsWrite, ARefusedRecentFileLeavesNoStaleEntry) {
    ProfileFile file;
    file.Parse(
        "[LastFiles]\nFILE1=/old/one\nFILE2=/old/two\nFILE3=/old/three\nFILE4=/old/4\n"
        "[Paths]\nOPEN=/old/dir\n");
    ExitSettings v = Defaults();
    // A line break would split the entry in two, and a blank at the end would be lost on reading,
    // so both names would come back as different paths.
    v.recentFiles = {"/new/one", "/bad\nname", "/new/three", "/ends in a blank "};
    v.currentDirectory = "/dir ends in a blank ";
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("LastFiles", "FILE1"), std::string("/new/one"));
    EXPECT_EQ(file.Find("LastFiles", "FILE2"), std::nullopt);
    // Entries keep the number of their place in the list: the refused second file leaves a gap,
    // and the third does not move up.
    EXPECT_EQ(file.Find("LastFiles", "FILE3"), std::string("/new/three"));
    EXPECT_EQ(file.Find("LastFiles", "FILE4"), std::nullopt);
    EXPECT_EQ(file.Find("Paths", "OPEN"), std::nullopt);
}

// Free texts are written without the blanks at their ends, as they always
// read back, instead of leaving an earlier run's value in place.
TEST(SettingsWrite, FreeTextsLoseTheirEndBlanks) {
    ProfileFile file;
    file.Parse("[Page]\nHEAD=old\nFOOT=old\n");
    ExitSettings v = Defaults();
    // Without this switch the page texts would not be written.
    v.words.STP = 1;
    v.page.headerTemplate = " &f ";
    // A tab at the end counts as a blank too.
    v.page.footerTemplate = "Page &p\t";
    v.filters = {{" Text", "*.txt "}};
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("Page", "HEAD"), std::string("&f"));
    EXPECT_EQ(file.Find("Page", "FOOT"), std::string("Page &p"));
    // Trimming works on the ends of the joined value " Text@*.txt ", which here removes one blank
    // from each part.
    EXPECT_EQ(file.Find("Filter", "FLT1"), std::string("Text@*.txt"));
}

TEST(SettingsWrite, RegularExpressionBitsRoundTrip) {
    ExitSettings v = Defaults();
    // The flag words are written and read only with SOP on.
    v.words.SOP = 1;
    v.searchFlags = kOptRegex | kOptConfirmReplace;
    v.grepFlags = kGrepRegex | kGrepCaseSensitive;
    ProfileFile file;
    WriteSettings(file, v);
    // 0x100 for the regular expression and 0x40 for the confirmation, padded to four digits.
    EXPECT_EQ(file.Find("Values", "S_FL"), std::string("0140"));
    EXPECT_EQ(file.Find("Values", "G_FL"), std::string("0021"));
    ProfileFile again;
    again.Parse(file.Text());
    const StartSettings s = ReadSettings(again, kScreen);
    EXPECT_EQ(s.searchFlags, kOptRegex | kOptConfirmReplace);
    EXPECT_EQ(s.grepFlags, kGrepRegex | kGrepCaseSensitive);
}

TEST(SettingsWrite, RoundTripOfEverySwitchedGroup) {
    ExitSettings v = Defaults();
    // The values go by the order in which the fields are declared, so a field inserted among the
    // first nine would shift them. Fields after the ninth keep their initial values.
    v.words = {1, 1, 1, 0, 1, 0, 1, 4, 1};
    v.mainRect = {30, 40, 500, 300};
    v.grepRect = {1, 2, 300, 150};
    v.textColor = 0x0000FF;
    v.backColor = 0xFFFFFF;
    v.addressColor = 0x123456;
    v.textFont.height = -15;
    v.textFont.weight = 700;
    std::strcpy(v.textFont.faceName, "DejaVu Sans Mono");
    std::strcpy(v.hexFont.faceName, "Mono");
    // 5000 is the largest margin the reader accepts, so this also checks the limit on the way
    // back.
    v.page = {"&f", "Page &p", 250, 100, 5000};
    v.searchFlags = 0x41;
    v.grepFlags = 0x05;
    v.filters = {{"Text", "*.txt"}, {"All", "*.*"}};
    ProfileFile file;
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("Values", "CO_T"), std::string("0000FF"));
    EXPECT_EQ(file.Find("Values", "S_FL"), std::string("0041"));

    ProfileFile again;
    again.Parse(file.Text());
    const StartSettings s = ReadSettings(again, kScreen);
    EXPECT_EQ(s.words.TAB, 4);
    EXPECT_EQ(s.words.FIL, 0);
    EXPECT_EQ(s.mainRect, v.mainRect);
    EXPECT_EQ(s.grepRect, v.grepRect);
    EXPECT_EQ(s.textColor, 0x0000FFu);
    EXPECT_EQ(s.backColor, 0xFFFFFFu);
    EXPECT_EQ(s.addressColor, 0x123456u);
    EXPECT_EQ(s.textFont.height, -15);
    EXPECT_EQ(s.textFont.weight, 700);
    EXPECT_STREQ(s.textFont.faceName, "DejaVu Sans Mono");
    EXPECT_EQ(s.page.footerTemplate, "Page &p");
    EXPECT_EQ(s.page.bottomMargin, 5000);
    EXPECT_EQ(s.searchFlags, 0x41);
    EXPECT_EQ(s.grepFlags, 0x05);
    // The filters come back although FIL is 0: that switch does not govern them.
    EXPECT_EQ(s.filters, v.filters);
}

TEST(SettingsWrite, GrepThreadsIsReadAndWrittenWhateverTheSwitches) {
    const StartSettings s = ReadText("\n[Flags]\nSOP=0\nSIZ=0\nGREPTHREADS=4\n");
    // SOP and SIZ are both off, so the value cannot depend on either group being read.
    EXPECT_EQ(s.words.GREPTHREADS, 4);
    ProfileFile file;
    ExitSettings v = Defaults();
    v.words = s.words;
    WriteSettings(file, v);
    EXPECT_EQ(file.GetInt("Flags", "GREPTHREADS", -1), 4);
}

// The size above which text files stay in their file: read and written
// whatever the switches; a negative value is taken as off.
TEST(SettingsWrite, LargeFileSizeIsReadAndWrittenWhateverTheSwitches) {
    // -5 is already turned into 0 on reading, so the next exit stores the 0.
    for (const auto& [text, value] : {std::pair{"1024", 1024}, std::pair{"-5", 0}}) {
        const StartSettings s = ReadText(
            (std::string("\n[Flags]\nSOP=0\nSIZ=0\n[Values]\nLARGEMB=") + text + "\n").c_str());
        EXPECT_EQ(s.words.LARGEMB, value);
        ProfileFile file;
        ExitSettings v = Defaults();
        v.words = s.words;
        WriteSettings(file, v);
        EXPECT_EQ(file.GetInt("Values", "LARGEMB", -1), value);
    }
}

TEST(SettingsWrite, UndoLevelsAndTheirMemoryAreReadAndWrittenWhateverTheSwitches) {
    const StartSettings s = ReadText("\n[Flags]\nSOP=0\nSIZ=0\nUNDO=50\nUNDOMEM=8\n");
    EXPECT_EQ(s.words.UNDO, 50);
    // UNDOMEM counts in units of 2^20 bytes: 8 gives 8388608.
    EXPECT_EQ(UndoHistoryBytes(s.words), size_t{8} << 20);
    ProfileFile file;
    ExitSettings v = Defaults();
    v.words = s.words;
    WriteSettings(file, v);
    EXPECT_EQ(file.GetInt("Flags", "UNDO", -1), 50);
    EXPECT_EQ(file.GetInt("Flags", "UNDOMEM", -1), 8);
    // A negative amount is raised to one unit, so the history never gets a size of zero or less.
    EXPECT_EQ(UndoHistoryBytes(ReadText("\n[Flags]\nUNDOMEM=-3\n").words), size_t{1} << 20);
}

// A recent file's character set is kept with the path it belongs to, so a
// file an older run wrote (FILEn only, or FILEn changed under an old set)
// reads without sets instead of with another file's.
TEST(SettingsWrite, RecentFilesKeepTheirCharacterSetsWithTheirPaths) {
    // A CHARSETn value is the set's name, a blank and the path it was stored for. The second entry
    // names another path and the third an unknown set, so both are ignored; the fourth has no key
    // at all.
    const StartSettings s = ReadText(
        "[LastFiles]\nFILE1=/a.txt\nCHARSET1=windows-1251 /a.txt\nFILE2=/b.txt\n"
        "CHARSET2=KOI8-R /old.txt\nFILE3=/c.txt\nCHARSET3=bogus /c.txt\nFILE4=/d.txt\n"
        "FILE5=/e.txt\nCHARSET5=UTF-8 /e.txt\n");
    // The list runs parallel to recentFiles, with an empty string where a file has no set.
    EXPECT_EQ(s.recentCharsets, (std::vector<std::string>{"windows-1251", "", "", "", "UTF-8"}));
    const FileCharsets byPath = CharsetsByPath(s);
    // Files without a set are left out of the map instead of being entered with an empty name.
    EXPECT_EQ(byPath, (FileCharsets{{"/a.txt", "windows-1251"}, {"/e.txt", "UTF-8"}}));
    EXPECT_TRUE(ReadText("[LastFiles]\nFILE1=/a.txt\n").recentCharsets ==
                std::vector<std::string>{""});

    ProfileFile file;
    file.Parse("[LastFiles]\nCHARSET2=KOI8-R /old.txt\n");
    ExitSettings v = Defaults();
    // The order differs from the one read, so the sets must follow their paths, not their
    // positions. The blank in the second path shows that the name ends at the first blank and the
    // rest is the path.
    v.recentFiles = {"/e.txt", "/x y.txt", "/a.txt"};
    v.recentCharsets = CharsetsOfFiles(v.recentFiles, byPath);
    // CharsetsOfFiles found nothing for this path and left an empty string; the set given here
    // replaces the stale CHARSET2 in the file.
    v.recentCharsets[1] = "ISO-8859-2";
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("LastFiles", "CHARSET1"), std::string("UTF-8 /e.txt"));
    EXPECT_EQ(file.Find("LastFiles", "CHARSET2"), std::string("ISO-8859-2 /x y.txt"));
    EXPECT_EQ(file.Find("LastFiles", "CHARSET3"), std::string("windows-1251 /a.txt"));
    ProfileFile again;
    again.Parse(file.Text());
    EXPECT_EQ(ReadSettings(again, kScreen).recentCharsets, v.recentCharsets);
    // A list shorter than recentFiles means no set for the files beyond its end, and their old
    // keys are removed.
    v.recentCharsets = {};
    WriteSettings(file, v);
    EXPECT_EQ(file.Find("LastFiles", "CHARSET1"), std::nullopt) << "no set: no stale key";
}

}  // namespace
