// Failing writes in every operation that writes a file: a file-size limit
// (as a full disk would), files removed or truncated between operations.
// The files on disk hold either the old bytes or the new bytes, never a mix,
// and the failure is reported.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hex/HexDoc.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"
#include "support/HermeticHome.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

// Every payload a limited child has to write must be larger than this, or its write would succeed:
// BigDocument holds 60,000 bytes of text, the copied files 12,288 and the long setting 8,192.
constexpr rlim_t kSizeLimit = 4096;  // bytes a process under the limit may write to a file

// Runs fn in a child process whose files may not grow beyond kSizeLimit
// bytes; a write past it fails with EFBIG instead of killing the process.
// Returns fn's result, or -1 when the child died: the checks expect fn's
// exact code, so a crash never passes for a reported failure.
int UnderSizeLimit(const std::function<int()>& fn) {
    // The child works on a copy of the test's memory, so nothing fn assigns reaches the parent.
    // Only the exit code and the files on disk come back.
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone, which leaves the parent free to write the larger
        // source files.
        const rlimit limit{kSizeLimit, kSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips destructors and exit handlers, so the child neither runs the rest of the
        // test nor flushes output buffers inherited from the parent. An exit status keeps only its
        // low 8 bits, so fn must return 0 to 255.
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("scrivo-faults");
        // A fatal failure here skips the test body, which would otherwise build paths such as
        // "/notes.txt" from an empty dir_.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string File(const char* name) const { return dir_ + "/" + name; }
    std::vector<std::string> Names() const { return SortedNames(dir_); }
    static std::unique_ptr<LineStore> BigDocument() {
        auto store = LineStore::Create(1000, 100);
        const std::string text(60, 'x');
        for (int i = 0; i < 1000; ++i) {
            Line line = nullptr;
            MakeLine(text.data(), text.size(), &line);
            store->Append(line);
        }
        return store;
    }

    std::string dir_;
};

TEST_F(WriteFaults, SaveTextThatCannotBeWrittenKeepsTheOldFile) {
    const std::string path = File("notes.txt");
    WriteAll(path, "old contents\r\n");
    auto doc = BigDocument();
    // outcome exists only in the child, so its status travels in the exit code. The added 10 keeps
    // a failure apart from the 0 of success, whatever small status it carries.
    const int result = UnderSizeLimit([&] {
        FileOutcome outcome;
        const bool ok = SaveText(path.c_str(), doc.get(), nullptr, LineEnd::CrLf, &outcome);
        return ok ? 0 : 10 + outcome.status;
    });
    EXPECT_EQ(result, 10 + kLoadWriteFailed);
    EXPECT_EQ(ReadAll(path), "old contents\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"notes.txt"}) << "no temporary file is left behind";
}

TEST_F(WriteFaults, SaveTextOfANewFileThatCannotBeWrittenLeavesNoPartialFile) {
    const std::string path = File("new.txt");
    auto doc = BigDocument();
    EXPECT_EQ(UnderSizeLimit([&] { return SaveText(path.c_str(), doc.get(), nullptr) ? 0 : 1; }),
              1);
    EXPECT_TRUE(Names().empty());
}

// The missing directory "gone" causes this failure without any size limit, so the save runs in the
// test process and outcome can be read directly.
TEST_F(WriteFaults, SaveTextIntoAVanishedDirectoryReportsCreateFailure) {
    auto doc = BigDocument();
    const std::string path = File("gone/notes.txt");
    FileOutcome outcome;
    EXPECT_FALSE(SaveText(path.c_str(), doc.get(), nullptr, LineEnd::CrLf, &outcome));
    EXPECT_EQ(outcome.status, kLoadCannotOpen);
}

TEST_F(WriteFaults, CopiesThatCannotBeWrittenAreReportedAndRemoved) {
    const std::string source = File("data.bin");
    WriteAll(source, std::string(3 * kSizeLimit, 'b'));
    const std::string target = File("copy.bin");
    EXPECT_EQ(
        UnderSizeLimit([&] { return CopyFileBytes(source.c_str(), target.c_str(), true) ? 0 : 1; }),
        1);
    // This has to be checked before the second copy, which writes to the same target.
    EXPECT_FALSE(std::filesystem::exists(target));

    HexDoc doc;
    // The document is opened before the fork, and the child inherits it in its opened state.
    ASSERT_EQ(doc.Open(source.c_str()), HexOpenResult::Ok);
    EXPECT_EQ(UnderSizeLimit([&] { return doc.CopyFile(source.c_str(), target.c_str()) ? 0 : 1; }),
              1)
        << "a copy cut short by a failing write must not report success";
    EXPECT_EQ(ReadAll(source), std::string(3 * kSizeLimit, 'b'));
}

TEST_F(WriteFaults, HexBackupThatCannotBeWrittenKeepsTheFile) {
    const std::string path = File("image.bin");
    const std::string bytes(3 * kSizeLimit, 'c');
    WriteAll(path, bytes);
    EXPECT_EQ(UnderSizeLimit([&] { return MakeBackup(path.c_str(), true) ? 0 : 1; }), 1);
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(WriteFaults, SaveChangesOnARemovedFileKeepsEveryChange) {
    const std::string path = File("image.bin");
    WriteAll(path, std::string(100, 'd'));
    HexDoc doc;
    ASSERT_EQ(doc.Open(path.c_str()), HexOpenResult::Ok);
    ASSERT_EQ(doc.SetByte(10, 'X'), SetByteResult::Done);
    ASSERT_EQ(doc.SetByte(90, 'Y'), SetByteResult::Done);
    std::filesystem::remove(path);
    EXPECT_FALSE(doc.SaveChanges(path.c_str()));
    EXPECT_EQ(doc.Changes().Count(), 2);
    EXPECT_FALSE(std::filesystem::exists(path)) << "saving in place never creates the file";
}

TEST_F(WriteFaults, SaveChangesOnATruncatedFileNeitherGrowsItNorLosesChanges) {
    const std::string path = File("image.bin");
    WriteAll(path, std::string(100, 'd'));
    HexDoc doc;
    ASSERT_EQ(doc.Open(path.c_str()), HexOpenResult::Ok);
    // Offset 90 is inside the 100 bytes opened but beyond the 50 left after the truncation below.
    // Writing the change there would stretch the file to 91 bytes, with zeros from 50 to 89.
    ASSERT_EQ(doc.SetByte(90, 'Y'), SetByteResult::Done);
    // The different letter shows that the save left the new contents alone and did not bring back
    // the old 'd' bytes.
    WriteAll(path, std::string(50, 'e'));
    EXPECT_FALSE(doc.SaveChanges(path.c_str()));
    EXPECT_EQ(ReadAll(path), std::string(50, 'e'));
    EXPECT_EQ(doc.Changes().Count(), 1);
}

TEST_F(WriteFaults, SettingsFileThatCannotBeWrittenKeepsTheOldFile) {
    const std::string path = File("SCRIVO.INI");
    WriteAll(path, "[Flags]\nSIZ=1\n");
    ProfileFile file;
    ASSERT_EQ(file.Load(path), ProfileFile::LoadStatus::Loaded);
    // This value alone is twice the limit, so the file cannot fit whatever else is saved with it.
    // It is set in memory before the fork, and the child saves its inherited copy.
    file.SetString("Filter", "FLT1", std::string(2 * kSizeLimit, 'f'));
    // Save reports success as 0, unlike the calls above that return true, hence the comparison.
    EXPECT_EQ(UnderSizeLimit([&] { return file.Save() == 0 ? 0 : 1; }), 1);
    EXPECT_EQ(ReadAll(path), "[Flags]\nSIZ=1\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"SCRIVO.INI"});
}

}  // namespace
