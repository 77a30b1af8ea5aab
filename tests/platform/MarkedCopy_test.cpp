// Kept copies and recovery copies, each beside its marker: names no one can
// take in advance, what a killed process left half made removed at the next
// start, a finished kept copy put back into its file; every process's
// recovered text found with its own name, private, never written through a
// link, sent to the temporary directory when the settings directory cannot
// take it, and the copy of earlier releases still offered once.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/KeptCopy.h"
#include "platform/Paths.h"
#include "platform/RecoveryCopy.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

constexpr uid_t kNobody = 65534;

// A text of two CR LF lines, saved as the editor saves its recovery copy.
bool SaveTwoLines(const std::string& path, const std::string& first) {
    auto store = LineStore::Create(4, 4);
    for (const std::string& text : {first, std::string("second")}) {
        Line line = nullptr;
        MakeLine(text.data(), text.size(), &line);
        store->Append(line);
    }
    return SaveText(path.c_str(), store.get(), nullptr, LineEnd::CrLf);
}

pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The settings directory and the temporary directory of one test, set as
// SCRIVO_HOME and TMPDIR, with a file of its own beside them.
class MarkedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SCRIVO_HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? value : "");
        }
        ::setenv("SCRIVO_HOME", settings_.Path().c_str(), 1);
        ::setenv("TMPDIR", temp_.Path().c_str(), 1);
    }
    void TearDown() override {
        ::setenv("SCRIVO_HOME", saved_[0].c_str(), 1);
        if (saved_[1].empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", saved_[1].c_str(), 1);
        }
    }

    // Keeps a copy of path's bytes as an in-place write does.
    KeptCopyInfo Keep(const std::string& path) {
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        EXPECT_EQ(::fstat(fd.Get(), &st), 0);
        KeptCopy copy;
        EXPECT_EQ(copy.Make(fd.Get(), st.st_size, path), 0);
        return {path, copy.Path(), copy.Path() + kKeptCopyMarkerSuffix};
    }

    TempDir settings_{"scrivo-settings"};
    TempDir temp_{"scrivo-temp"};
    TempDir files_{"scrivo-files"};
    std::vector<std::string> saved_;
};

// Another user who makes the names a process would try first takes nothing:
// the names are random, made by mkostemp, private to the user.
TEST_F(MarkedCopyTest, NamesMadeInAdvanceDoNotStopACopy) {
    const std::string pid = std::to_string(::getpid());
    for (const TempDir* dir : {&settings_, &temp_}) {
        for (int n = 1; n <= 110; ++n) {
            WriteAll(dir->File(kKeptCopyPrefix + pid + "-" + std::to_string(n)), "taken");
        }
    }
    const std::string file = files_.File("big.log");
    WriteAll(file, "old bytes");
    const KeptCopyInfo first = Keep(file);
    const KeptCopyInfo second = Keep(file);
    ASSERT_FALSE(first.copy.empty());
    EXPECT_NE(first.copy, second.copy);
    EXPECT_EQ(first.copy.rfind(settings_.File(kKeptCopyPrefix + pid + "-"), 0), 0u) << first.copy;
    for (const std::string& made : {first.copy, first.marker}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << made;
    }
    EXPECT_EQ(ReadAll(first.copy), "old bytes");
    EXPECT_EQ(ReadAll(first.marker), file);
}

// A process killed while it made a copy leaves it without its marker (or
// with the marker half made); one killed while it removed a copy leaves the
// copy without its marker too. Either way its file was whole, and the next
// start removes the leftovers of dead processes of this user, and only those.
TEST_F(MarkedCopyTest, WhatAKilledProcessLeftHalfMadeIsRemoved) {
    const std::string dead = kKeptCopyPrefix + std::to_string(DeadPid());
    const std::string live = kKeptCopyPrefix + std::to_string(::getppid());
    struct Entry {
        std::string name;
        std::string bytes;
        bool stays;
    };
    const std::vector<Entry> entries = {
        {dead + "-aB3dE9", "half the bytes", false},              // no marker
        {dead + "-k2Lm0p", "bytes", false},                       // an empty marker
        {dead + "-k2Lm0p.name", "", false},                       //
        {dead + "-Qr7st1.name", files_.File("gone.txt"), false},  // no copy
        {dead + "-7", "an older numbered copy", false},           //
        {live + "-aB3dE9", "being made", true},                   // its process runs
        {dead + "-notes.txt", "a file of the user's own", true},  // not such a name
        {"scrivo-recover-" + dead.substr(12) + "-aB3dE9", "another kind", true},
    };
    for (const Entry& e : entries) {
        WriteAll(temp_.File(e.name), e.bytes);
    }
    const std::string finished = dead + "-Fin1sh";
    WriteAll(settings_.File(finished), "old bytes");
    WriteAll(settings_.File(finished + kKeptCopyMarkerSuffix), files_.File("doc.txt"));

    const std::vector<KeptCopyInfo> found = FindKeptCopies();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].original, files_.File("doc.txt"));
    EXPECT_EQ(found[0].copy, settings_.File(finished));
    EXPECT_EQ(found[0].marker, settings_.File(finished + kKeptCopyMarkerSuffix));
    std::vector<std::string> staying;
    for (const Entry& e : entries) {
        if (e.stays) {
            staying.push_back(e.name);
        }
    }
    std::sort(staying.begin(), staying.end());
    EXPECT_EQ(temp_.Names(), staying);

    // The leftovers of another user are never touched.
    if (::geteuid() == 0) {
        const std::string foreign = temp_.File(dead + "-x1y2z3");
        WriteAll(foreign, "theirs");
        ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
        FindKeptCopies();
        EXPECT_EQ(ReadAll(foreign), "theirs");
    }
}

// The old bytes go back into their file, by the save rule, and the copy
// goes; a copy that cannot be put back stays for the next start.
TEST_F(MarkedCopyTest, AKeptCopyIsPutBackOrStays) {
    const std::string file = files_.File("doc.txt");
    WriteAll(file, "the old bytes\n");
    const KeptCopyInfo kept = Keep(file);
    WriteAll(file, "the new bytes, cut sh");
    EXPECT_EQ(RestoreKeptCopy(kept), 0);
    EXPECT_EQ(ReadAll(file), "the old bytes\n");
    EXPECT_EQ(settings_.Names(), std::vector<std::string>{});

    KeptCopyInfo lost = Keep(file);
    lost.original = files_.File("gone/doc.txt");
    EXPECT_NE(RestoreKeptCopy(lost), 0);
    EXPECT_EQ(ReadAll(lost.copy), "the old bytes\n");
    RemoveKeptCopy(lost);
    EXPECT_EQ(settings_.Names(), std::vector<std::string>{});
}

// Two editors of one user ended at once: each text is found, each with the
// name of its own file, whichever ended first.
TEST_F(MarkedCopyTest, EveryProcessKeepsItsOwnTextBesideItsOwnName) {
    const std::vector<std::string> names = {files_.File("one.txt"), files_.File("two.txt")};
    std::vector<pid_t> children;
    for (const std::string& name : names) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string made = KeepRecoveryCopy(name, [&](const std::string& path) {
                return SaveTwoLines(path, "text of " + name);
            });
            ::_exit(made.empty() ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<RecoveryCopyInfo> found = FindRecoveryCopies();
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::string> originals;
    for (const RecoveryCopyInfo& info : found) {
        originals.push_back(info.original);
        EXPECT_EQ(ReadAll(info.copy), "text of " + info.original + "\r\nsecond");
        RemoveRecoveryCopy(info);
    }
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(originals, names);
    EXPECT_EQ(settings_.Names(), std::vector<std::string>{});
}

// The text of a file that only its owner may read stays only its owner's,
// whatever the umask; a link planted at the old copy's name, or anywhere,
// is never written through.
TEST_F(MarkedCopyTest, ARecoveryCopyIsPrivateAndNeverWrittenThroughALink) {
    const std::string victim = files_.File("victim");
    WriteAll(victim, "not to be touched");
    ASSERT_EQ(::symlink(victim.c_str(), RecoveryFilePath().c_str()), 0);
    const mode_t oldMask = ::umask(022);
    const std::string copy =
        KeepRecoveryCopy(files_.File("secret.txt"),
                         [](const std::string& path) { return SaveTwoLines(path, "unsaved"); });
    ::umask(oldMask);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadAll(victim), "not to be touched");
    for (const std::string& made : {copy, copy + kCopyMarkerSuffix}) {
        struct stat st {};
        ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << made;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << made;
    }
    EXPECT_EQ(ReadAll(copy), "unsaved\r\nsecond");
}

// A settings directory that cannot take the copy (it cannot be made, or its
// file system is full): the copy goes to the temporary directory, private
// there too, and standard error says where; with neither, that none was kept.
TEST_F(MarkedCopyTest, ACopyTheSettingsDirectoryCannotTakeGoesToTheTemporaryDirectory) {
    const std::string original = files_.File("notes.txt");
    const auto save = [](const std::string& path) { return SaveTwoLines(path, "unsaved"); };
    WriteAll(files_.File("plain"), "a file, not a directory");
    ::setenv("SCRIVO_HOME", files_.File("plain/scrivo").c_str(), 1);
    testing::internal::CaptureStderr();
    const std::string copy = KeepRecoveryCopy(original, save);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(copy.rfind(temp_.Path() + "/" + kRecoveryCopyPrefix, 0), 0u) << copy;
    EXPECT_EQ(said, "scrivo: the unsaved text of " + original + " is kept in " + copy + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(FindRecoveryCopies().size(), 1u);
    EXPECT_EQ(FindRecoveryCopies()[0].original, original);
    RemoveRecoveryCopy(FindRecoveryCopies()[0]);

    ::setenv("TMPDIR", files_.File("plain/tmp").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KeepRecoveryCopy(original, save), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "scrivo: the unsaved text of " + original + " could not be kept\n");
    ::setenv("TMPDIR", temp_.Path().c_str(), 1);
    ::setenv("SCRIVO_HOME", settings_.Path().c_str(), 1);

    // A full settings directory: a small file system of its own, filled up,
    // in a child with a mount namespace of its own.
    constexpr int kNoMount = 77;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", settings_.Path().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            ::_exit(kNoMount);
        }
        WriteAll(settings_.File("filler"), std::string(1 << 20, 'f'));
        const bool inTemp = KeepRecoveryCopy(original, save).rfind(temp_.Path() + "/", 0) == 0;
        const bool nothingLeft =
            SortedNames(settings_.Path()) == std::vector<std::string>{"filler"};
        ::_exit(inTemp && nothingLeft ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) {
        GTEST_SKIP() << "no small file system could be mounted; the full settings directory "
                        "was not tried";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<RecoveryCopyInfo> found = FindRecoveryCopies();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ReadAll(found[0].copy), "unsaved\r\nsecond");
}

// RECOVER.TXT and [Recover] FILE= of earlier releases: still found, as a
// copy of the present kind, offered until dealt with; a link at that name
// is no copy.
TEST_F(MarkedCopyTest, TheCopyOfEarlierReleasesIsStillFound) {
    const std::string original = files_.File("old.txt");
    WriteAll(RecoveryFilePath(), "text kept by an earlier release\r\n");
    WriteAll(SettingsFilePath(), "[Flags]\nSIZ=1\n[Recover]\nFILE=" + original + "\n");
    for (int start = 0; start < 2; ++start) {
        const std::vector<RecoveryCopyInfo> found = FindRecoveryCopies();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].original, original);
        EXPECT_EQ(ReadAll(found[0].copy), "text kept by an earlier release\r\n");
    }
    EXPECT_EQ(ReadAll(SettingsFilePath()), "[Flags]\nSIZ=1\n");
    RemoveRecoveryCopy(FindRecoveryCopies()[0]);
    EXPECT_EQ(settings_.Names(), std::vector<std::string>{kSettingsFileName});

    ASSERT_EQ(::symlink(files_.File("elsewhere").c_str(), RecoveryFilePath().c_str()), 0);
    WriteAll(files_.File("elsewhere"), "someone else's");
    WriteAll(SettingsFilePath(), "[Recover]\nFILE=" + original + "\n");
    EXPECT_TRUE(FindRecoveryCopies().empty());
}

}  // namespace
