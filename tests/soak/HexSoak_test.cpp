// Random byte changes, undos, saves and copies of a file in hexadecimal mode,
// checked after every step against a byte array and a map of pending changes;
// once on a small file and once on the last bytes of a sparse file past 5 GiB.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hex/HexDoc.h"
#include "hex/HexTestFiles.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives a HexDoc with random operations and keeps a simple model beside it: disk_ holds the bytes
// as last saved, pending_ the unsaved changes by offset. Each step applies one operation to both
// and compares them; a save folds pending_ into disk_. In the sparse shape the model covers just
// the last kFileSize bytes, and At() shifts its offsets to those of the document. The seeds are
// fixed, so a failing step can be repeated.
constexpr int32_t kFileSize = 70000;  // more than two copy blocks
constexpr int kSteps = 3000;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The model's bytes are the file's from base on; before them lie base zero
// bytes of a sparse file.
struct SoakShape {
    unsigned seed;
    int64_t base;
};

class HexSoak : public ::testing::TestWithParam<SoakShape> {
protected:
    void SetUp() override {
        // The sparse file goes to /dev/shm, which is held in memory, if a directory can be made
        // there; otherwise the usual place serves.
        dir_ = MakeTempDir("scrivo-hexsoak", base_ > 0 ? "/dev/shm" : "");
        if (dir_.empty()) {
            dir_ = MakeTempDir("scrivo-hexsoak");
        }
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/data.bin";
        rng_.seed(GetParam().seed);
        disk_.resize(kFileSize);
        for (auto& b : disk_) {
            b = static_cast<uint8_t>(rng_());
        }
        if (base_ == 0) {
            WriteAll(path_, disk_);
        } else {
            ASSERT_TRUE(MakeSparseFile(path_, base_ + kFileSize,
                                       {{base_, std::string(disk_.begin(), disk_.end())}}));
        }
        // The document is opened after the file is complete and stays open through all steps,
        // saves included.
        ASSERT_EQ(doc_.Open(path_.c_str()), HexOpenResult::Ok);
    }
    void TearDown() override {
        // Some of these files may not exist, and unlink then just fails. All must be gone before
        // rmdir, which removes only an empty directory.
        for (const char* name : {"data.bin", "copy.bin", "block.bin"}) {
            unlink((dir_ + "/" + name).c_str());
        }
        rmdir(dir_.c_str());
    }
    // The document's offset of a model offset; one before the model stays
    // negative, so that it lies outside the document too.
    int64_t At(int32_t offset) const { return offset < 0 ? offset : base_ + offset; }
    // The model's part of a file.
    Bytes Window(const std::string& path) const {
        // With a large base, reading the whole file would take gigabytes of memory, so just the
        // modelled end is read.
        return base_ == 0 ? ReadAll(path) : ReadFileBytes(path, base_, kFileSize);
    }
    int32_t Pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }
    // The offset must lie within 0 to kFileSize - 1, because disk_ is indexed without a check.
    uint8_t Value(int32_t offset) const {
        auto it = pending_.find(offset);
        return it == pending_.end() ? disk_[static_cast<size_t>(offset)] : it->second;
    }
    Bytes Shown() const {
        Bytes out = disk_;
        for (auto [offset, value] : pending_) {
            out[static_cast<size_t>(offset)] = value;
        }
        return out;
    }

    const int64_t base_ = GetParam().base;
    std::string dir_;
    std::string path_;
    std::mt19937 rng_;
    Bytes disk_;
    // Holds no entry equal to the stored byte. That keeps its size comparable with the document's
    // own count of changes.
    std::map<int32_t, uint8_t> pending_;
    HexDoc doc_;
};

TEST_P(HexSoak, RandomChangesMatchTheByteArray) {
    for (int step = 0; step < kSteps; ++step) {
        // Of 20 equally likely draws, 12 set a byte and 3 undo one; undoing all, saving, copying
        // the file, copying a block and reading get one each.
        const int what = Pick(0, 19);
        if (what < 12) {
            // Offsets cluster so that changes often hit the same bytes again.
            const int32_t offset =
                Pick(0, 5) == 0 ? Pick(-2, kFileSize + 2) : Pick(0, 300) * 233 % kFileSize;
            // One draw in four writes the stored value again, to exercise the case where a change
            // disappears. The range test protects disk_, since offsets run from -2 to kFileSize +
            // 2; the clustered ones reach at most 300 * 233 = 69900.
            const auto value =
                static_cast<uint8_t>(Pick(0, 3) == 0 && offset >= 0 && offset < kFileSize
                                         ? disk_[static_cast<size_t>(offset)]
                                         : Pick(0, 255));
            const SetByteResult r = doc_.SetByte(At(offset), value);
            if (offset < 0 || offset >= kFileSize) {
                ASSERT_EQ(r, SetByteResult::OutOfRange);
                continue;
            }
            ASSERT_EQ(r, SetByteResult::Done);
            // Setting a byte back to its stored value leaves no change, so the entry goes instead
            // of staying with an equal value.
            if (value == disk_[static_cast<size_t>(offset)]) {
                pending_.erase(offset);
            } else {
                pending_[offset] = value;
            }
            ASSERT_EQ(doc_.ValueAt(At(offset)), Value(offset));
        } else if (what < 15) {
            const int32_t offset = Pick(0, 300) * 233 % kFileSize;
            // erase returns 1 if there was an entry, and UndoAt must report the same.
            ASSERT_EQ(doc_.UndoAt(At(offset)), pending_.erase(offset) == 1);
            ASSERT_EQ(doc_.ValueAt(At(offset)), disk_[static_cast<size_t>(offset)]);
        } else if (what == 15) {
            doc_.UndoAll();
            pending_.clear();
        } else if (what == 16) {
            ASSERT_TRUE(doc_.SaveChanges(path_.c_str()));
            // Shown() needs the pending changes, so disk_ is renewed before they are cleared.
            disk_ = Shown();
            pending_.clear();
            ASSERT_EQ(Window(path_), disk_) << "save at step " << step;
        } else if (what == 17) {
            if (base_ > 0) {
                continue;  // a whole copy would write gigabytes of zeros
            }
            const std::string copy = dir_ + "/copy.bin";
            ASSERT_TRUE(doc_.CopyFile(path_.c_str(), copy.c_str()));
            ASSERT_EQ(ReadAll(copy), disk_) << "a whole copy holds the file as stored";
        } else if (what == 18) {
            const std::string block = dir_ + "/block.bin";
            // The upper end is exclusive and may equal kFileSize. Two equal draws give an empty
            // block, for which an empty file is expected.
            int32_t a = Pick(0, kFileSize);
            int32_t b = Pick(0, kFileSize);
            if (a > b) {
                std::swap(a, b);
            }
            ASSERT_TRUE(doc_.CopyFile(path_.c_str(), block.c_str(), ByteRange{At(a), At(b)}));
            // A block copy holds the pending changes, unlike the whole copy above, which holds the
            // stored bytes.
            const Bytes shown = Shown();
            ASSERT_EQ(ReadAll(block), Bytes(shown.begin() + a, shown.begin() + b))
                << "block " << a << ".." << b;
        } else {
            // Reading whole blocks includes the pending changes.
            const int32_t offset = Pick(0, kFileSize - 1);
            const int32_t count = Pick(1, 240);
            unsigned char buffer[240];
            const auto got = static_cast<int32_t>(doc_.ReadBlock(At(offset), count, buffer));
            // A read near the end is cut short: offset 69900 with count 240 yields 100 bytes.
            ASSERT_EQ(got, std::min(count, kFileSize - offset));
            for (int32_t i = 0; i < got; ++i) {
                ASSERT_EQ(buffer[i], Value(offset + i)) << "at " << offset + i;
            }
        }
        // The counts are compared after each step that did not leave the loop body early.
        ASSERT_EQ(doc_.Changes().Count(), static_cast<int32_t>(pending_.size()));
        ASSERT_EQ(doc_.IsModified(), !pending_.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HexSoak,
                         ::testing::Values(SoakShape{7u, 0}, SoakShape{8u, 0},
                                           SoakShape{20261222u, 0}));
// The base is 5368709125, beyond what 32 bits can hold, and the added 5 keeps it off block
// boundaries. Seed 7 also runs on the small file and draws the same operations there, so a failure
// in this run alone points to large offsets.
INSTANTIATE_TEST_SUITE_P(Past5GiB, HexSoak,
                         ::testing::Values(SoakShape{7u, (int64_t{5} << 30) + 5}));

}  // namespace
