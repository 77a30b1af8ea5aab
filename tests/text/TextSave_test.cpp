// SaveText: round trips, ranges, and that a failing save keeps the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "TextFileTestSupport.h"
#include "support/HermeticHome.h"
#include "text/TextFile.h"

namespace {

using textfile_test::LinesOf;
using textfile_test::MixedText;
using textfile_test::ReadFile;
using textfile_test::RunInChild;
using textfile_test::StoreOf;
using textfile_test::TempDir;
using textfile_test::WriteFile;

// How a save of the whole store (or of range) into path ended.
FileOutcome SaveOutcome(const std::string& path, const LineStore* store,
                        const TextRange* range = nullptr) {
    // SaveText's return value is dropped here, so callers must judge the result by Ok() and status
    // of the returned outcome. The line end is fixed to CrLf; tests that need LF call SaveText
    // directly.
    FileOutcome outcome;
    SaveText(path.c_str(), store, range, LineEnd::CrLf, &outcome);
    return outcome;
}

TEST(SaveText, RoundTrips) {
    struct Case {
        std::string in;
        std::string out;  // what saving the loaded lines writes
    };
    // Lone CR, lone LF and CR LF each end a line on load, and the save writes CR LF between lines
    // but nothing after the last one. So "a\n\rb" holds two line ends with an empty line between
    // them and comes back as "a\r\n\r\nb", while "a\r\nb" gains no final line end.
    const std::vector<Case> cases = {
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\rc", "a\r\nb\r\nc"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"tab\there\x1a\xff\r\n", "tab\there\x1a\xff\r\n"},
    };
    TempDir dir;
    const std::string in = dir.File("in");
    const std::string out = dir.File("out");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        WriteFile(in, c.in);
        std::unique_ptr<LineStore> store;
        int32_t longest = 0;
        ASSERT_TRUE(LoadText(in.c_str(), store, longest));
        const FileOutcome saved = SaveOutcome(out, store.get());
        ASSERT_TRUE(saved.Ok());
        // Status alone does not prove success: NothingToSave expects the same kLoadOk together
        // with a false Ok().
        EXPECT_EQ(saved.status, kLoadOk);
        EXPECT_EQ(ReadFile(out), c.out);
    }
}

TEST(SaveText, LargeGeneratedTextRoundTripsByteForByte) {
    TempDir dir;
    std::string bytes = MixedText(400000, 11, 400);
    // Only CR LF line ends come back unchanged.
    std::string crlf;
    // The generated text is first rebuilt with CR LF after each line, because other line ends
    // would be rewritten and a byte comparison would fail.
    for (const auto& line : textfile_test::ReferenceLines(bytes)) {
        crlf += line + "\r\n";
    }
    WriteFile(dir.File("in"), crlf);
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    ASSERT_TRUE(LoadText(dir.File("in").c_str(), store, longest));
    // The save goes over the very file the store was loaded from, while the store is still in use.
    ASSERT_TRUE(SaveText(dir.File("in").c_str(), store.get(), nullptr));
    EXPECT_EQ(ReadFile(dir.File("in")), crlf);
}

TEST(SaveText, Ranges) {
    struct Case {
        TextRange range;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 4}, "bcd"},               // within one line: no line end
        {{1, 1, 2, 2}, ""},                  // empty range: an empty file
        {{0, 2, 1, 0}, "ne\r\nabcdef\r\n"},  // ends at column 0: ends with CR LF
        {{0, 3, 0, 2}, "one\r\nabcdef\r\n\r\nxy"},
        {{2, 3, 0, 1}, "\r\nx"},  // starts on an empty line
        {{1, 3, 6, 3}, "\r\n\r\nxyz"},
        {{0, 9, 0, 99}, "one\r\nabcdef\r\n\r\nxyz"},  // a stale range stays inside the document
    };
    const auto store = StoreOf({"one", "abcdef", "", "xyz"});
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // All cases save to the same name, so the empty result written after "bcd" also shows that
        // no bytes of the earlier, longer file remain. With no line end passed, SaveText uses CR
        // LF.
        ASSERT_TRUE(SaveText(dir.File("r").c_str(), store.get(), &c.range));
        EXPECT_EQ(ReadFile(dir.File("r")), c.bytes);
    }
}

TEST(SaveText, LfBetweenLinesWhenAsked) {
    const auto store = StoreOf({"one", "", "xyz"});
    TempDir dir;
    ASSERT_TRUE(SaveText(dir.File("w").c_str(), store.get(), nullptr, LineEnd::Lf));
    EXPECT_EQ(ReadFile(dir.File("w")), "one\n\nxyz");
    const TextRange range{0, 2, 1, 1};
    ASSERT_TRUE(SaveText(dir.File("r").c_str(), store.get(), &range, LineEnd::Lf));
    EXPECT_EQ(ReadFile(dir.File("r")), "ne\n\nx");
}

TEST(SaveText, NothingToSave) {
    TempDir dir;
    const FileOutcome none = SaveOutcome(dir.File("n"), nullptr);
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(none.status, kLoadOk);
    // A store without lines is refused, unlike the empty file in RoundTrips, which loads into a
    // store that saves successfully as an empty file.
    auto empty = LineStore::Create(4, 4);
    const FileOutcome noLines = SaveOutcome(dir.File("n"), empty.get());
    EXPECT_FALSE(noLines.Ok());
    EXPECT_EQ(noLines.status, kLoadOk);
    const auto store = StoreOf({"abc", "def"});
    // The first range ends on a line before its start, the second on the same line at a smaller
    // column. Both are refused, whereas a range with equal start and end writes an empty file.
    for (const TextRange backwards : {TextRange{1, 0, 0, 0}, TextRange{0, 0, 2, 1}}) {
        const FileOutcome nothing = SaveOutcome(dir.File("n"), store.get(), &backwards);
        EXPECT_FALSE(nothing.Ok());
        EXPECT_EQ(nothing.status, kLoadOk);
    }
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SaveText, KeepsPermissionsAndSymlinks) {
    TempDir dir;
    const std::string real = dir.File("real.sh");
    WriteFile(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0751), 0);
    // The link target is relative, so it must be resolved from the directory holding the link, not
    // from the working directory.
    ASSERT_EQ(::symlink("real.sh", dir.File("link").c_str()), 0);
    const auto store = StoreOf({"#!/bin/sh", "new"});
    ASSERT_TRUE(SaveText(dir.File("link").c_str(), store.get(), nullptr));
    struct stat st {};
    // lstat looks at the link itself, which shows that the save did not replace it with a plain
    // file; the stat below follows paths to the real file.
    ASSERT_EQ(::lstat(dir.File("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(ReadFile(real), "#!/bin/sh\r\nnew");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "real.sh"}));
}

TEST(SaveText, KeepsTheOwnerWhereItMay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged user may give a file to another owner";
    }
    TempDir dir;
    const std::string path = dir.File("theirs.txt");
    WriteFile(path, "old");
    // The id has to differ from root's 0, or a new file left with the saving user's ownership
    // would pass unnoticed.
    constexpr uid_t kOther = 65534;
    ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
    ASSERT_TRUE(SaveText(path.c_str(), StoreOf({"new"}).get(), nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, kOther);
}

TEST(SaveText, DanglingSymlinkCreatesItsTarget) {
    TempDir dir;
    ASSERT_EQ(::symlink("made.txt", dir.File("link").c_str()), 0);
    const auto store = StoreOf({"a"});
    ASSERT_TRUE(SaveText(dir.File("link").c_str(), store.get(), nullptr));
    // The target is read by its own name, since reading through the link would also succeed if the
    // link had been replaced by a plain file.
    EXPECT_EQ(ReadFile(dir.File("made.txt")), "a");
}

// A write that hits the file-size limit fails with status 2 and leaves the old
// file as it was, with no temporary file behind.
TEST(SaveText, FailingWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("doc.txt");
    const std::string old = "the old text\r\n";
    WriteFile(path, old);
    // 2000 lines of 100 bytes plus 1999 line ends of 2 bytes make 203998 bytes, well past the
    // 65536 byte limit set below.
    const auto store = StoreOf(std::vector<std::string>(2000, std::string(100, 'n')));
    constexpr rlim_t kLimit = 64 * 1024;
    // The limit and the signal setting last for the rest of a process, and an unprivileged process
    // cannot raise a hard limit again, so they are confined to a child.
    const int rc = RunInChild(
        [&] {
            // By default SIGXFSZ kills the process. Once it is ignored, the write past the limit
            // returns an error that SaveText can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 90;
            }
            const FileOutcome saved = SaveOutcome(path, store.get());
            return saved.Ok() ? 91 : saved.status;
        },
        false);
    EXPECT_EQ(rc, kLoadWriteFailed);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"doc.txt"});
}

// Where the directory refuses the temporary file or the rename, a file the
// user may write is written in place: a writable file in a directory the
// user may not write, and another user's file in a sticky directory (where a
// text backup made before must stay a copy of the old text). A write that
// fails on that path reports status 2. Run as an unprivileged user.
class SaveInPlace : public ::testing::Test {
protected:
    // This exit code must differ from the codes the test bodies return, or a real failure would be
    // taken for a reason to skip.
    static constexpr int kUnreachable = 77;

    // A directory sub with mode dirMode holding doc.txt ("old", mode 0666,
    // owned by the test's user); fn runs in a child as the other user.
    int Run(mode_t dirMode, const std::function<int()>& fn) {
        sub_ = dir_.File("sub");
        path_ = sub_ + "/doc.txt";
        if (::mkdir(sub_.c_str(), 0755) != 0) {
            return -2;
        }
        WriteFile(path_, "old");
        // The file is written before the directory loses its write permission, because an
        // unprivileged owner could not create it afterwards. chmod sets the modes exactly, free of
        // the umask, and the outer directory is opened so that the other user can pass through it.
        if (::chmod(path_.c_str(), 0666) != 0 || ::chmod(sub_.c_str(), dirMode) != 0 ||
            ::chmod(dir_.Path().c_str(), 0755) != 0) {
            return -2;
        }
        // The access check runs inside the child because the answer depends on its user: a parent
        // directory closed to that user makes the test skip instead of fail.
        return RunInChild([&] { return ::access(sub_.c_str(), X_OK) != 0 ? kUnreachable : fn(); },
                          true);
    }

    TempDir dir_;
    std::string sub_;
    std::string path_;
};

TEST_F(SaveInPlace, WritableFileInAReadOnlyDirectory) {
    const auto store = StoreOf({"new", "text"});
    const int rc = Run(0555, [&] {
        // path_ is read when the child runs, after Run has filled it in. A copy taken before the
        // call to Run would still be empty.
        const FileOutcome saved = SaveOutcome(path_, store.get());
        // Adding 90 keeps a failed save with status 0 apart from success and shows the status in
        // the exit code, for example 92 for status 2.
        return saved.Ok() ? 0 : 90 + saved.status;
    });
    if (rc == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(path_), "new\r\ntext");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    ::chmod(sub_.c_str(), 0755);
    EXPECT_EQ(std::filesystem::directory_iterator(sub_)->path().filename(), "doc.txt");
}

TEST_F(SaveInPlace, AnotherUsersFileInAStickyDirectoryKeepsItsBackup) {
    const auto store = StoreOf({"new"});
    // In a sticky directory with mode 01777 the child may create a temporary file but may not
    // rename it over a file it does not own, so the refusal comes later than with mode 0555.
    const int rc = Run(01777, [&] {
        if (!MakeBackup(path_.c_str(), false)) {
            return 80;
        }
        const FileOutcome saved = SaveOutcome(path_, store.get());
        return saved.Ok() ? 0 : 90 + saved.status;
    });
    if (rc == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(path_), "new");
    // If the backup shared its data with doc.txt, as a hard link does, writing in place would
    // change both and this would read "new".
    EXPECT_EQ(ReadFile(sub_ + "/doc.~tx"), "old");
}

TEST_F(SaveInPlace, AFailedWriteReportsStatus2) {
    const auto store = StoreOf(std::vector<std::string>(2000, std::string(100, 'n')));
    constexpr rlim_t kLimit = 64 * 1024;
    // With mode 0555 no temporary file can be created, so the limit strikes while doc.txt itself
    // is being written. The test checks the status alone and makes no promise about the file's
    // contents afterwards.
    const int rc = Run(0555, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 70;
        }
        const FileOutcome saved = SaveOutcome(path_, store.get());
        return saved.Ok() ? 71 : saved.status;
    });
    if (rc == kUnreachable) {
        GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged user";
    }
    EXPECT_EQ(rc, kLoadWriteFailed);
}

TEST(SaveText, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.File("ro.txt");
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Renaming over a file needs write permission on the directory, not on the file. With mode
    // 0777 a replacement would succeed, so the refusal has to come from the file's own mode.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const auto store = StoreOf({"new"});
    const int rc = RunInChild(
        [&] {
            const FileOutcome saved = SaveOutcome(path, store.get());
            return saved.Ok() ? 91 : saved.status;
        },
        true);
    EXPECT_EQ(rc, kLoadCannotOpen);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ro.txt"});
}

TEST(SaveText, LongFileName) {
    TempDir dir;
    // The name is 254 bytes long, one short of the usual limit of 255, so a temporary name built
    // by adding a longer suffix to it would be refused.
    const std::string path = dir.File(std::string(250, 'n') + ".txt");
    const auto store = StoreOf({"a", "b"});
    ASSERT_TRUE(SaveText(path.c_str(), store.get(), nullptr));
    EXPECT_EQ(ReadFile(path), "a\r\nb");
}

TEST(SaveText, TargetThatCannotBeCreated) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    const auto store = StoreOf({"new"});
    // The first name lies in a directory that does not exist; the second is itself an existing
    // directory.
    for (const char* name : {"none/doc.txt", "sub"}) {
        const FileOutcome saved = SaveOutcome(dir.File(name), store.get());
        EXPECT_FALSE(saved.Ok()) << name;
        EXPECT_EQ(saved.status, kLoadCannotOpen) << name;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"});
}

}  // namespace
