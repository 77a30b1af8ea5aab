// The hex document past 4 GiB, on a sparse 6 GiB file and on a block device:
// 64-bit offsets in every operation and nine-digit addresses.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HexTestFiles.h"
#include "hex/HexDoc.h"
#include "hex/HexFileLength.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kSize = 6 * kGiB;
constexpr int64_t k4GiB = 4 * kGiB;
constexpr int64_t k5GiB = 5 * kGiB;

// Bytes with content: both sides of the 4 GiB boundary, at 5 GiB, at the end.
std::vector<std::pair<int64_t, std::string>> Pieces() {
    return {{k4GiB - 8, "low-4GiB"}, {k4GiB, "high4GiB"}, {k5GiB, "MZ five"}, {kSize - 4, "end!"}};
}

class HexDocPast4GiB : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        path_ = dir_.File("six.bin");
        ASSERT_TRUE(MakeSparseFile(path_, kSize, Pieces()));
        ASSERT_EQ(doc_.Open(path_.c_str()), HexOpenResult::Ok);
    }

    FastTempDir dir_;
    std::string path_;
    HexDoc doc_;
};

TEST_F(HexDocPast4GiB, OpensWithNineDigitAddresses) {
    EXPECT_EQ(doc_.Size(), kSize);
    EXPECT_EQ(doc_.LineCount(), kSize / 16);
    EXPECT_FALSE(doc_.IsBlockDevice());
    EXPECT_EQ(doc_.Columns().digits, 9);
    struct Probe {
        int64_t offset;
        uint8_t value;
    };
    for (const Probe& p : {Probe{k4GiB - 1, 'B'}, Probe{k4GiB, 'h'}, Probe{k5GiB + 1, 'Z'},
                           Probe{kSize - 1, '!'}, Probe{k5GiB - 1, 0}}) {
        EXPECT_EQ(doc_.ReadByte(p.offset), p.value) << p.offset;
    }
    // The lines across the boundary, read as painting reads them.
    unsigned char buffer[32];
    ASSERT_TRUE(doc_.ReadLines(k4GiB / 16 - 1, 2, buffer, sizeof buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 8, 16), "low-4GiBhigh4GiB");
    char line[kDumpLineBufferSize];
    doc_.FormatDumpLine(line, k4GiB, buffer + 16, false);
    EXPECT_EQ(std::string(line),
              "100000000: 68 69 67 68 34 47 69 42-00 00 00 00 00 00 00 00  high4GiB........");
}

// The must-show case: a change at 5 GiB (and on both sides of 4 GiB) written
// in place; cmp finds exactly those bytes changed, the length is kept and
// the file stays sparse.
TEST_F(HexDocPast4GiB, AChangeAtFiveGiBIsSavedInPlace) {
    const std::string before = dir_.File("before.bin");
    ASSERT_TRUE(MakeSparseFile(before, kSize, Pieces()));
    ASSERT_EQ(doc_.SetByte(k5GiB, 'm'), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(k4GiB - 1, 'b'), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(k4GiB, 'H'), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(k5GiB + 100, 0x01), SetByteResult::Done);
    ASSERT_TRUE(doc_.SaveChanges(path_.c_str()));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(FileLength(path_), kSize);
    // cmp -l: the 1-based position, then the old and the new byte in octal.
    const std::optional<std::string> differences =
        CommandOutput("cmp -l '" + before + "' '" + path_ + "'; test $? -eq 1");
    ASSERT_TRUE(differences.has_value());
    EXPECT_EQ(*differences,
              "4294967296 102 142\n"
              "4294967297 150 110\n"
              "5368709121 115 155\n"
              "5368709221   0   1\n");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "written in place, not filled";
    EXPECT_EQ(doc_.ValueAt(k5GiB), 'm');
}

TEST_F(HexDocPast4GiB, BlocksDumpsAndCopiesPastFourGiB) {
    ASSERT_EQ(doc_.SetByte(k4GiB + 2, '*'), SetByteResult::Done);
    unsigned char block[16] = {};
    ASSERT_EQ(doc_.ReadBlock(k4GiB - 4, 8, block), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "4GiBhi*h");

    std::unique_ptr<LineStore> lines = doc_.DumpLines(k4GiB - 1, k4GiB, false);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(std::string(lines->Get(1)).substr(0, 8), "68 69 2A");

    // Block save of a range across the boundary, with the pending change.
    const std::string target = dir_.File("block.bin");
    ASSERT_TRUE(doc_.CopyFile(path_.c_str(), target.c_str(), ByteRange{k4GiB - 3, k4GiB + 5}));
    const std::vector<uint8_t> copy = ReadFileBytes(target);
    EXPECT_EQ(std::string(copy.begin(), copy.end()), "GiBhi*h4");
    // A range past the end stops at the end.
    ASSERT_TRUE(doc_.CopyFile(path_.c_str(), target.c_str(), ByteRange{kSize - 2, kSize + 10}));
    EXPECT_EQ(FileLength(target), 2);
    EXPECT_EQ(doc_.SetByte(kSize, 1), SetByteResult::OutOfRange);
}

// A block device has no file length: its size comes from the device, and
// changes are written into it in place.
TEST(HexDocBlockDevice, ALoopDeviceOpensAtItsSizeAndTakesChanges) {
    FastTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string image = dir.File("disk.img");
    ASSERT_TRUE(MakeSparseFile(image, kSize, Pieces()));
    LoopDevice device(image);
    if (device.Path().empty()) {
        GTEST_SKIP() << "no loop device can be attached here (needs root and losetup)";
    }
    HexDoc doc;
    ASSERT_EQ(doc.Open(device.Path().c_str()), HexOpenResult::Ok);
    EXPECT_TRUE(doc.IsBlockDevice());
    EXPECT_EQ(doc.Size(), kSize);
    EXPECT_EQ(doc.Columns().digits, 9);
    EXPECT_EQ(doc.ReadByte(k5GiB), 'M');
    ASSERT_EQ(doc.SetByte(k5GiB, 'W'), SetByteResult::Done);
    ASSERT_EQ(doc.SetByte(kSize - 1, '?'), SetByteResult::Done);
    ASSERT_TRUE(doc.SaveChanges(device.Path().c_str()));
    EXPECT_EQ(ReadFileBytes(image, k5GiB, 2), (std::vector<uint8_t>{'W', 'Z'}));
    EXPECT_EQ(ReadFileBytes(image, kSize - 1, 1), (std::vector<uint8_t>{'?'}));
    EXPECT_EQ(FileLength(image), kSize);
    EXPECT_TRUE(IsHexReadable(device.Path()));
}

// What the open commands may hand to hex mode: regular files and block
// devices, never a directory, a pipe (without waiting for its writer) or a
// character device.
TEST(HexDocBlockDevice, OnlyFilesAndBlockDevicesAreShown) {
    FastTempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(MakeSparseFile(dir.File("file"), 10));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_TRUE(IsHexReadable(dir.File("file")));
    for (const std::string& refused :
         {dir.File("fifo"), dir.File(""), dir.File("missing"), std::string("/dev/null")}) {
        EXPECT_FALSE(IsHexReadable(refused)) << refused;
        HexDoc doc;
        EXPECT_EQ(doc.Open(refused.c_str()), HexOpenResult::CannotOpen) << refused;
    }
}

}  // namespace
