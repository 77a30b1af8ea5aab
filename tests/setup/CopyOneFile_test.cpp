// Copying one file: plain and expanded, the overwrite answers, the name
// rule of compressed files, time stamp and bits, faults and Cancel.
#include "setup/CopyOneFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "setup/SetupHome.h"
#include "text/TextFileTestSupport.h"

namespace {

using setup::CopyOneFile;
using setup::CopyResult;
using setup::kCopyBlockBytes;

// Runs CopyOneFile on real files in a temporary home and checks the result code, the bytes on
// disk, the names left in the destination and the calls made to the hooks. The hooks log what the
// copy tells them and answer from two fields set beforehand, overwrite and cancelAtPoll. The log
// adds up over copies, so a test that checks it in a loop assigns a fresh RecordingHooks first.
// Where rights or limits must differ, the copy runs in a child process with hooks of its own, and
// just the result code comes back.
class RecordingHooks : public setup::CopyHooks {
public:
    void ShowPaths(const std::string& source, const std::string& destination) override {
        shown.push_back(source + " -> " + destination);
    }
    bool AskOverwrite(const std::string& destination, const std::string& linkTarget) override {
        asked.push_back(destination);
        linkTargets.push_back(linkTarget);
        return overwrite;
    }
    void Progress(int64_t bytes) override {
        done += bytes;
        steps.push_back(bytes);
    }
    bool PollCancelled() override {
        ++polls;
        // Zero means no cancelling. With cancelAtPoll 5 the polls 1 to 4 return false, and the
        // fifth and later ones return true, because cancelled is not reset here.
        if (cancelAtPoll > 0 && polls >= cancelAtPoll) {
            cancelled = true;
        }
        return cancelled;
    }

    bool overwrite = true;
    int cancelAtPoll = 0;
    bool cancelled = false;
    int polls = 0;
    int64_t done = 0;
    std::vector<int64_t> steps;
    std::vector<std::string> asked;
    std::vector<std::string> linkTargets;
    std::vector<std::string> shown;
};

class CopyOneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(home_.Path("src").c_str(), 0755);
        ::mkdir(home_.Path("dst").c_str(), 0755);
    }

    // A compressed copy of bytes in src/ under name, made by the compressor.
    std::string CompressedSource(const std::string& name, const std::string& bytes) {
        // The plain text goes to work/, outside src/ and dst/, so it does not turn up in the
        // directory listings the tests compare.
        const std::string plain = home_.Write("work/plain", bytes);
        const std::string packed = Compress(plain);
        // An empty name tells the caller that the compressor is missing or failed; the callers
        // then skip the test or leave out that case.
        if (packed.empty()) {
            return {};
        }
        const std::string source = home_.Path("src/" + name);
        // Both names lie under the same temporary root, so a rename is enough. It replaces an
        // earlier file of that name, which lets a loop reuse one name for several sizes.
        std::rename(packed.c_str(), source.c_str());
        return source;
    }

    // The destination is passed by reference because the copy may change it: dst/SCRIVO.IN_ comes
    // back as dst/SCRIVO.INI. Tests therefore pass a variable and can read the final name from it.
    CopyResult Copy(const std::string& source, std::string& destination,
                    setup::Existing existing = setup::Existing::Ask) {
        return CopyOneFile(source, destination, hooks_, existing);
    }

    SetupHome home_;
    RecordingHooks hooks_;
};

TEST_F(CopyOneFileTest, PlainCopyKeepsBytesTimeAndBitsInBlocks) {
    // Two full blocks and 5 bytes more make the last read a short one; the steps expected below
    // are block, block, 5.
    const std::string bytes = SampleText(2 * kCopyBlockBytes + 5);
    const std::string source = home_.Write("src/scrivo", bytes);
    ::chmod(source.c_str(), 0751);
    // The first entry is the access time, the second the modification time. They differ, so mixing
    // them up would fail the check below.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);

    std::string destination = home_.Path("dst/scrivo");
    EXPECT_EQ(Copy(source, destination), CopyResult::Done);
    EXPECT_EQ(SetupHome::Read(destination), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(destination.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. 0751 is not a mode that a newly
    // created file gets by default, so it must have been taken from the source.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(hooks_.steps, (std::vector<int64_t>{kCopyBlockBytes, kCopyBlockBytes, 5}));
    EXPECT_TRUE(hooks_.asked.empty());
    ASSERT_EQ(hooks_.shown.size(), 1u);
    EXPECT_EQ(hooks_.shown[0], source + " -> " + destination);
    // One single name in dst/ also proves that no temporary file was left behind.
    EXPECT_EQ(SetupHome::Names(home_.Path("dst")), std::vector<std::string>{"scrivo"});
}

TEST_F(CopyOneFileTest, CompressedFilesExpandByteExact) {
    // Sizes around the block and the compressor's window, and one of 1 MiB.
    for (const size_t size : {size_t{16}, size_t{4097}, kCopyBlockBytes, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        const std::string bytes = SampleText(size);
        const std::string source = CompressedSource("README.TXT", bytes);
        if (source.empty()) {
            GTEST_SKIP() << "mscompress is not installed";
        }
        // Guards the test itself: if the source held the plain bytes, a simple copy would pass
        // without expanding anything.
        ASSERT_NE(SetupHome::Read(source), bytes);
        hooks_ = RecordingHooks();
        std::string destination = home_.Path("dst/README.TXT");
        EXPECT_EQ(Copy(source, destination), CopyResult::Done);
        EXPECT_EQ(destination, home_.Path("dst/README.TXT"));
        EXPECT_EQ(SetupHome::Read(destination), bytes);
        // Progress is counted in expanded bytes, not in the smaller number read from the
        // compressed file.
        EXPECT_EQ(hooks_.done, static_cast<int64_t>(size));
        for (const int64_t step : hooks_.steps) {
            EXPECT_LE(step, static_cast<int64_t>(kCopyBlockBytes));
        }
    }
}

TEST_F(CopyOneFileTest, UnderscoreNameTakesTheStoredLastCharacter) {
    const std::string bytes = SampleText(300);
    const std::string stored = CompressedSource("SCRIVO.IN_", bytes);
    if (stored.empty()) {
        GTEST_SKIP() << "mscompress is not installed";
    }
    // The second file is copied off before the character is stored, so the two differ in that one
    // header byte and in their names.
    const std::string unstored = home_.Path("src/OTHER.TX_");
    std::filesystem::copy_file(stored, unstored);
    StoreMissingChar(stored, 'I');

    std::string destination = home_.Path("dst/SCRIVO.IN_");
    EXPECT_EQ(Copy(stored, destination), CopyResult::Done);
    EXPECT_EQ(destination, home_.Path("dst/SCRIVO.INI"));
    EXPECT_EQ(SetupHome::Read(destination), bytes);

    // Without a stored character the name stays as it is.
    destination = home_.Path("dst/OTHER.TX_");
    EXPECT_EQ(Copy(unstored, destination), CopyResult::Done);
    EXPECT_EQ(destination, home_.Path("dst/OTHER.TX_"));
    EXPECT_EQ(SetupHome::Read(destination), bytes);

    // A plain file whose name ends with '_' is copied under its own name.
    const std::string plain = home_.Write("src/PLAIN.TX_", "not compressed at all");
    destination = home_.Path("dst/PLAIN.TX_");
    EXPECT_EQ(Copy(plain, destination), CopyResult::Done);
    EXPECT_EQ(SetupHome::Read(destination), "not compressed at all");
}

TEST_F(CopyOneFileTest, OverwriteAnswers) {
    const std::string source = home_.Write("src/README.TXT", "new text");
    // The old text has 16 bytes and the new one 8, so the progress count alone shows which of the
    // two was counted.
    const std::string old = "old text, longer";
    struct Case {
        bool yes;
        setup::Existing existing;
        bool replaced;
    };
    // The last row would say yes if asked. The empty list of questions then shows that Keep
    // decides before the hooks are consulted.
    const Case cases[] = {
        {true, setup::Existing::Ask, true},
        {false, setup::Existing::Ask, false},
        // The user's own file is kept whatever the answer would be.
        {true, setup::Existing::Keep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yes << static_cast<int>(c.existing));
        std::string destination = home_.Write("dst/README.TXT", old);
        hooks_ = RecordingHooks();
        hooks_.overwrite = c.yes;
        // Refusing the overwrite is no error: the result is Done in all three cases, so it does
        // not tell a kept file from a replaced one.
        EXPECT_EQ(Copy(source, destination, c.existing), CopyResult::Done);
        EXPECT_EQ(hooks_.asked, c.existing == setup::Existing::Ask
                                    ? std::vector<std::string>{destination}
                                    : std::vector<std::string>{});
        EXPECT_EQ(SetupHome::Read(destination), c.replaced ? "new text" : old);
        // A file kept counts the old file's size as done.
        EXPECT_EQ(hooks_.done, static_cast<int64_t>(c.replaced ? 8 : old.size()));
    }
}

TEST_F(CopyOneFileTest, YesReplacesALinkInTheDestinationNotItsTarget) {
    const std::string source = home_.Write("src/README.TXT", "new text");
    const std::string notes = home_.Write("notes.txt", "the user's notes");
    const std::string link = home_.Path("dst/README.TXT");
    // The target is relative to dst/ and so leads to notes.txt in the temporary root. The question
    // must carry this text as stored in the link, not a resolved path.
    ASSERT_EQ(::symlink("../notes.txt", link.c_str()), 0);
    std::string destination = link;
    EXPECT_EQ(Copy(source, destination), CopyResult::Done);
    // The question says it is a link and where it points.
    EXPECT_EQ(hooks_.asked, std::vector<std::string>{link});
    EXPECT_EQ(hooks_.linkTargets, std::vector<std::string>{"../notes.txt"});
    EXPECT_EQ(SetupHome::Read(notes), "the user's notes");
    struct stat st {};
    // lstat looks at the entry itself. stat would follow a link that was still there and report a
    // regular file as well.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(SetupHome::Read(link), "new text");

    // A plain file is asked about as a file.
    hooks_ = RecordingHooks();
    // The first copy left a regular file under this name, so the second question comes with an
    // empty link target.
    EXPECT_EQ(Copy(source, destination), CopyResult::Done);
    EXPECT_EQ(hooks_.linkTargets, std::vector<std::string>{""});
}

TEST_F(CopyOneFileTest, SourceItselfIsNeverAskedAbout) {
    const std::string source = home_.Write("src/README.TXT", "the source");
    // Three names lead to one file: the same path, one with a "./" part, and a symbolic link.
    // Comparing the strings would miss the last two. The link is made in the first round; later
    // attempts fail because it exists, which does no harm.
    for (const std::string& same :
         {source, home_.Path("src/./README.TXT"), home_.Path("dst/link")}) {
        SCOPED_TRACE(same);
        ::symlink(source.c_str(), home_.Path("dst/link").c_str());
        std::string destination = same;
        hooks_ = RecordingHooks();
        EXPECT_EQ(Copy(source, destination), CopyResult::Done);
        EXPECT_TRUE(hooks_.asked.empty());
        // Opening the destination for writing would have emptied the source, as both are the same
        // file.
        EXPECT_EQ(SetupHome::Read(source), "the source");
        // The 10 bytes of "the source" count as done although nothing was copied, so a total over
        // several files still adds up.
        EXPECT_EQ(hooks_.done, 10);
    }
}

TEST_F(CopyOneFileTest, SourceProblems) {
    // These eight bytes mark an SZDD file. With "A" the file ends at 9 bytes, just before the
    // stored last character; with "Ax" it has that character but no size field.
    const std::string signature("SZDD\x88\xF0\x27\x33", 8);
    const std::string packed = CompressedSource("BIG.TXT", SampleText(100000));
    std::string truncated = packed.empty() ? std::string() : SetupHome::Read(packed);
    // Half of the compressed file keeps a whole header, so this fault shows up only once data is
    // being expanded. Without the compressor the string is empty, and half of nothing is still
    // valid.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* name;
        std::string source;  // empty: the file is not there
    };
    const std::vector<Case> cases = {
        {"missing", {}},
        {"directory", home_.Path("src")},
        {"bad header", home_.Write("src/BAD.TXT", signature + "A")},
        {"bad header with underscore", home_.Write("src/BAD.TX_", signature + "Ax")},
        {"truncated", packed.empty() ? std::string() : home_.Write("src/CUT.TXT", truncated)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NONE.TXT is not created anywhere, so an empty source means a missing file. Without the
        // compressor the "truncated" case turns into a second missing one.
        const std::string source = c.source.empty() ? home_.Path("src/NONE.TXT") : c.source;
        std::string destination = home_.Path("dst/OUT.TXT");
        home_.Write("dst/OUT.TXT", "kept");
        EXPECT_EQ(Copy(source, destination), CopyResult::SourceProblem);
        EXPECT_EQ(SetupHome::Read(home_.Path("dst/OUT.TXT")), "kept");
        EXPECT_EQ(SetupHome::Names(home_.Path("dst")), std::vector<std::string>{"OUT.TXT"});
    }
}

TEST_F(CopyOneFileTest, DestinationProblems) {
    const std::string source = home_.Write("src/README.TXT", "text");
    // The parent directory does not exist, and the copy must report that instead of creating it.
    std::string destination = home_.Path("dst/missing/README.TXT");
    EXPECT_EQ(Copy(source, destination), CopyResult::DestinationProblem);
    ::mkdir(home_.Path("dst/adir").c_str(), 0755);
    // A directory stands where the file should go. The hooks would answer yes, yet it must not be
    // replaced.
    destination = home_.Path("dst/adir");
    EXPECT_EQ(Copy(source, destination), CopyResult::DestinationProblem);
    EXPECT_TRUE(std::filesystem::is_directory(destination));
}

// Permissions hold for the user running the installer (a child made an
// ordinary user when the tests run as root): a read-only destination file
// or directory is not written, even after Yes to the question.
TEST_F(CopyOneFileTest, ReadOnlyDestinationsAreRefused) {
    const std::string source = home_.Write("src/README.TXT", "new text");
    const std::string file = home_.Write("dst/README.TXT", "read only");
    const std::string lockedDir = home_.Path("dst/locked");
    ::mkdir(lockedDir.c_str(), 0555);
    // The child may run as another user, so the directories on its way must be open to it. As dst/
    // is writable, a rename could replace the 0444 file there; the refusal has to come from the
    // mode of the file itself.
    for (const std::string& dir : {home_.Root(), home_.Path("src"), home_.Path("dst")}) {
        ::chmod(dir.c_str(), 0777);
    }
    ::chmod(source.c_str(), 0644);
    ::chmod(file.c_str(), 0444);
    // Giving a file away takes root rights, so the owner changes in that case only. Mode 0444
    // denies writing to the owner too.
    if (::geteuid() == 0) {
        ::chown(file.c_str(), 65534, 65534);
    }
    // The first target is an existing file that may not be written, the second a new file in a
    // directory that takes no new entries.
    for (const std::string& target : {file, lockedDir + "/README.TXT"}) {
        SCOPED_TRACE(target);
        const int result = textfile_test::RunInChild(
            [&] {
                RecordingHooks hooks;
                std::string destination = target;
                return static_cast<int>(CopyOneFile(source, destination, hooks));
            },
            true);
        EXPECT_EQ(result, static_cast<int>(CopyResult::DestinationProblem));
    }
    EXPECT_EQ(SetupHome::Read(file), "read only");
    EXPECT_TRUE(SetupHome::Names(lockedDir).empty());
}

// A file system that fills up in the middle of the copy: the old file stays
// whole and no temporary file is left.
TEST_F(CopyOneFileTest, FullFileSystemKeepsTheOldFile) {
    // The limit allows three blocks of a five-block source, so the copy fails after part of the
    // data has been written.
    constexpr rlim_t kLimit = 3 * kCopyBlockBytes;
    const std::string source = home_.Write("src/scrivo", SampleText(5 * kCopyBlockBytes));
    const std::string destination = home_.Write("dst/scrivo", "the old program");
    // A lowered hard limit cannot be raised again by an ordinary user, so it is set in a child and
    // the test process keeps its own.
    const pid_t pid = fork();
    if (pid == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error that the copy can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        RecordingHooks hooks;
        std::string target = destination;
        // _exit keeps the child from running on into the checks below and from flushing buffers or
        // running exit handlers inherited from the parent.
        _exit(static_cast<int>(CopyOneFile(source, target, hooks)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(CopyResult::DestinationProblem));
    EXPECT_EQ(SetupHome::Read(destination), "the old program");
    EXPECT_EQ(SetupHome::Names(home_.Path("dst")), std::vector<std::string>{"scrivo"});
}

TEST_F(CopyOneFileTest, CancelInTheMiddleKeepsTheOldFile) {
    const std::string bytes = SampleText(size_t{1} << 20);
    const std::string plain = home_.Write("src/PLAIN.TXT", bytes);
    const std::string packed = CompressedSource("PACKED.TXT", bytes);
    for (const std::string& source : {plain, packed}) {
        // Without the compressor the packed name is empty; the plain file is still tested.
        if (source.empty()) {
            continue;
        }
        SCOPED_TRACE(source);
        std::string destination = home_.Write("dst/OUT.TXT", "the old file");
        hooks_ = RecordingHooks();
        hooks_.cancelAtPoll = 5;
        // A cancelled copy also returns Done, so a caller has to ask its hooks whether the user
        // cancelled.
        EXPECT_EQ(Copy(source, destination), CopyResult::Done);
        EXPECT_TRUE(hooks_.cancelled);
        // Four polls let one block through each, and the fifth stops the copy before another block
        // is counted. An extra poll in the copy loop would change this number.
        EXPECT_EQ(hooks_.done, 4 * static_cast<int64_t>(kCopyBlockBytes));
        EXPECT_EQ(SetupHome::Read(destination), "the old file");
        EXPECT_EQ(SetupHome::Names(home_.Path("dst")), std::vector<std::string>{"OUT.TXT"});
    }
}

}  // namespace
