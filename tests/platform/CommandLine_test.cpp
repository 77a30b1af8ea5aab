// The command line reader and the number reading it uses.
#include "platform/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/NumberText.h"

namespace {

// PATH_MAX is large enough for the path getcwd writes with its closing null. A failure gives an
// empty string, so InCwd then yields "/name" and the comparisons with it fail.
std::string Cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// At the root, joining with a further slash would give "//readme.txt", while the reader's expanded
// names hold single slashes.
std::string InCwd(const std::string& name) {
    const std::string cwd = Cwd();
    return cwd == "/" ? "/" + name : cwd + "/" + name;
}

// A start line of -1 means none was given. "[noname]" also stands there after a refused name, so
// the two flags are what tell the cases apart: both are false here, while a refusal sets
// FileNameRefused.
TEST(CommandLine, NoArgumentsMeanNoFile) {
    const CommandLine line = ReadCommandLine(std::vector<std::string>{});
    EXPECT_EQ(line.CurrentFileName, "[noname]");
    EXPECT_EQ(line.StartLine, -1);
    EXPECT_FALSE(line.PrintOnStart);
    EXPECT_FALSE(line.FileGiven);
    EXPECT_FALSE(line.FileNameRefused);
}

// The option letter counts in either case, and an option may follow the file name.
TEST(CommandLine, StartLineBeforeOrAfterTheFileName) {
    for (const auto& tokens : {std::vector<std::string>{"-l25", "readme.txt"},
                               std::vector<std::string>{"readme.txt", "-L25"}}) {
        const CommandLine line = ReadCommandLine(tokens);
        EXPECT_TRUE(line.FileGiven);
        // Case is kept: the name is the file's own.
        EXPECT_EQ(line.CurrentFileName, InCwd("readme.txt"));
        EXPECT_EQ(line.StartLine, 25);
    }
}

// The number must fill the rest of the argument and be above zero. "-L$FFFFFFFF" is a special
// case: ParseInt32 reads that text as -1, so it is the sign that rules it out and not a failed
// reading.
TEST(CommandLine, InvalidStartLinesAreIgnored) {
    for (const char* option :
         {"-L0", "-L-3", "-L12x", "-L", "-l", "-L 5", "-L$", "-L99999999999", "-L$FFFFFFFF"}) {
        // An option wrongly stored as -1 would look the same as an ignored one here; the check
        // with the earlier "-L7" tells the two apart.
        EXPECT_EQ(ReadCommandLine({option}).StartLine, -1) << option;
        // An invalid one does not undo an earlier valid one.
        EXPECT_EQ(ReadCommandLine({"-L7", option}).StartLine, 7) << option;
    }
}

TEST(CommandLine, StartLineForms) {
    // A dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ReadCommandLine({"-L$1F"}).StartLine, 31);
    EXPECT_EQ(ReadCommandLine({"-l+4"}).StartLine, 4);
    EXPECT_EQ(ReadCommandLine({"-L2147483647"}).StartLine, 2147483647);
    // Of several valid start lines the last one counts, unlike file names, where the first does.
    EXPECT_EQ(ReadCommandLine({"-L3", "-L9"}).StartLine, 9);
}

// "-Print" is taken as "-P" with its tail ignored, whereas a tail after "-L" that is no number
// voids that option.
TEST(CommandLine, PrintOptionIgnoresWhatFollowsTheLetter) {
    EXPECT_TRUE(ReadCommandLine({"-P"}).PrintOnStart);
    EXPECT_TRUE(ReadCommandLine({"-p"}).PrintOnStart);
    EXPECT_TRUE(ReadCommandLine({"-Print", "x"}).PrintOnStart);
    EXPECT_FALSE(ReadCommandLine({"-X"}).PrintOnStart);
}

// The lone dash is not taken for a file name either; if it were, "notes.txt" would come second and
// be dropped.
TEST(CommandLine, OtherOptionsAndALoneDashAreIgnored) {
    const CommandLine line = ReadCommandLine({"-", "-x", "-Q5", "notes.txt"});
    EXPECT_EQ(line.CurrentFileName, InCwd("notes.txt"));
    EXPECT_EQ(line.StartLine, -1);
    EXPECT_FALSE(line.PrintOnStart);
}

// What was read before the empty argument stays; options and names after it are not looked at.
TEST(CommandLine, AnEmptyArgumentEndsTheScan) {
    const CommandLine line = ReadCommandLine({"a.txt", "", "-P", "-L5"});
    EXPECT_EQ(line.CurrentFileName, InCwd("a.txt"));
    EXPECT_FALSE(line.PrintOnStart);
    EXPECT_EQ(line.StartLine, -1);

    const CommandLine leading = ReadCommandLine({"", "a.txt"});
    EXPECT_FALSE(leading.FileGiven);
    EXPECT_EQ(leading.CurrentFileName, "[noname]");
}

// The second name is dropped without ending the scan, so the "-p" after it still takes effect.
TEST(CommandLine, OnlyTheFirstFileNameCounts) {
    const CommandLine line = ReadCommandLine({"/srv/first.txt", "second.txt", "-p"});
    EXPECT_EQ(line.CurrentFileName, "/srv/first.txt");
    EXPECT_TRUE(line.PrintOnStart);
}

TEST(CommandLine, FileNamesAreExpandedAndMayHoldSpaces) {
    // The "." step vanishes and ".." cancels "b"; the case and the space of the last part stay.
    EXPECT_EQ(ReadCommandLine({"/a/./b/../My Notes.TXT"}).CurrentFileName, "/a/My Notes.TXT");
    EXPECT_EQ(ReadCommandLine({"//x//y"}).CurrentFileName, "/x/y");
}

TEST(CommandLine, ATooLongNameIsRefusedNotCut) {
    // The slash and PATH_MAX letters make PATH_MAX + 1 characters, and normalising cannot shorten
    // them. The later "other.txt" does not step in for the refused name.
    const std::string longName = "/" + std::string(PATH_MAX, 'n');
    const CommandLine line = ReadCommandLine({longName, "other.txt"});
    EXPECT_FALSE(line.FileGiven);
    EXPECT_TRUE(line.FileNameRefused);
    EXPECT_EQ(line.CurrentFileName, "[noname]");

    // A name that only shrinks to fit after normalising is fine.
    const std::string shrinking = "/" + std::string(PATH_MAX, '/') + "ok";
    EXPECT_EQ(ReadCommandLine({shrinking}).CurrentFileName, "/ok");
}

TEST(CommandLine, FromMainArguments) {
    // The program name in argv[0] is skipped, and the count of 3 leaves out the closing null
    // pointer.
    const char* argv[] = {"scrivo", "-L3", "/srv/notes/x", nullptr};
    const CommandLine line = ReadCommandLine(3, argv);
    EXPECT_EQ(line.CurrentFileName, "/srv/notes/x");
    EXPECT_EQ(line.StartLine, 3);
}

// An empty value means that the text must be refused as a whole.
struct NumberCase {
    const char* text;
    std::optional<int32_t> value;
};

class ParseInt32Table : public testing::TestWithParam<NumberCase> {};
TEST_P(ParseInt32Table, Reads) {
    EXPECT_EQ(ParseInt32(GetParam().text), GetParam().value) << GetParam().text;
}
// Decimal texts must lie within the int32_t range, but hexadecimal digits fill the 32 bits
// directly: "$FFFFFFFF" is -1 while "2147483648" is refused. A sign goes before the dollar sign,
// so "-$10" is -16. Leading zeros do not count as overflow, and blanks at either end are not
// skipped.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ParseInt32Table,
    testing::Values(NumberCase{"0", 0}, NumberCase{"25", 25}, NumberCase{"-3", -3},
                    NumberCase{"+8", 8}, NumberCase{"2147483647", 2147483647},
                    NumberCase{"-2147483648", INT32_MIN}, NumberCase{"2147483648", std::nullopt},
                    NumberCase{"-2147483649", std::nullopt}, NumberCase{"$ff", 255},
                    NumberCase{"$7FFFFFFF", INT32_MAX}, NumberCase{"$FFFFFFFF", -1},
                    NumberCase{"$100000000", std::nullopt}, NumberCase{"-$10", -16},
                    NumberCase{"", std::nullopt}, NumberCase{"-", std::nullopt},
                    NumberCase{"$", std::nullopt}, NumberCase{"12x", std::nullopt},
                    NumberCase{" 1", std::nullopt}, NumberCase{"1 ", std::nullopt},
                    NumberCase{"ff", std::nullopt}, NumberCase{"$fg", std::nullopt},
                    NumberCase{"0x10", std::nullopt}, NumberCase{"00000000000000000001", 1}));

}  // namespace
