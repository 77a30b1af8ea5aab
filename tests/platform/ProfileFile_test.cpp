// Profile files: reading rules, changes that keep the rest of the file, and
// the atomic rewrite.
#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/HermeticHome.h"
#include "support/TempDir.h"

namespace {

// Counts what sits directly in dir, without going into subdirectories. The iterator leaves out "."
// and "..", so a directory holding just the profile gives 1, and a temporary file left behind by
// Save would make it 2.
int EntryCount(const std::string& dir) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

// Works in memory alone: no path is set, so tests built on this check Text() and the getters, not
// Save.
ProfileFile Parsed(std::string_view text) {
    ProfileFile file;
    file.Parse(text);
    return file;
}

TEST(ProfileFile, MissingFileGivesDefaultsAndSaveCreatesIt) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.File("SCRIVO.INI");
    ProfileFile file;
    EXPECT_EQ(file.Load(path), ProfileFile::LoadStatus::Missing);
    // Missing is not a failure. The object is empty and usable: getters hand back the caller's
    // default, while Find and HasSection tell an absent entry from one that happens to equal the
    // default.
    EXPECT_EQ(file.GetInt("Flags", "SIZ", 1), 1);
    EXPECT_EQ(file.GetString("TxtFont", "NAME", "Fixedsys"), "Fixedsys");
    EXPECT_FALSE(file.Find("Flags", "SIZ").has_value());
    EXPECT_FALSE(file.HasSection("Flags"));

    // SIZ is set to the very value used as its default above, and must still be written, because
    // the key is not in the file yet.
    EXPECT_TRUE(file.SetInt("Flags", "SIZ", 1));
    EXPECT_TRUE(file.SetInt("Flags", "FNT", 0));
    EXPECT_TRUE(file.SetInt("Values", "TAB", -8));
    EXPECT_TRUE(file.IsModified());
    EXPECT_EQ(file.Save(), 0);
    EXPECT_FALSE(file.IsModified());
    // Sections and keys come out in the order they were first set, with one blank line between
    // sections and none before the first.
    EXPECT_EQ(ReadAll(path), "[Flags]\nSIZ=1\nFNT=0\n\n[Values]\nTAB=-8\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // A file that Save creates is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(EntryCount(dir.Path()), 1);

    ProfileFile again;
    EXPECT_EQ(again.Load(path), ProfileFile::LoadStatus::Loaded);
    EXPECT_EQ(again.GetInt("values", "tab", 0), -8);
}

TEST(ProfileFile, NamesCompareWithoutCaseAndBlanksAroundAreIgnored) {
    const ProfileFile file = Parsed(
        "; settings\n"
        "  [ Flags ]  \n"
        "\tSiz = 0 \n"
        "  ; FNT=1\n"
        "fnt=\n"
        "[WinSize]\n"
        "X=600\n");
    // The line "\tSiz = 0 " is found as SIZ with the value "0": blanks are dropped at the line's
    // ends and on both sides of the equals sign.
    EXPECT_EQ(file.GetInt("FLAGS", "SIZ", 1), 0);
    EXPECT_EQ(file.GetString("flags", "siz", "d"), "0");
    // A commented-out key is no key; an empty value is a value.
    EXPECT_EQ(file.Find("Flags", "; FNT"), std::nullopt);
    // The line "fnt=" counts as present, so the string getter returns "" and not the default.
    // GetInt treats the same empty value like an absent key and returns its default, 7.
    EXPECT_EQ(file.GetString("Flags", "FNT", "default"), "");
    EXPECT_EQ(file.GetInt("Flags", "FNT", 7), 7);
    EXPECT_EQ(file.GetInt("winsize", "x", 20), 600);
    // Keys are looked up in their own section only.
    EXPECT_EQ(file.GetInt("Flags", "X", 20), 20);
    EXPECT_EQ(file.GetInt("Nope", "X", 20), 20);
}

TEST(ProfileFile, FirstOccurrenceWinsForSectionsAndKeys) {
    // [A] and [a] are the same name. Reading stops at the first such section and does not merge
    // the later one, so "only" is not found although [a] holds it.
    ProfileFile file = Parsed(
        "[A]\nk=first\nk=second\n"
        "[B]\nk=b\n"
        "[a]\nk=third\nonly=here\n");
    EXPECT_EQ(file.GetString("A", "k", ""), "first");
    EXPECT_EQ(file.Find("A", "only"), std::nullopt);
    // SectionEntries lists duplicates within the first section in file order, unlike the
    // single-key getters, which give the first match.
    EXPECT_EQ(file.SectionEntries("a"), (ProfileFile::Entries{{"k", "first"}, {"k", "second"}}));

    EXPECT_TRUE(file.SetString("a", "K", "changed"));
    // Setting "K" changes only the first match and keeps the spelling the file already has, "k".
    // The second k and the one in [a] stay.
    EXPECT_EQ(file.Text(), "[A]\nk=changed\nk=second\n[B]\nk=b\n[a]\nk=third\nonly=here\n");

    // Deleting leaves no occurrence to be found afterwards.
    EXPECT_TRUE(file.DeleteKey("A", "k"));
    // Deletion reaches further than reading: k goes from both [A] and [a], since a leftover
    // duplicate would become the new first match. The k in [B] is another section's key and stays.
    EXPECT_EQ(file.Text(), "[A]\n[B]\nk=b\n[a]\nonly=here\n");
    EXPECT_FALSE(file.DeleteKey("A", "k"));
    EXPECT_TRUE(file.DeleteSection("A"));
    // Both [A] and [a] are removed together with the "only" line. A second call returns false
    // because nothing matches any more.
    EXPECT_EQ(file.Text(), "[B]\nk=b\n");
    EXPECT_FALSE(file.DeleteSection("A"));
}

TEST(ProfileFile, IntegerReading) {
    // GetInt reads an optional sign and then decimal digits up to the first other character, so
    // "12abc" gives 12. Text with no leading number gives 0, not the default; the nonzero defaults
    // passed for word, hex and dash make that difference visible.
    const ProfileFile file = Parsed(
        "[N]\nplain=42\nneg=-13\nplus=+5\ntail=12abc\nword=abc\nspace= 9 \n"
        "huge=99999999999\nlow=-99999999999\nhex=$10\ndash=-\n");
    EXPECT_EQ(file.GetInt("N", "plain", 0), 42);
    EXPECT_EQ(file.GetInt("N", "neg", 0), -13);
    EXPECT_EQ(file.GetInt("N", "plus", 0), 5);
    EXPECT_EQ(file.GetInt("N", "tail", 0), 12);
    EXPECT_EQ(file.GetInt("N", "word", 5), 0);
    EXPECT_EQ(file.GetInt("N", "space", 0), 9);
    // Values outside the 32-bit range are clamped to the nearest limit and do not wrap:
    // 99999999999 becomes 2147483647.
    EXPECT_EQ(file.GetInt("N", "huge", 0), INT32_MAX);
    EXPECT_EQ(file.GetInt("N", "low", 0), INT32_MIN);
    EXPECT_EQ(file.GetInt("N", "hex", 5), 0);
    EXPECT_EQ(file.GetInt("N", "dash", 5), 0);
    EXPECT_EQ(file.GetInt("N", "missing", -77), -77);
}

TEST(ProfileFile, StringIntoABufferIsCutAndCounted) {
    const ProfileFile file = Parsed("[Page]\nHEAD=Page %p of the file\nFOOT=\n");
    char buffer[8];
    // Eight bytes hold seven characters and the terminator, so "Page %p of the file" is cut after
    // "Page %p". The result counts the characters stored, without the terminator, and the percent
    // sign is copied as plain text.
    EXPECT_EQ(file.GetString("Page", "HEAD", "", buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "Page %p");
    EXPECT_EQ(file.GetString("Page", "FOOT", "dflt", buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(file.GetString("Page", "NONE", "dflt", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "dflt");
    // With size 0 not even a terminator may be written; the marker 'x' has to survive the call.
    buffer[0] = 'x';
    EXPECT_EQ(file.GetString("Page", "HEAD", "", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 'x');
    // With size 1 there is room for the terminator alone, so the result is an empty string of
    // length 0.
    EXPECT_EQ(file.GetString("Page", "HEAD", "", buffer, 1), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(ProfileFile, GarbageIsReadWithoutHarmAndKeptOnRewrite) {
    // A header without its closing bracket still opens a section; the lookups below find k under
    // "Broken".
    std::string text = "[Broken\nk=v\n";
    text += std::string(1 << 20, 'x') + "\n";    // a 1 MiB line
    // The length is passed because the text starts with a NUL byte, which would otherwise end the
    // string at once. The 8 covers three binary bytes, "=bin" and the newline.
    text += std::string("\0\x01\xFF=bin\n", 8);  // binary bytes
    text += "no equals sign here\n=no key\n]stray\n";
    text += "[Values]\nTAB=4\nlast=no newline";
    ProfileFile file = Parsed(text);
    EXPECT_EQ(file.GetString("Broken", "k", ""), "v");
    EXPECT_EQ(file.GetString("Broken", std::string("\0\x01\xFF", 3), ""), "bin");
    EXPECT_EQ(file.GetInt("Values", "TAB", 8), 4);
    EXPECT_EQ(file.GetString("Values", "last", ""), "no newline");
    EXPECT_FALSE(file.IsModified());
    // Lines that are neither header, comment nor key are not reachable through the getters but are
    // kept, so unchanged contents come back identical, including the last line without a newline.
    EXPECT_EQ(file.Text(), text);

    EXPECT_TRUE(file.SetInt("Values", "TAB", 2));
    std::string expected = text;
    // Only the five bytes "TAB=4" may differ after the change; everything around them, the long
    // line and the binary bytes included, must match exactly.
    expected.replace(expected.find("TAB=4"), 5, "TAB=2");
    EXPECT_EQ(file.Text(), expected);
}

TEST(ProfileFile, UnchangedLinesAreWrittenBackByteForByte) {
    // The samples mix LF, CR LF, doubled and lone CRs, with and without a final line end. The
    // length 8 of the last one takes in the literal's seven characters and its closing NUL.
    for (const std::string& text :
         std::vector<std::string>{"", "\n", "\n1\n\r\r", "a\r\r\nb", "[A]\r\nk=1\nj=2\r\n", "x\r",
                                  "\r\n\r\n", std::string("[\0]\n\0=\0", 8)}) {
        const ProfileFile file = Parsed(text);
        EXPECT_EQ(file.Text(), text);
    }
    // A value is read without a stray CR at its end.
    EXPECT_EQ(Parsed("[A]\nk=v\r").GetString("A", "k", ""), "v");
    EXPECT_EQ(Parsed("[A]\nk=v\r\r\n").GetString("A", "k", ""), "v");
    // Lines added after a last line without its end give it one.
    ProfileFile file = Parsed("[A]\r\nk=1");
    // The file uses CR LF, so both the end given to "k=1" and the end of the new line are CR LF.
    EXPECT_TRUE(file.SetInt("A", "j", 2));
    EXPECT_EQ(file.Text(), "[A]\r\nk=1\r\nj=2\r\n");
}

TEST(ProfileFile, CrLfFilesStayCrLf) {
    ProfileFile file = Parsed("[Flags]\r\nSIZ=1\r\n\r\n[Values]\r\nTAB=8\r\n");
    EXPECT_EQ(file.GetInt("Flags", "SIZ", 0), 1);
    EXPECT_EQ(file.GetInt("Values", "TAB", 0), 8);
    // A new key goes right after the section's last entry, before the blank line that sets off the
    // next section, and takes over the file's CR LF ending.
    EXPECT_TRUE(file.SetInt("Flags", "BAK", 0));
    EXPECT_EQ(file.Text(), "[Flags]\r\nSIZ=1\r\nBAK=0\r\n\r\n[Values]\r\nTAB=8\r\n");

    // A CR inside a line is part of the line.
    const ProfileFile mixed = Parsed("[S]\nk=a\rb\n");
    EXPECT_EQ(mixed.GetString("S", "k", ""), "a\rb");
}

TEST(ProfileFile, WritesKeepTheRestOfTheFile) {
    ProfileFile file = Parsed(
        "; my settings\n"
        "[Flags]\n"
        "SIZ = 1   ; trailing text is part of the value\n"
        "FNT=0\n"
        "\n"
        "; next comes the page\n"
        "[Page]\n"
        "HEAD=x\n");
    // A semicolon starts a comment only at the beginning of a line; further on it belongs to the
    // value.
    EXPECT_EQ(file.GetString("Flags", "SIZ", ""), "1   ; trailing text is part of the value");
    // The whole line is rebuilt as KEY=value, so the blanks around the equals sign and the old
    // value's tail go, while the file's spelling SIZ stays.
    EXPECT_TRUE(file.SetString("flags", "siz", "0"));
    // COL must land below FNT and above the blank line, so the comment that introduces [Page]
    // stays next to it.
    EXPECT_TRUE(file.SetString("Flags", "COL", "1"));
    EXPECT_TRUE(file.SetString("Page", "FOOT", ""));
    // An unknown section is appended at the end of the file after a blank line. Blanks inside a
    // value are allowed.
    EXPECT_TRUE(file.SetString("LastFiles", "FILE1", "/home/u/My Notes.txt"));
    EXPECT_EQ(file.Text(),
              "; my settings\n"
              "[Flags]\n"
              "SIZ=0\n"
              "FNT=0\n"
              "COL=1\n"
              "\n"
              "; next comes the page\n"
              "[Page]\n"
              "HEAD=x\n"
              "FOOT=\n"
              "\n"
              "[LastFiles]\n"
              "FILE1=/home/u/My Notes.txt\n");
    EXPECT_EQ(file.Find("Page", "FOOT"), std::optional<std::string>(""));
}

TEST(ProfileFile, SettingTheSameValueIsNoChange) {
    ProfileFile file = Parsed("[A]\nk=v\n");
    // True means that the value now stands, not that anything was altered; IsModified tells
    // whether the contents changed.
    EXPECT_TRUE(file.SetString("A", "k", "v"));
    EXPECT_FALSE(file.IsModified());
    EXPECT_TRUE(file.SetString("A", "k", "w"));
    EXPECT_TRUE(file.IsModified());
}

TEST(ProfileFile, WritesThatWouldNotReadBackAreRefused) {
    ProfileFile file = Parsed("[A]\nk=v\n");
    const std::string before = file.Text();
    // Each of these keys would be read back differently: an empty one names nothing, "a=b" would
    // split at its first equals sign, ";k" would turn into a comment, "[k" into a header, and " k"
    // would lose its blank.
    EXPECT_FALSE(file.SetString("A", "", "v"));
    EXPECT_FALSE(file.SetString("A", "a=b", "v"));
    EXPECT_FALSE(file.SetString("A", ";k", "v"));
    EXPECT_FALSE(file.SetString("A", "[k", "v"));
    EXPECT_FALSE(file.SetString("A", " k", "v"));
    // A newline inside a value would start a second line, here a separate FILE2 entry.
    EXPECT_FALSE(file.SetString("A", "k", "line\nFILE2=/etc/passwd"));
    // A CR at the end of a value would be taken for part of the line end and dropped on reading.
    EXPECT_FALSE(file.SetString("A", "k", "cr\r"));
    // The explicit length 4 keeps the NUL in the view; without it the view would end after "nul".
    EXPECT_FALSE(file.SetString("A", "k", std::string_view("nul\0", 4)));
    // Reading trims a value, so blanks at either end would read back as
    // another value (a file name ending in a space names another file).
    for (const char* value : {"/a/name ", " /a/name", "\tv", "v\t"}) {
        EXPECT_FALSE(file.SetString("A", "k", value)) << value;
    }
    // A closing bracket would end the section name early, and a newline would let the name open
    // another header.
    EXPECT_FALSE(file.SetString("A]", "k", "v"));
    EXPECT_FALSE(file.SetString("A\n[B", "k", "v"));
    // ReplaceSection checks the whole list before changing anything: the valid first entry must
    // not get in when the second is refused.
    EXPECT_FALSE(file.ReplaceSection("A", {{"ok", "1"}, {"bad=", "2"}}));
    EXPECT_EQ(file.Text(), before);
    EXPECT_FALSE(file.IsModified());
    // Odd but harmless values are fine.
    EXPECT_TRUE(file.SetString("A", "k", "=[x];y"));
    EXPECT_EQ(file.GetString("A", "k", ""), "=[x];y");
    EXPECT_TRUE(file.SetString("A", "k", "a b"));
    EXPECT_EQ(file.GetString("A", "k", ""), "a b");
}

TEST(ProfileFile, ReplaceSectionWritesAWholeSectionInPlace) {
    ProfileFile file = Parsed(
        "[Filter]\nFLT1=Text@*.txt\n; old\nFLT2=C@*.c\nFLT3=H@*.h\n"
        "[Page]\nHEAD=x\n"
        "[filter]\nFLT9=stale\n");
    // The first matching section keeps its position and its header's spelling; its old keys and
    // comments are replaced as a whole. The later [filter] goes too, so FLT9 cannot linger as a
    // stale duplicate.
    EXPECT_TRUE(file.ReplaceSection("FILTER", {{"FLT1", "All Files@*.*"}, {"FLT2", ""}}));
    EXPECT_EQ(file.Text(), "[Filter]\nFLT1=All Files@*.*\nFLT2=\n[Page]\nHEAD=x\n");
    EXPECT_TRUE(file.ReplaceSection("New", {{"A", "1"}}));
    EXPECT_EQ(file.Text(), "[Filter]\nFLT1=All Files@*.*\nFLT2=\n[Page]\nHEAD=x\n\n[New]\nA=1\n");
    // An empty list leaves the bare header: the section still exists but has no entries.
    EXPECT_TRUE(file.ReplaceSection("Page", {}));
    EXPECT_TRUE(file.HasSection("Page"));
    EXPECT_TRUE(file.SectionEntries("Page").empty());
}

TEST(ProfileFile, KeysBeforeTheFirstSectionBelongToNone) {
    ProfileFile file = Parsed("k=outside\n[S]\nk=inside\n");
    EXPECT_EQ(file.GetString("S", "k", ""), "inside");
    // The empty section name does not stand for the lines above the first header, so "k=outside"
    // is not found through it.
    EXPECT_EQ(file.GetString("", "k", "none"), "none");
    // Unlike an empty key, an empty section name can be written, and the value reads back under
    // that same name.
    EXPECT_TRUE(file.SetString("", "k", "empty name"));
    EXPECT_EQ(file.GetString("", "k", ""), "empty name");
}

TEST(ProfileFile, SaveKeepsModeAndFollowsSymbolicLinks) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    // The real file gets a directory of its own, so the entry count further down shows whether a
    // temporary file stayed beside it.
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    const std::string target = dir.File("real/SCRIVO.INI");
    WriteAll(target, "[A]\nk=1\n");
    // 0640 differs from the 0600 of newly created files, so the mode check below shows that Save
    // carries the old mode over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string link = dir.File("SCRIVO.INI");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    ProfileFile file;
    ASSERT_EQ(file.Load(link), ProfileFile::LoadStatus::Loaded);
    EXPECT_TRUE(file.SetInt("A", "k", 2));
    EXPECT_EQ(file.Save(), 0);

    struct stat info {};
    // lstat looks at the link itself. Renaming a new file onto the link's path would have turned
    // it into a regular file.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadAll(target), "[A]\nk=2\n");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(dir.File("real")), 1);

    // A link to a file not made yet: the file it names is created.
    const std::string dangling = dir.File("dangling.ini");
    // The target is relative, so it has to be resolved from the link's directory and not from the
    // working directory.
    ASSERT_EQ(::symlink("real/later.ini", dangling.c_str()), 0);
    // The object still holds [A] from the previous load. A Missing result empties it, which is why
    // just [B] ends up in the new file.
    EXPECT_EQ(file.Load(dangling), ProfileFile::LoadStatus::Missing);
    EXPECT_TRUE(file.SetInt("B", "n", 3));
    EXPECT_EQ(file.Save(), 0);
    EXPECT_EQ(ReadAll(dir.File("real/later.ini")), "[B]\nn=3\n");
    ASSERT_EQ(::lstat(dangling.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// The writer never makes a file its own reader refuses: past the read
// limit the oldest lines go (those read from the file first, then those
// set, in the order they were set), and what was set last survives.
TEST(ProfileFile, AFileBeyondTheReadLimitDropsItsOldestLines) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.File("SCRIVO.INI");
    const std::string filler(200, 'o');
    std::string old = "[Old]\n";
    // Old lines fill about half the limit, so the file still loads; the lines set afterwards push
    // it over.
    for (int i = 0; old.size() < ProfileFile::kMaxFileBytes / 2; ++i) {
        old += "k" + std::to_string(i) + "=" + filler + "\n";
    }
    WriteAll(path, old + "[Flags]\nSIZ=1\n");
    ProfileFile file;
    ASSERT_EQ(file.Load(path), ProfileFile::LoadStatus::Loaded);
    // These lines take 204 to 207 bytes each, about 1.2 million in all. The assertion on the text
    // size below stops the test if that no longer exceeds the limit.
    for (int i = 0; i < 6000; ++i) {
        file.SetString("New", "n" + std::to_string(i), std::string(200, 'n'));
    }
    // SIZ came from the file, but setting it makes it the newest line. Age follows the order of
    // setting, not the position in the file.
    file.SetString("Flags", "SIZ", "0");
    ASSERT_GT(file.Text().size(), ProfileFile::kMaxFileBytes);
    testing::internal::CaptureStderr();
    ASSERT_EQ(file.Save(), 0);
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("oldest first"), std::string::npos) << note;

    ProfileFile again;
    ASSERT_EQ(again.Load(path), ProfileFile::LoadStatus::Loaded);
    EXPECT_FALSE(again.HasSection("Old")) << "the lines read from the file went first";
    // Dropping the old lines is not enough here, so the earliest of the set ones go as well: n0 is
    // lost while n5999 stays.
    EXPECT_FALSE(again.Find("New", "n0").has_value());
    EXPECT_TRUE(again.Find("New", "n5999").has_value());
    EXPECT_EQ(again.GetInt("Flags", "SIZ", -1), 0) << "the value set last is kept";
    EXPECT_LE(ReadAll(path).size(), ProfileFile::kMaxFileBytes);
}

TEST(ProfileFile, UnreadableOrOversizedFilesAreNotReplaced) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string asDir = dir.File("dir.ini");
    ASSERT_EQ(::mkdir(asDir.c_str(), 0700), 0);
    ProfileFile file;
    EXPECT_EQ(file.Load(asDir), ProfileFile::LoadStatus::Failed);
    EXPECT_EQ(file.LoadError(), EISDIR);
    // Changes in memory are still accepted after a failed load, but Save returns the stored load
    // error, so contents that could not be read are not overwritten.
    file.SetInt("A", "k", 1);
    EXPECT_EQ(file.Save(), EISDIR);

    const std::string big = dir.File("big.ini");
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Extending the empty file sets its size to one byte over the limit without writing any
        // data.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(ProfileFile::kMaxFileBytes) + 1), 0);
        ::close(fd);
    }
    EXPECT_EQ(file.Load(big), ProfileFile::LoadStatus::Failed);
    EXPECT_EQ(file.LoadError(), EFBIG);
    EXPECT_EQ(file.Save(), EFBIG);
    struct stat info {};
    ASSERT_EQ(::stat(big.c_str(), &info), 0);
    EXPECT_EQ(static_cast<size_t>(info.st_size), ProfileFile::kMaxFileBytes + 1);
    // The limit is inclusive: a file of exactly kMaxFileBytes loads, and this successful load
    // replaces the earlier failure on the same object.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(ProfileFile::kMaxFileBytes)), 0);
    EXPECT_EQ(file.Load(big), ProfileFile::LoadStatus::Loaded);
    EXPECT_EQ(file.Text().size(), ProfileFile::kMaxFileBytes);

    // A FIFO of that name neither blocks nor is read.
    const std::string fifo = dir.File("fifo.ini");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(file.Load(fifo), ProfileFile::LoadStatus::Failed);

    // Parsing new contents clears the refusal.
    file.Parse("[A]\n");
    file.SetPath(dir.File("fresh.ini"));
    EXPECT_EQ(file.Save(), 0);
}

// Serves as both user and group id. setuid and setgid take bare numbers, so no account of that
// name needs to exist.
constexpr uid_t kNobody = 65534;
// The child's result when the unprivileged user cannot reach the directory.
constexpr int kUnreachable = 200;

// Runs body in a child process, as an unprivileged user when the tests run
// as root (root writes anywhere, so permission failures would not show).
// Returns body's result, or -1 when the child did not end normally.
int InChild(const std::string& dirToHandOver, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    if (root) {
        // The iterator does not yield the top directory itself, hence the separate chown after the
        // loop. lchown changes a symbolic link and not the file it points to.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dirToHandOver)) {
            if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
                return -1;
            }
        }
        if (::chown(dirToHandOver.c_str(), kNobody, kNobody) != 0) {
            return -1;
        }
    }
    // Flushes all output streams first, since text still buffered at the fork would exist in both
    // processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        // The group has to change first: once the user id is given up, the process may no longer
        // set its group.
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(255);
        }
        // A parent of the temporary directory may bar other users. The distinct exit code lets the
        // caller skip the test, so it must stay unlike any errno value or step code that a body
        // returns.
        if (::access(dirToHandOver.c_str(), R_OK | W_OK | X_OK) != 0) {
            ::_exit(kUnreachable);
        }
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    // An exit status carries only 8 bits, enough for the small errno values and step codes used
    // here. A child killed by a signal has no such status and gives -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Puts the profile alone in a subdirectory, so permission changes and entry counts there concern
// nothing else. The bodies run in a child and report through return codes, because a gtest failure
// recorded there would not reach the parent.
class ProfileFileFailure : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        ASSERT_EQ(::mkdir(Sub().c_str(), 0700), 0);
        WriteAll(Ini(), kOldText);
    }
    std::string Sub() const { return dir_.File("settings"); }
    std::string Ini() const { return dir_.File("settings/SCRIVO.INI"); }
    // The old file is intact and no temporary file was left behind.
    void ExpectUntouched() const {
        // The directory gets its full owner access back before it is listed, whatever mode the
        // test left it with.
        EXPECT_EQ(ReadAll(Ini()), kOldText);
        ::chmod(Sub().c_str(), 0700);
        EXPECT_EQ(EntryCount(Sub()), 1);
    }
    static constexpr const char* kOldText = "[Flags]\nSIZ=1\n";
    TempDir dir_;
};

// A directory that refuses the temporary file: the file is rewritten in
// place, and the copy kept meanwhile is gone afterwards.
TEST_F(ProfileFileFailure, ReadOnlyDirectoryIsWrittenInPlace) {
    const std::string sub = Sub();
    const std::string ini = Ini();
    const int result = InChild(dir_.Path(), [&] {
        // This must happen inside the body: InChild first checks that the directory is writable
        // and would report it as unreachable otherwise. Mode 0500 still lets the file be opened
        // and written, but no entry can be created or renamed.
        if (::chmod(sub.c_str(), 0500) != 0) {
            return 101;
        }
        ProfileFile file;
        if (file.Load(ini) != ProfileFile::LoadStatus::Loaded) {
            return 102;
        }
        file.SetString("Flags", "SIZ", "0");
        return file.Save();
    });
    if (result == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(Ini()), "[Flags]\nSIZ=0\n");
    ::chmod(Sub().c_str(), 0700);
    EXPECT_EQ(EntryCount(Sub()), 1);
    // The copy kept during an in-place rewrite is looked for in the directory that SCRIVO_HOME
    // names, outside the profile's own.
    EXPECT_EQ(EntryCount(std::getenv("SCRIVO_HOME")), 0) << "the kept copy is removed";
}

TEST_F(ProfileFileFailure, ReadOnlyFileIsLeftAlone) {
    const std::string ini = Ini();
    const int result = InChild(dir_.Path(), [&] {
        // The directory stays writable, so renaming a new file over this one would succeed. Save
        // has to respect the file's own mode and return EACCES.
        if (::chmod(ini.c_str(), 0400) != 0) {
            return 101;
        }
        ProfileFile file;
        if (file.Load(ini) != ProfileFile::LoadStatus::Loaded) {
            return 102;
        }
        file.SetString("Flags", "SIZ", "0");
        return file.Save();
    });
    if (result == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    EXPECT_EQ(result, EACCES);
    ExpectUntouched();
}

TEST_F(ProfileFileFailure, FullDiskLeavesTheOldFile) {
    const std::string ini = Ini();
    const int result = InChild(dir_.Path(), [&] {
        ProfileFile file;
        if (file.Load(ini) != ProfileFile::LoadStatus::Loaded) {
            return 101;
        }
        // The padding makes the new text larger than the 1024 bytes allowed below, so the write
        // cannot complete.
        file.SetString("Flags", "PADDING", std::string(4096, 'p'));
        // A file size limit makes the write fail part-way, as a full disk
        // does; the signal it raises would end the process instead.
        ::signal(SIGXFSZ, SIG_IGN);
        // Set after loading and within the child, so neither the read nor the parent process is
        // affected.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 102;
        }
        return file.Save();
    });
    if (result == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    // Here EFBIG comes from the failed write, not from the read limit. Save must not fall back to
    // writing in place, which would damage the old file.
    EXPECT_EQ(result, EFBIG);
    ExpectUntouched();
}

}  // namespace
