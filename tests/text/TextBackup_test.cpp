// MakeBackup, BackupName and CopyFileBytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include "TextFileTestSupport.h"
#include "text/TextFile.h"

namespace {

using textfile_test::ReadFile;
using textfile_test::RunInChild;
using textfile_test::StoreOf;
using textfile_test::TempDir;
using textfile_test::WriteFile;

// Backup names are checked against a table, then backups and plain copies are made in temporary
// directories and compared by content, mode, time and inode. MakeBackup derives the target with
// BackupName and takes a flag for hex mode; CopyFileBytes is also called directly for its
// refusals. Cases that need other rights or might block run in a child process, which reports
// through its exit code.
TEST(BackupName, Table) {
    // The last dot of the final path component starts the extension, of which two characters are
    // kept after "~": "notes.markdown" gives "notes.~ma". A dot in a directory name does not
    // count, and a name without an extension gets ".~".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"README.TXT", "README.~TX"},
        {"A.C", "A.~C"},
        {"name.", "name.~"},
        {"FILE", "FILE.~"},
        {"/dir.x/FILE", "/dir.x/FILE.~"},
        {"/d/archive.tar.gz", "/d/archive.tar.~gz"},
        {"notes.markdown", "notes.~ma"},
        {"/home/u/.profile",
         "/home/u/.profile.~"},  // a leading dot hides a file, it is no extension
        {".config.old", ".config.~ol"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(BackupName(in.c_str()), out) << in;
    }
}

TEST(MakeBackup, TextModeKeepsTheOldTextUnderTheBackupName) {
    TempDir dir;
    const std::string file = dir.File("A.C");
    WriteFile(file, "old\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0740), 0);
    // An earlier backup already has the name and must be replaced, not block the new one.
    WriteFile(dir.File("A.~C"), "older");
    ASSERT_TRUE(MakeBackup(file.c_str(), false));
    EXPECT_EQ(ReadFile(dir.File("A.~C")), "old\r\n");
    const auto store = StoreOf({"new"});
    ASSERT_TRUE(SaveText(file.c_str(), store.get(), nullptr));
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(ReadFile(dir.File("A.~C")), "old\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permission and special bits to
    // compare with 0740.
    EXPECT_EQ(st.st_mode & 07777, 0740u);  // saving after a backup keeps the mode
}

TEST(MakeBackup, HexModeCopiesWithTheOriginalTime) {
    TempDir dir;
    const std::string file = dir.File("data.bin");
    std::string bytes;
    // The odd 5 bytes past 3 MiB make the size no multiple of a usual buffer size, so a copy in
    // pieces has to handle a short last one.
    for (int i = 0; i < 3 * 1024 * 1024 + 5; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    WriteFile(file, bytes);
    // The first entry is the access time and the second the modification time, which the backup
    // must carry down to its 500 nanoseconds. They are set after the write, as writing would
    // update the modification time.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    ASSERT_TRUE(MakeBackup(file.c_str(), true));
    EXPECT_EQ(ReadFile(dir.File("data.~bi")), bytes);
    EXPECT_EQ(ReadFile(file), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("data.~bi").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
}

TEST(MakeBackup, ReadOnlyOrMissingFileGetsNone) {
    TempDir dir;
    const std::string file = dir.File("ro.txt");
    WriteFile(file, "keep");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Anyone may create files in the directory, so a refusal cannot come from there; it has to
    // come from the file's own 0444 mode.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    for (bool hex : {false, true}) {
        const int rc = RunInChild([&] { return MakeBackup(file.c_str(), hex) ? 1 : 0; }, true);
        EXPECT_EQ(rc, 0) << "hex " << hex;
    }
    // The listing also shows that a refused backup leaves no partial or temporary file behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ro.txt"});
    EXPECT_EQ(ReadFile(file), "keep");
    EXPECT_FALSE(MakeBackup(dir.File("missing").c_str(), false));
}

TEST(MakeBackup, SymlinkGetsACopyAndStaysALink) {
    TempDir dir;
    WriteFile(dir.File("real.txt"), "content");
    // A relative target is resolved from the link's own directory, so this points to real.txt
    // beside it.
    ASSERT_EQ(::symlink("real.txt", dir.File("link.txt").c_str()), 0);
    ASSERT_TRUE(MakeBackup(dir.File("link.txt").c_str(), false));
    // The name comes from the link, the bytes from the file it points to.
    EXPECT_EQ(ReadFile(dir.File("link.~tx")), "content");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file even if the
    // link were intact.
    ASSERT_EQ(::lstat(dir.File("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(CopyFileBytes, RefusesToCopyAFileOntoItself) {
    TempDir dir;
    WriteFile(dir.File("f"), "bytes");
    ASSERT_EQ(::symlink("f", dir.File("s").c_str()), 0);
    EXPECT_FALSE(CopyFileBytes(dir.File("f").c_str(), dir.File("f").c_str(), false));
    // These are other spellings of the same file, by "./" and by symlink, so comparing path
    // strings would not find them. The refusal must also come before the target is opened for
    // truncation, or the source would be emptied.
    EXPECT_FALSE(CopyFileBytes(dir.File("f").c_str(), (dir.Path() + "/./f").c_str(), false));
    EXPECT_FALSE(CopyFileBytes(dir.File("f").c_str(), dir.File("s").c_str(), false));
    EXPECT_EQ(ReadFile(dir.File("f")), "bytes");
    EXPECT_FALSE(CopyFileBytes(dir.File("missing").c_str(), dir.File("h").c_str(), false));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    // If opening the pipe blocked, the alarm would end the child after 10 seconds instead of
    // leaving the test run hanging.
    const int rc = RunInChild(
        [&] {
            ::alarm(10);
            return CopyFileBytes(dir.File("pipe").c_str(), dir.File("h").c_str(), false) ? 1 : 0;
        },
        false);
    EXPECT_EQ(rc, 0) << "a pipe is refused without waiting for a writer";
    EXPECT_FALSE(CopyFileBytes(dir.File("f").c_str(), dir.File("no/h").c_str(), false));
}

// A backup left as a hard link of the file (as older versions made them)
// must become a copy of its own when a backup is made, or a save that writes
// the file in place changes the only backup too.
TEST(CopyFileBytes, AHardLinkedBackupBecomesACopy) {
    TempDir dir;
    const std::string file = dir.File("data.bin");
    WriteFile(file, "original");
    ASSERT_EQ(::link(file.c_str(), dir.File("data.~bi").c_str()), 0);
    struct stat a {};
    struct stat b {};
    ASSERT_EQ(::stat(file.c_str(), &a), 0);
    ASSERT_TRUE(MakeBackup(file.c_str(), false));
    ASSERT_EQ(::stat(dir.File("data.~bi").c_str(), &b), 0);
    // Inode a was read before the backup, when both names shared it. A different number now means
    // that the backup name was given a new file.
    EXPECT_NE(a.st_ino, b.st_ino);
    // Writing the file in place, as a hex save does, leaves the backup alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // One byte is changed at offset 0 without truncating or replacing the file. With a shared
    // inode the backup would read "Xriginal" too.
    ASSERT_EQ(::pwrite(fd, "X", 1, 0), 1);
    ASSERT_EQ(::close(fd), 0);
    EXPECT_EQ(ReadFile(file), "Xriginal");
    EXPECT_EQ(ReadFile(dir.File("data.~bi")), "original");
}

TEST(CopyFileBytes, ReplacesTheTargetAndKeepsTheMode) {
    TempDir dir;
    // The explicit length keeps the zero byte and the "b"; built from the literal alone, the
    // string would end after "a".
    WriteFile(dir.File("f"), std::string("a\0b", 3));
    ASSERT_EQ(::chmod(dir.File("f").c_str(), 0604), 0);
    // The old target is longer than the source, so bytes left over from it would show in the
    // comparison.
    WriteFile(dir.File("t"), "a much longer old target");
    ASSERT_TRUE(CopyFileBytes(dir.File("f").c_str(), dir.File("t").c_str(), false));
    EXPECT_EQ(ReadFile(dir.File("t")), std::string("a\0b", 3));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
