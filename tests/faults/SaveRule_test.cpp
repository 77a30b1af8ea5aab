// The save rule on every path that writes a user's file: text save, text
// block save, hex Save As, hex Block Save As, the settings file. Each path
// meets a full file system (a file-size limit), a read-only and a sticky
// directory, hard links, another owner, extended attributes and a chain of
// symbolic links; after each the file holds the old bytes or the new bytes,
// keeps what it was (owner, group, mode, links, attributes), the caller is
// told, and nothing is left behind.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hex/HexDoc.h"
#include "platform/AtomicFile.h"
#include "platform/KeptCopy.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kUnreachable = 77;
constexpr rlim_t kSaveSizeLimit = 8192;

std::unique_ptr<LineStore> StoreOfLines(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(static_cast<int32_t>(lines.size()) + 1, 16);
    for (const std::string& text : lines) {
        Line line = nullptr;
        MakeLine(text.data(), text.size(), &line);
        store->Append(line);
    }
    return store;
}

// One way of writing a file. Content makes new bytes of about the given
// size; Prepare (run by the test itself, never under a size limit) makes
// what the write reads in scratch; Write puts the bytes under target and
// says whether it reported success.
struct WritePath {
    const char* name;
    std::function<std::string(size_t bytes)> content;
    std::function<void(const std::string& scratch, const std::string& bytes)> prepare;
    std::function<bool(const std::string& target, const std::string& scratch,
                       const std::string& bytes)>
        write;
};

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    lines.push_back(text.substr(at));
    return lines;
}

void NoSource(const std::string&, const std::string&) {}

std::vector<std::string> TextLines(size_t bytes) {
    std::vector<std::string> lines;
    for (size_t used = 0; used < bytes; used += 42) {
        lines.push_back("line " + std::to_string(lines.size()) + std::string(30, 'n'));
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? "\r\n" : "") + lines[i];
    }
    return text;
}

const std::vector<WritePath>& Paths() {
    static const std::vector<WritePath> paths = {
        {"text save", [](size_t n) { return Joined(TextLines(n)); }, NoSource,
         [](const std::string& target, const std::string&, const std::string& bytes) {
             auto store = StoreOfLines(SplitCrLf(bytes));
             return SaveText(target.c_str(), store.get(), nullptr);
         }},
        {"text block save", [](size_t n) { return Joined(TextLines(n)).substr(3); }, NoSource,
         [](const std::string& target, const std::string&, const std::string& bytes) {
             auto lines = SplitCrLf("abc" + bytes);
             lines.push_back("after");
             auto store = StoreOfLines(lines);
             const auto last = static_cast<int32_t>(lines.size() - 2);
             const TextRange range{0, last, 3, static_cast<int32_t>(lines[last].size())};
             return SaveText(target.c_str(), store.get(), &range);
         }},
        {"hex save as", [](size_t n) { return std::string(n, 'h'); },
         [](const std::string& scratch, const std::string& bytes) {
             WriteAll(scratch + "/source.bin", bytes);
         },
         [](const std::string& target, const std::string& scratch, const std::string&) {
             const std::string source = scratch + "/source.bin";
             HexDoc doc;
             return doc.Open(source.c_str()) == HexOpenResult::Ok &&
                    doc.CopyFile(source.c_str(), target.c_str());
         }},
        {"hex block save as", [](size_t n) { return "X" + std::string(n - 1, 'b'); },
         [](const std::string& scratch, const std::string& bytes) {
             WriteAll(scratch + "/source.bin", "head" + std::string(bytes.size(), 'b') + "tail");
         },
         [](const std::string& target, const std::string& scratch, const std::string& bytes) {
             const std::string source = scratch + "/source.bin";
             HexDoc doc;
             if (doc.Open(source.c_str()) != HexOpenResult::Ok ||
                 doc.SetByte(4, 'X') != SetByteResult::Done) {
                 return false;
             }
             const ByteRange range{4, static_cast<int32_t>(4 + bytes.size())};
             return doc.CopyFile(source.c_str(), target.c_str(), range);
         }},
        {"settings file",
         [](size_t n) {
             std::string text = "[Filter]\n";
             for (int i = 0; text.size() < n; ++i) {
                 text += "FLT" + std::to_string(i) + "=" + std::string(40, 'f') + "\n";
             }
             return text;
         },
         NoSource,
         [](const std::string& target, const std::string&, const std::string& bytes) {
             ProfileFile file;
             file.Parse(bytes);
             file.SetPath(target);
             return file.Save() == 0;
         }},
    };
    return paths;
}

struct Meta {
    ino_t inode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
};

Meta MetaOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_nlink};
}

// Runs fn in a child; with asUser a child of root first becomes nobody (and
// drops root's groups), so that permissions apply to it; with sizeLimit its
// files may not grow beyond kSaveSizeLimit bytes (a write past it fails with
// EFBIG, as on a full disk). fn's result, or -1 when the child died.
int InChild(bool asUser, bool sizeLimit, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        if (sizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kSaveSizeLimit, kSaveSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class SaveRule : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("scrivo-rule");
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        scratch_ = dir_ + "/scratch";
        ASSERT_EQ(::mkdir(scratch_.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(scratch_.c_str(), 0777), 0);
        sub_ = dir_ + "/sub";
        ASSERT_EQ(::mkdir(sub_.c_str(), 0755), 0);
    }
    void TearDown() override {
        ::chmod(sub_.c_str(), 0755);
        std::filesystem::remove_all(dir_);
    }

    // The names in sub, and the kept copies of the settings directory: after
    // any save, only what the test made.
    std::vector<std::string> SubNames() const { return SortedNames(sub_); }
    static size_t KeptCopies() {
        const char* home = std::getenv("SCRIVO_HOME");
        size_t count = 0;
        for (const auto& e : std::filesystem::directory_iterator(home)) {
            count += e.path().filename().string().rfind(kKeptCopyPrefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    std::string dir_;
    std::string scratch_;
    std::string sub_;
};

constexpr const char* kOld = "the old bytes\r\n";

// A full file system (the size limit) while replacing by rename and while
// writing in place (a file with a second link): the old bytes stay, the
// failure is reported, nothing is left behind.
TEST_F(SaveRule, FullFileSystemKeepsTheOldBytes) {
    for (const bool linked : {false, true}) {
        for (const WritePath& path : Paths()) {
            const std::string target = sub_ + "/doc";
            WriteAll(target, kOld);
            if (linked) {
                ASSERT_EQ(::link(target.c_str(), (sub_ + "/other").c_str()), 0);
            }
            const Meta before = MetaOf(target);
            const std::string bytes = path.content(3 * kSaveSizeLimit);
            const int rc =
                InChild(false, true, [&] { return path.write(target, scratch_, bytes) ? 1 : 0; });
            EXPECT_EQ(rc, 0) << path.name << (linked ? " (in place)" : "");
            EXPECT_TRUE(ReadAll(target) == kOld) << path.name;
            EXPECT_EQ(MetaOf(target).inode, before.inode) << path.name;
            const std::vector<std::string> expected =
                linked ? std::vector<std::string>{"doc", "other"} : std::vector<std::string>{"doc"};
            EXPECT_EQ(SubNames(), expected) << path.name;
            EXPECT_EQ(KeptCopies(), 0u) << path.name;
            std::filesystem::remove(target);
            std::filesystem::remove(sub_ + "/other");
        }
    }
}

// A file that a rename would change, or that the directory does not let us
// replace, is written in place: a read-only directory; another user's file
// in a sticky directory; a group-writable file of another owner (a rename
// would make it ours). Run as an unprivileged user.
TEST_F(SaveRule, DirectoriesAndOwnersThatRefuseARenameGetAnInPlaceWrite) {
    struct Case {
        const char* name;
        mode_t dirMode;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
    };
    const Case cases[] = {
        {"read-only directory", 0555, kNobody, kNobody, 0644},
        {"sticky directory, another user's file", 01777, 0, 0, 0666},
        {"another owner's group-writable file", 0777, 0, kNobody, 0664},
    };
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making files of another owner needs a privileged test run";
    }
    for (const Case& c : cases) {
        for (const WritePath& path : Paths()) {
            const std::string target = sub_ + "/doc";
            WriteAll(target, kOld);
            ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileGroup), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
            ASSERT_EQ(::chmod(sub_.c_str(), c.dirMode), 0);
            const Meta before = MetaOf(target);
            const std::string bytes = path.content(2000);
            path.prepare(scratch_, bytes);
            int rc = InChild(true, false, [&] {
                return ::access(sub_.c_str(), X_OK) != 0
                           ? kUnreachable
                           : (path.write(target, scratch_, bytes) ? 0 : 1);
            });
            if (rc == kUnreachable) {
                GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
            }
            EXPECT_EQ(rc, 0) << c.name << ", " << path.name;
            EXPECT_TRUE(ReadAll(target) == bytes) << c.name << ", " << path.name;
            const Meta after = MetaOf(target);
            EXPECT_EQ(after.inode, before.inode) << c.name << ", " << path.name;
            EXPECT_EQ(after.uid, before.uid) << c.name << ", " << path.name;
            EXPECT_EQ(after.gid, before.gid) << c.name << ", " << path.name;
            EXPECT_EQ(after.mode, before.mode) << c.name << ", " << path.name;
            // The same under a full file system: refused before a byte is
            // written, so the old bytes stay.
            WriteAll(target, kOld);
            const std::string large = path.content(3 * kSaveSizeLimit);
            path.prepare(scratch_, large);
            rc = InChild(true, true, [&] { return path.write(target, scratch_, large) ? 1 : 0; });
            EXPECT_EQ(rc, 0) << c.name << ", " << path.name << " under the size limit";
            EXPECT_TRUE(ReadAll(target) == kOld) << c.name << ", " << path.name;
            ::chmod(sub_.c_str(), 0755);
            EXPECT_EQ(SubNames(), std::vector<std::string>{"doc"}) << c.name << ", " << path.name;
            EXPECT_EQ(KeptCopies(), 0u) << c.name << ", " << path.name;
            std::filesystem::remove(target);
        }
    }
}

// Hard links keep sharing the new bytes; another owner's file saved by root
// keeps its owner; extended attributes and the mode survive; a chain of
// symbolic links stays and its last file gets the bytes.
TEST_F(SaveRule, WhatTheFileIsSurvivesTheSave) {
    for (const WritePath& path : Paths()) {
        const std::string bytes = path.content(3000);
        path.prepare(scratch_, bytes);
        const std::string target = sub_ + "/doc";

        WriteAll(target, kOld);
        ASSERT_EQ(::link(target.c_str(), (sub_ + "/link").c_str()), 0);
        ASSERT_TRUE(path.write(target, scratch_, bytes)) << path.name;
        EXPECT_TRUE(ReadAll(sub_ + "/link") == bytes) << path.name << ": the other link";
        EXPECT_EQ(MetaOf(target).links, 2u) << path.name;
        std::filesystem::remove(sub_ + "/link");
        std::filesystem::remove(target);

        WriteAll(target, kOld);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
        }
        const bool attributes = ::setxattr(target.c_str(), "user.scrivo", "kept", 4, 0) == 0;
        const Meta before = MetaOf(target);
        ASSERT_TRUE(path.write(target, scratch_, bytes)) << path.name;
        const Meta after = MetaOf(target);
        EXPECT_TRUE(ReadAll(target) == bytes) << path.name;
        EXPECT_EQ(after.mode, 0640u) << path.name;
        EXPECT_EQ(after.uid, before.uid) << path.name;
        EXPECT_EQ(after.gid, before.gid) << path.name;
        if (attributes) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(target.c_str(), "user.scrivo", value, sizeof value), 4)
                << path.name;
            EXPECT_STREQ(value, "kept") << path.name;
        }
        std::filesystem::remove(target);

        WriteAll(sub_ + "/real", kOld);
        ASSERT_EQ(::symlink("real", (sub_ + "/middle").c_str()), 0);
        ASSERT_EQ(::symlink((sub_ + "/middle").c_str(), target.c_str()), 0);
        ASSERT_TRUE(path.write(target, scratch_, bytes)) << path.name;
        EXPECT_TRUE(ReadAll(sub_ + "/real") == bytes) << path.name;
        EXPECT_TRUE(std::filesystem::is_symlink(target)) << path.name;
        EXPECT_TRUE(std::filesystem::is_symlink(sub_ + "/middle")) << path.name;
        EXPECT_EQ(SubNames(), (std::vector<std::string>{"doc", "middle", "real"})) << path.name;
        for (const char* name : {"doc", "middle", "real"}) {
            std::filesystem::remove(sub_ + "/" + name);
        }
        EXPECT_EQ(KeptCopies(), 0u) << path.name;
    }
    if (::setxattr(scratch_.c_str(), "user.probe", "1", 1, 0) != 0 && errno == ENOTSUP) {
        std::printf("extended attributes are not supported here; their checks were skipped\n");
    }
}

// An in-place write that fails half way puts the old bytes back and removes
// its kept copy.
TEST_F(SaveRule, AFailedInPlaceWriteIsUndone) {
    const std::string target = sub_ + "/doc";
    const std::string old(100000, 'o');
    WriteAll(target, old);
    ASSERT_EQ(::link(target.c_str(), (sub_ + "/other").c_str()), 0);
    const std::string half(70000, 'n');
    const ReplaceResult result = ReplaceFileAtomically(target, {}, [&](int fd) {
        WriteAllBytes(fd, half.data(), half.size());
        return EIO;
    });
    EXPECT_EQ(result.failed, ReplaceStep::Write);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(KeptCopies(), 0u);
}

// Temporary files of processes that no longer run are removed by the next
// save in their directory; those of running processes and other names stay.
TEST_F(SaveRule, StaleTemporaryFilesAreRemoved) {
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string stale = ".doc" + std::string(kSaveTempMarker) + std::to_string(dead) + "-3";
    const std::string live =
        ".doc" + std::string(kSaveTempMarker) + std::to_string(::getppid()) + "-1";
    for (const std::string& name : {stale, live, std::string(".doc.scrivo-tmp-x-1")}) {
        WriteAll(sub_ + "/" + name, "junk");
    }
    EXPECT_EQ(SaveTempOwnerPid(stale.c_str()), dead);
    EXPECT_EQ(SaveTempOwnerPid("doc.scrivo-tmp-12-1"), 0) << "not hidden";
    EXPECT_EQ(SaveTempOwnerPid(".doc.scrivo-tmp-12-"), 0);
    auto store = StoreOfLines({"new"});
    ASSERT_TRUE(SaveText((sub_ + "/doc").c_str(), store.get(), nullptr));
    EXPECT_EQ(SubNames(), (std::vector<std::string>{live, ".doc.scrivo-tmp-x-1", "doc"}));
}

// A symbolic link another user planted in a sticky directory that everyone
// may write is not followed, as the kernel's rule has it for an open (which
// a save that resolves its links itself would escape): the save fails as
// an open would, and the file the link names keeps its bytes. The user's
// own link, and the directory owner's, are followed there; the settings
// file follows only the user's own. As root, who can make another owner's
// links.
TEST_F(SaveRule, ALinkPlantedInASharedStickyDirectoryIsNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making links of another owner needs a privileged test run";
    }
    struct Case {
        const char* name;
        mode_t dirMode;
        uid_t dirOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a shared sticky directory", 01777, 0, kNobody, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the directory owner's link there", 01777, kNobody, kNobody, true},
        {"another user's link in a directory that is not sticky", 0777, 0, kNobody, true},
    };
    const std::string victim = dir_ + "/victim";
    const std::string target = sub_ + "/doc";
    for (const Case& c : cases) {
        for (const WritePath& path : Paths()) {
            WriteAll(victim, kOld);
            ASSERT_EQ(::chown(sub_.c_str(), c.dirOwner, c.dirOwner), 0);
            ASSERT_EQ(::chmod(sub_.c_str(), c.dirMode), 0);
            ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
            ASSERT_EQ(::lchown(target.c_str(), c.linkOwner, c.linkOwner), 0);
            const std::string bytes = path.content(2000);
            path.prepare(scratch_, bytes);
            const bool settings = std::string(path.name) == "settings file";
            const bool followed = c.followed && !(settings && c.linkOwner != 0);
            errno = 0;
            EXPECT_EQ(path.write(target, scratch_, bytes), followed) << c.name << ", " << path.name;
            const int error = errno;
            EXPECT_TRUE(ReadAll(victim) == (followed ? bytes : std::string(kOld)))
                << c.name << ", " << path.name;
            if (!followed && std::string(path.name) == "text save") {
                FileOutcome outcome;
                auto store = StoreOfLines(SplitCrLf(bytes));
                EXPECT_FALSE(
                    SaveText(target.c_str(), store.get(), nullptr, LineEnd::CrLf, &outcome));
                EXPECT_EQ(outcome.status, kLoadCannotOpen)
                    << "the message of a file that cannot be opened";
                EXPECT_EQ(outcome.error, EACCES) << "the reason an open gives for such a link";
                EXPECT_EQ(error, EACCES) << "the reason an open gives for such a link";
            }
            EXPECT_TRUE(std::filesystem::is_symlink(target)) << c.name << ", " << path.name;
            EXPECT_EQ(SubNames(), std::vector<std::string>{"doc"}) << c.name << ", " << path.name;
            std::filesystem::remove(target);
        }
    }
    ASSERT_EQ(::chown(sub_.c_str(), 0, 0), 0);
}

// Another user who makes the temporary names a process would use first, in
// a directory both may write, stops no save: the names are random. (Numbered
// names would have been far below 1000 in this program.)
TEST_F(SaveRule, TemporaryNamesMadeInAdvanceDoNotStopASave) {
    ASSERT_EQ(::chmod(sub_.c_str(), 01777), 0);
    for (int n = 0; n <= 1000; ++n) {
        const std::string name = ".doc" + std::string(kSaveTempMarker) +
                                 std::to_string(::getpid()) + "-" + std::to_string(n);
        WriteAll(sub_ + "/" + name, "taken");
    }
    auto store = StoreOfLines({"new"});
    EXPECT_TRUE(SaveText((sub_ + "/doc").c_str(), store.get(), nullptr));
    EXPECT_EQ(ReadAll(sub_ + "/doc"), "new");
}

}  // namespace
