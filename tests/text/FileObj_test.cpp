// FileObj: status codes of the first failure, reads, writes, seeks, size.
#include "text/FileObj.h"

#include <gtest/gtest.h>

#include "TextFileTestSupport.h"

namespace {

using textfile_test::ReadFile;
using textfile_test::TempDir;
using textfile_test::WriteFile;

TEST(FileObj, OpenFailures) {
    TempDir dir;
    FileObj missing(dir.File("missing").c_str(), kFileRead, false);
    EXPECT_EQ(missing.Status(), kFileOpenFailed);
    EXPECT_EQ(missing.Handle(), -1);
    FileObj noDir(dir.File("none/new").c_str(), kFileWrite, true);
    EXPECT_EQ(noDir.Status(), kFileCreateFailed);
    FileObj notCreated(dir.File("new").c_str(), kFileWrite, false);
    EXPECT_EQ(notCreated.Status(), kFileOpenFailed);
}

TEST(FileObj, WriteReadSeekSize) {
    TempDir dir;
    const std::string path = dir.File("f");
    WriteFile(path, "old content that is longer");
    {
        FileObj out(path.c_str(), kFileWrite, true);  // truncates
        ASSERT_EQ(out.Status(), kFileOk);
        EXPECT_EQ(out.Write("hello world", 11), 11);
        EXPECT_EQ(out.Size(), 11);
        EXPECT_EQ(out.Tell(), 11);  // Size keeps the position
    }
    EXPECT_EQ(ReadFile(path), "hello world");
    FileObj in(path.c_str(), kFileRead, false);
    ASSERT_EQ(in.Status(), kFileOk);
    EXPECT_EQ(in.Seek(6, kSeekSet), 6);
    EXPECT_EQ(in.Position(), 6);
    char buf[16] = {};
    EXPECT_EQ(in.Read(buf, sizeof buf), 5u);  // short only at the end
    EXPECT_EQ(in.LastRead(), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(in.Seek(-2, kSeekEnd), 9);
    EXPECT_EQ(in.Seek(1, kSeekCur), 10);
    EXPECT_EQ(in.Status(), kFileOk);
}

// Reading opens never wait for a pipe's writer, and reading a regular file
// is unchanged by that: a large file still comes back whole in one call.
TEST(FileObj, ReadOpensDoNotWaitAndRegularFilesReadWhole) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int rc = textfile_test::RunInChild(
        [&] {
            ::alarm(10);
            FileObj pipe(fifo.c_str(), kFileRead, false);
            char c = 0;
            // No writer: the open succeeds at once and the pipe reads as ended.
            return pipe.Status() == kFileOk && pipe.Read(&c, 1) == 0 ? 0 : 1;
        },
        false);
    EXPECT_EQ(rc, 0) << "opening a pipe waited";
    const std::string path = dir.File("big");
    std::string bytes(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 13 + (i >> 12));
    }
    WriteFile(path, bytes);
    FileObj in(path.c_str(), kFileRead, false);
    ASSERT_EQ(in.Status(), kFileOk);
    std::string back(bytes.size() + 10, '\0');
    EXPECT_EQ(in.Read(back.data(), back.size()), bytes.size());
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(in.Status(), kFileOk);
}

TEST(FileObj, FirstFailureSticks) {
    TempDir dir;
    const std::string path = dir.File("f");
    WriteFile(path, "abc");
    FileObj in(path.c_str(), kFileRead, false);
    EXPECT_EQ(in.Write("x", 1), -1);
    EXPECT_EQ(in.Status(), kFileWriteFailed);
    EXPECT_EQ(in.Seek(-10, kSeekSet), -1);
    EXPECT_EQ(in.Position(), -1);
    EXPECT_EQ(in.Status(), kFileWriteFailed);  // not overwritten by the later failure

    FileObj out(path.c_str(), kFileWrite, false);
    char buf[4];
    EXPECT_EQ(out.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(out.Status(), kFileReadFailed);
    FileObj bad(path.c_str(), kFileRead, false);
    EXPECT_EQ(bad.Seek(-1, kSeekCur), -1);
    EXPECT_EQ(bad.Status(), kFileSeekFailed);
}

}  // namespace
