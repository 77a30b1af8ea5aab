// The hex document's operations, run as one suite on a small file and on a
// sparse file of the largest size a document can show.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "HexTestFiles.h"
#include "hex/HexDoc.h"
#include "platform/Memory.h"
#include "support/HermeticHome.h"

namespace {

// Drives a HexDoc through opening, editing, saving, copying and dumping, and compares the results
// with a real file on disk. The suite runs each of its tests at two sizes; its fixture writes a
// computed pattern at both ends of the file, and the expected byte is worked out again from the
// offset, so no copy of the file is held. An edit waits in the document's change list, where
// ValueAt sees it, while ReadByte gives the file's own byte until SaveChanges has written. A
// second fixture serves cases that build their own files.
struct FileShape {
    const char* Name;
    int64_t Size;
};

// Bytes with real content at each end of the file; a sparse middle reads 0.
constexpr int64_t kPatternBytes = 4096;

// The product alone repeats every 256 bytes; the shifted term changes every 512, so a read from
// the wrong block is noticed. Offset 0 gives 11, offset 512 gives 11 ^ 1 = 10.
uint8_t Pattern(int64_t offset) {
    return static_cast<uint8_t>((offset * 37 + 11) ^ (offset >> 9));
}

// Gives each test a new file with doc_ already open on it. Expected describes the file as SetUp
// left it, so a test that saves changes has to allow for them itself.
class HexDocSuite : public ::testing::TestWithParam<FileShape> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        path_ = dir_.File("doc.bin");
        size_ = GetParam().Size;
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Extending by ftruncate writes no data, so where the file system supports holes even the
        // 2 GiB file takes little space, and its middle reads as 0.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size_)), 0);
        WritePattern(fd, 0, std::min(size_, kPatternBytes));
        // For 65535 bytes the tail starts at 61439. The lower bound of 0 would matter only for a
        // file shorter than the pattern.
        WritePattern(fd, std::max<int64_t>(size_ - kPatternBytes, 0), size_);
        ASSERT_EQ(::close(fd), 0);
        ASSERT_EQ(doc_.Open(path_.c_str()), HexOpenResult::Ok);
    }

    // Writes each byte at its own offset, so a read can be checked from the offset alone. A short
    // write counts as a failure.
    static void WritePattern(int fd, int64_t from, int64_t to) {
        std::vector<uint8_t> bytes;
        for (int64_t o = from; o < to; ++o) {
            bytes.push_back(Pattern(o));
        }
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(from)),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Gives the pattern within 4096 bytes of either end, and 0 in the middle and outside the file,
    // which is also what the document returns there.
    uint8_t Expected(int64_t offset) const {
        if (offset < 0 || offset >= size_) {
            return 0;
        }
        return (offset < kPatternBytes || offset >= size_ - kPatternBytes) ? Pattern(offset) : 0;
    }

    // The cast holds because the largest size used is INT32_MAX, which puts the last offset at
    // INT32_MAX - 1.
    int32_t Last() const { return static_cast<int32_t>(size_ - 1); }
    // Offsets worth probing: both ends, the start of the last line, a byte
    // in the last full line.
    std::vector<int32_t> Probes() const {
        // Rounds the last offset down to a line start: 65534 / 16 * 16 = 65520. That line holds 15
        // bytes, so lastLine - 1 falls in the last full one.
        const int32_t lastLine = static_cast<int32_t>((size_ - 1) / kBytesPerLine * kBytesPerLine);
        return {0, 1, 17, lastLine - 1, lastLine, Last()};
    }

    TempDir dir_;
    std::string path_;
    int64_t size_ = 0;
    HexDoc doc_;
};

TEST_P(HexDocSuite, OpenTakesSizeAndLines) {
    EXPECT_EQ(doc_.Size(), size_);
    // Rounds up, so a partial line counts: (65535 + 15) / 16 = 4096.
    EXPECT_EQ(doc_.LineCount(), (size_ + 15) / 16);
    EXPECT_EQ(doc_.Path(), path_);
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorNone);
}

TEST_P(HexDocSuite, ReadsBytesAsStoredAndZeroPastTheEnd) {
    for (int32_t offset : Probes()) {
        EXPECT_EQ(doc_.ReadByte(offset), Expected(offset)) << offset;
        EXPECT_EQ(doc_.ValueAt(offset), Expected(offset)) << offset;
    }
    if (size_ < INT32_MAX) {
        EXPECT_EQ(doc_.ReadByte(static_cast<int32_t>(size_)), 0);
    }
    // An offset outside the file gives 0 without setting the error state, unlike one inside the
    // known size that can no longer be read.
    EXPECT_EQ(doc_.ReadByte(-1), 0);
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorNone);
}

TEST_P(HexDocSuite, SetByteKeepsOneRecordWithTheFirstFileValue) {
    for (int32_t offset : Probes()) {
        const uint8_t original = Expected(offset);
        // XOR with two different nonzero values gives bytes that differ from the file's and from
        // each other, so neither edit can pass for typing the original back.
        const auto first = static_cast<uint8_t>(original ^ 0x55);
        const auto second = static_cast<uint8_t>(original ^ 0xAA);
        ASSERT_EQ(doc_.SetByte(offset, first), SetByteResult::Done);
        ASSERT_EQ(doc_.SetByte(offset, second), SetByteResult::Done);
        const ByteChange* change = doc_.ChangeAt(offset);
        ASSERT_NE(change, nullptr) << offset;
        EXPECT_EQ(change->OldValue, original);
        EXPECT_EQ(change->NewValue, second);
        EXPECT_EQ(doc_.ValueAt(offset), second);
        // ReadByte goes past the change list to the file, so it still gives the original.
        EXPECT_EQ(doc_.ReadByte(offset), original);
        EXPECT_TRUE(doc_.IsChangedAt(offset));
    }
    EXPECT_EQ(doc_.Changes().Count(), static_cast<int32_t>(Probes().size()));
    // Strictly rising offsets show that the list is sorted and also that no byte has two records.
    for (int32_t i = 1; i < doc_.Changes().Count(); ++i) {
        EXPECT_LT(doc_.Changes().At(i - 1).Offset, doc_.Changes().At(i).Offset);
    }
}

TEST_P(HexDocSuite, TypingTheFileValueBackDropsTheChange) {
    const int32_t offset = Last();
    // The cast wraps 255 to 0, so the new value differs from the file's whatever that is.
    ASSERT_EQ(doc_.SetByte(offset, static_cast<uint8_t>(Expected(offset) + 1)),
              SetByteResult::Done);
    EXPECT_TRUE(doc_.IsModified());
    ASSERT_EQ(doc_.SetByte(offset, Expected(offset)), SetByteResult::Done);
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.ChangeAt(offset), nullptr);
    // Setting an unchanged byte to its own value records nothing.
    ASSERT_EQ(doc_.SetByte(0, Expected(0)), SetByteResult::Done);
    EXPECT_FALSE(doc_.IsModified());
}

TEST_P(HexDocSuite, EditsOutsideTheFileAreIgnored) {
    EXPECT_EQ(doc_.SetByte(-1, 1), SetByteResult::OutOfRange);
    if (size_ < INT32_MAX) {
        EXPECT_EQ(doc_.SetByte(static_cast<int32_t>(size_), 1), SetByteResult::OutOfRange);
    }
    // For the larger file INT32_MAX equals the size, so this is its first offset past the end.
    EXPECT_EQ(doc_.SetByte(INT32_MAX, 1), SetByteResult::OutOfRange);
    EXPECT_FALSE(doc_.IsModified());
}

TEST_P(HexDocSuite, UndoAtAndUndoAll) {
    ASSERT_EQ(doc_.SetByte(0, static_cast<uint8_t>(Expected(0) + 1)), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(Last(), static_cast<uint8_t>(Expected(Last()) + 1)),
              SetByteResult::Done);
    // Byte 1 has no change, so there is nothing to undo and the result is false.
    EXPECT_FALSE(doc_.UndoAt(1));
    EXPECT_TRUE(doc_.UndoAt(0));
    EXPECT_EQ(doc_.ValueAt(0), Expected(0));
    EXPECT_TRUE(doc_.IsModified());
    // Typed after the change at Last(), yet reported before it below: UndoAll hands out the
    // changes by rising offset, not in the order of typing.
    ASSERT_EQ(doc_.SetByte(5, static_cast<uint8_t>(Expected(5) + 1)), SetByteResult::Done);
    std::vector<int32_t> removed;
    doc_.UndoAll([&](const ByteChange& c) { removed.push_back(c.Offset); });
    EXPECT_EQ(removed, (std::vector<int32_t>{5, Last()}));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.ValueAt(Last()), Expected(Last()));
}

TEST_P(HexDocSuite, ReadLinesOfThePartialLastLineZeroesTheRest) {
    const int32_t lastLine = doc_.LineCount() - 1;
    unsigned char buffer[kLineBufferBytes];
    // The filler is neither 0 nor left to chance, so zeroed bytes can be told from untouched ones.
    std::memset(buffer, 0xEE, sizeof buffer);
    // Asks for the last full line, the partial one and one past the end. In the small file that
    // starts at 65504, so 31 bytes come from the file and the other 17 must be 0. Running past the
    // end this way still counts as success.
    ASSERT_TRUE(doc_.ReadLines(lastLine - 1, 3, buffer, sizeof buffer));
    const int64_t start = static_cast<int64_t>(lastLine - 1) * kBytesPerLine;
    for (int i = 0; i < 3 * kBytesPerLine; ++i) {
        EXPECT_EQ(buffer[i], Expected(start + i)) << i;
    }
    EXPECT_EQ(buffer[3 * kBytesPerLine], 0xEE) << "only the requested lines are touched";
}

TEST_P(HexDocSuite, ReadLinesIsBoundedByTheBuffer) {
    // One line longer than the size passed to ReadLines. The byte just past that size keeps its
    // 0xEE only if the request for ten lines too many is cut to the buffer.
    std::vector<unsigned char> buffer(kLineBufferBytes + kBytesPerLine, 0xEE);
    ASSERT_TRUE(doc_.ReadLines(0, kLineBufferLines + 10, buffer.data(), kLineBufferBytes));
    EXPECT_EQ(buffer[kLineBufferBytes], 0xEE);
    EXPECT_EQ(buffer[1], Expected(1));
}

TEST_P(HexDocSuite, ReadBlockAppliesPendingChanges) {
    // From here to the end there are 41 bytes, so the request for 64 comes back short.
    const int32_t from = Last() - 40;
    ASSERT_EQ(doc_.SetByte(from + 3, 0xA5 ^ Expected(from + 3)), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(Last(), 0x5A ^ Expected(Last())), SetByteResult::Done);
    // A change just before the block must not leak into it.
    ASSERT_EQ(doc_.SetByte(from - 1, 0x11 ^ Expected(from - 1)), SetByteResult::Done);
    unsigned char buffer[64] = {};
    ASSERT_EQ(doc_.ReadBlock(from, 64, buffer), 41);
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(buffer[i], doc_.ValueAt(from + i)) << i;
    }
    EXPECT_EQ(buffer[3], 0xA5 ^ Expected(from + 3));
}

TEST_P(HexDocSuite, SaveChangesWritesInPlace) {
    // Runs of adjacent changes and lone bytes, at both ends.
    std::vector<int32_t> offsets = {0, 1, 2, 3, 100, Last() - 20, Last() - 19, Last()};
    for (int32_t offset : offsets) {
        // The complement differs from the file's value in every bit, so each call records a
        // change.
        ASSERT_EQ(doc_.SetByte(offset, static_cast<uint8_t>(~Expected(offset))),
                  SetByteResult::Done);
    }
    ASSERT_TRUE(doc_.SaveChanges(path_.c_str()));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(FileLength(path_), size_);
    // The list is empty after the save, so ValueAt now takes these bytes from the file and proves
    // that they were written.
    for (int32_t offset : offsets) {
        EXPECT_EQ(doc_.ValueAt(offset), static_cast<uint8_t>(~Expected(offset))) << offset;
    }
    // Neighbours are untouched.
    for (int32_t offset : {4, 99, 101, Last() - 21, Last() - 18}) {
        EXPECT_EQ(ReadFileBytes(path_, offset, 1).at(0), Expected(offset)) << offset;
    }
}

TEST_P(HexDocSuite, SaveChangesThatCannotOpenKeepsEveryChange) {
    ASSERT_EQ(doc_.SetByte(7, static_cast<uint8_t>(~Expected(7))), SetByteResult::Done);
    EXPECT_FALSE(doc_.SaveChanges(dir_.File("missing").c_str()));
    EXPECT_FALSE(doc_.SaveChanges(dir_.File("").c_str()));  // a directory
    EXPECT_TRUE(doc_.IsModified());
    // A save that succeeds under another name moves the document to that name; a failed one must
    // leave the path alone.
    EXPECT_EQ(doc_.Path(), path_);
    EXPECT_EQ(FileLength(dir_.File("missing")), -1) << "saving never creates a file";
}

TEST_P(HexDocSuite, SaveChangesIntoAReadOnlyFileKeepsEveryChange) {
    ASSERT_EQ(doc_.SetByte(7, static_cast<uint8_t>(~Expected(7))), SetByteResult::Done);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // A user who may write any file is stopped by the immutable flag instead.
    ImmutableFile immutable(path_);
    // For an ordinary user the chmod is enough: access refuses and the flag is not consulted.
    // Where access still grants writing, the test means something only if the flag could be set.
    if (::access(path_.c_str(), W_OK) == 0 && !immutable.Set()) {
        GTEST_SKIP() << "this user may write read-only files";
    }
    EXPECT_FALSE(doc_.SaveChanges(path_.c_str()));
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(doc_.ValueAt(7), static_cast<uint8_t>(~Expected(7)));
    // Looks at the file itself, since ValueAt would show the pending value whether or not it was
    // written.
    EXPECT_EQ(ReadFileBytes(path_, 7, 1).at(0), Expected(7));
}

TEST_P(HexDocSuite, SaveChangesRefusesToGrowATruncatedFile) {
    ASSERT_EQ(doc_.SetByte(Last(), static_cast<uint8_t>(~Expected(Last()))), SetByteResult::Done);
    // The changed byte now lies far past the end. Writing it would lengthen the file again with a
    // gap of zeros, so the save has to fail and leave the 16 bytes as they are.
    ASSERT_EQ(::truncate(path_.c_str(), 16), 0);
    EXPECT_FALSE(doc_.SaveChanges(path_.c_str()));
    EXPECT_EQ(FileLength(path_), 16);
    EXPECT_TRUE(doc_.IsModified());
}

TEST_P(HexDocSuite, TheChangeListNeverOverflows) {
    for (int32_t i = 0; i < kMaxChanges; ++i) {
        ASSERT_EQ(doc_.SetByte(i, static_cast<uint8_t>(~Expected(i))), SetByteResult::Done) << i;
    }
    // Offsets 0 to kMaxChanges - 1 have filled the list, so this is the first byte with no room.
    // The refusal must leave no record behind.
    EXPECT_EQ(doc_.SetByte(kMaxChanges, static_cast<uint8_t>(~Expected(kMaxChanges))),
              SetByteResult::ListFull);
    EXPECT_EQ(doc_.ChangeAt(kMaxChanges), nullptr);
    EXPECT_EQ(doc_.Changes().Count(), kMaxChanges);
    // Existing changes can still be altered or dropped while the list is full.
    EXPECT_EQ(doc_.SetByte(10, 0x42 ^ Expected(10)), SetByteResult::Done);
    EXPECT_EQ(doc_.ValueAt(10), 0x42 ^ Expected(10));
    // Typing the file's value back removes the record of byte 11. That frees the one place which
    // the next call needs for the byte refused above.
    EXPECT_EQ(doc_.SetByte(11, Expected(11)), SetByteResult::Done);
    EXPECT_EQ(doc_.SetByte(kMaxChanges, static_cast<uint8_t>(~Expected(kMaxChanges))),
              SetByteResult::Done);
}

TEST_P(HexDocSuite, DumpLinesCoversTheTouchedLines) {
    struct Case {
        int32_t First, Last;
        int32_t Lines;
    };
    for (const Case& c :
         {Case{0x10, 0x1F, 1}, Case{0x10, 0x20, 2}, Case{0, 0, 1}, Case{5, 40, 3}}) {
        std::unique_ptr<LineStore> lines = doc_.DumpLines(c.First, c.Last, false);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->Count(), c.Lines) << c.First << ".." << c.Last;
    }
    ASSERT_EQ(doc_.SetByte(0x11, 0xAB ^ 0xFF), SetByteResult::Done);
    // A range of one byte still gives its whole line, 0x10 to 0x1F. The expected text is built
    // from ValueAt, so the pending change has to appear in the dump.
    std::unique_ptr<LineStore> lines = doc_.DumpLines(0x11, 0x11, false);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Count(), 1);
    char expected[kHexPartBufferSize];
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) {
        bytes[i] = doc_.ValueAt(0x10 + i);
    }
    FormatHexPart(expected, bytes, 16);
    EXPECT_STREQ(lines->Get(0), expected);
}

TEST_P(HexDocSuite, DumpLinesClampsToTheEndOfTheFile) {
    const int32_t lastLineStart = doc_.LineCount() * 16 - 16;
    // The byte before the last line belongs to the line above, which makes two lines. The end at
    // INT32_MAX is cut to the end of the file.
    std::unique_ptr<LineStore> lines = doc_.DumpLines(lastLineStart - 1, INT32_MAX, false);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Count(), 2);
    const std::string last = lines->Get(1);
    ASSERT_EQ(last.size(), static_cast<size_t>(kHexPartLength));
    const int valid = static_cast<int>(size_ - lastLineStart);
    // Each value takes two digits and a separator, so the last digit of 15 values is at 15 * 3 - 2
    // = 43, and only blanks may follow.
    EXPECT_EQ(last.find_last_not_of(' '), static_cast<size_t>(valid * 3 - 2));
    if (size_ < INT32_MAX) {
        // A range that starts past the end gives an empty store; nullptr is kept for a dump that
        // failed.
        lines = doc_.DumpLines(static_cast<int32_t>(size_), INT32_MAX, false);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->Count(), 0);
    }
}

TEST_P(HexDocSuite, CopyFileRangeIncludesPendingChanges) {
    const int32_t start = Last() - 30;
    ASSERT_EQ(doc_.SetByte(start + 2, static_cast<uint8_t>(~Expected(start + 2))),
              SetByteResult::Done);
    // Lies one byte before the range, so it must not reach the copy.
    ASSERT_EQ(doc_.SetByte(start - 1, static_cast<uint8_t>(~Expected(start - 1))),
              SetByteResult::Done);
    const std::string target = dir_.File("block.bin");
    // The end of a ByteRange is exclusive, so this copies 10 bytes.
    ASSERT_TRUE(doc_.CopyFile(path_.c_str(), target.c_str(), ByteRange{start, start + 10}));
    std::vector<uint8_t> copy = ReadFileBytes(target);
    ASSERT_EQ(copy.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(copy[i], doc_.ValueAt(start + i)) << i;
    }
    // A range running past the end copies up to the end.
    ASSERT_TRUE(doc_.CopyFile(path_.c_str(), target.c_str(), ByteRange{start, INT32_MAX}));
    // The start is 30 bytes before the last one, so 31 bytes are left to copy.
    EXPECT_EQ(FileLength(target), size_ - start);
    EXPECT_TRUE(doc_.IsModified()) << "copying saves nothing";
}

TEST_P(HexDocSuite, CopyFileRefusesBadTargets) {
    // Opening the target for a fresh copy would empty the source, so the same path has to be
    // refused before that happens.
    EXPECT_FALSE(doc_.CopyFile(path_.c_str(), path_.c_str(), ByteRange{0, 10}));
    EXPECT_EQ(FileLength(path_), size_) << "the source survives";
    EXPECT_FALSE(doc_.CopyFile(dir_.File("missing").c_str(), dir_.File("t").c_str()));
    EXPECT_FALSE(doc_.CopyFile(path_.c_str(), dir_.File("no/such/dir").c_str(), ByteRange{0, 10}));
}

TEST_P(HexDocSuite, AFileThatVanishesReadsAsZeroUntilItReturns) {
    // The content still exists under the other name, so the failing read shows that the document
    // goes by its path when it reads, not just by a descriptor held since Open.
    ASSERT_EQ(::rename(path_.c_str(), dir_.File("away").c_str()), 0);
    EXPECT_EQ(doc_.ReadByte(1), 0);
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorRead);
    unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    // A failed read must still clear the whole requested part, or the 0xEE filler would be taken
    // for file content.
    EXPECT_FALSE(doc_.ReadLines(0, 4, buffer, sizeof buffer));
    EXPECT_TRUE(
        std::all_of(buffer, buffer + sizeof buffer, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorRead);
    EXPECT_EQ(doc_.DumpLines(0, 15, false), nullptr);
    ASSERT_EQ(::rename(dir_.File("away").c_str(), path_.c_str()), 0);
    EXPECT_EQ(doc_.ReadByte(1), Expected(1));
    // The error state follows the latest read: one that succeeds clears it, without opening the
    // document again.
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorNone);
}

// A byte whose file value cannot be read is not changed: recording 0 as its
// old value would make typing 0 later drop the change silently. A byte that
// already has a change keeps its recorded value and can still be edited.
TEST_P(HexDocSuite, SetByteOfAnUnreadableByteFails) {
    ASSERT_EQ(doc_.SetByte(0, 0x5A), SetByteResult::Done);
    // Byte 0, which has a change, stays readable and the rest is cut off. The document keeps the
    // size it took when opened, so Last() still counts as inside and the result is ReadFailed, not
    // OutOfRange.
    ASSERT_EQ(::truncate(path_.c_str(), 1), 0);
    EXPECT_EQ(doc_.SetByte(Last(), 0x41), SetByteResult::ReadFailed);
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorRead);
    EXPECT_EQ(doc_.Changes().Find(Last()), nullptr);
    EXPECT_EQ(doc_.Changes().Count(), 1);
    EXPECT_EQ(doc_.SetByte(0, 0x5B), SetByteResult::Done);
    // This is the value recorded as old for byte 0, so the record goes and nothing is left to
    // save.
    EXPECT_EQ(doc_.SetByte(0, Expected(0)), SetByteResult::Done);
    EXPECT_FALSE(doc_.IsModified());
}

TEST_P(HexDocSuite, ATruncatedFileReadsAsZeroWithAnError) {
    ASSERT_EQ(::truncate(path_.c_str(), 32), 0);
    EXPECT_EQ(doc_.ReadByte(Last()), 0);
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorRead);
    // Byte 31 is the last one still there. Reading it succeeds and clears the error left by the
    // read before it.
    EXPECT_EQ(doc_.ReadByte(31), Expected(31));
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorNone);
    unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_FALSE(doc_.ReadLines(1, 4, buffer, sizeof buffer));
    EXPECT_EQ(buffer[15], Expected(31));
    EXPECT_TRUE(
        std::all_of(buffer + 16, buffer + sizeof buffer, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorRead);
}

TEST_P(HexDocSuite, OpenDiscardsChanges) {
    ASSERT_EQ(doc_.SetByte(3, static_cast<uint8_t>(~Expected(3))), SetByteResult::Done);
    EXPECT_EQ(doc_.Open(dir_.File("missing").c_str()), HexOpenResult::CannotOpen);
    EXPECT_TRUE(doc_.IsModified()) << "a failed open changes nothing";
    EXPECT_EQ(doc_.Path(), path_);
    // Even opening the same path again starts from the file and drops the pending change
    // unwritten.
    ASSERT_EQ(doc_.Open(path_.c_str()), HexOpenResult::Ok);
    EXPECT_FALSE(doc_.IsModified());
}

// Both sizes are one byte short of a whole number of lines, so both end in a line of 15 bytes. The
// lambda's result becomes part of the test name, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, HexDocSuite,
                         ::testing::Values(FileShape{"Small", 65535},
                                           FileShape{"Sparse2GiB", INT32_MAX}),
                         [](const ::testing::TestParamInfo<FileShape>& shape) {
                             return std::string(shape.param.Name);
                         });

// Cases that need a file of their own shape.
class HexDocFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
    // Uses EXPECT because the fatal ASSERT forms work only in functions returning void. The path
    // is returned even when the write failed.
    std::string Make(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    TempDir dir_;
    HexDoc doc_;
};

// The limit lies beyond what most file systems can hold; tmpfs can make a
// sparse file of that length.
TEST_F(HexDocFiles, AFileLongerThanTheLimitIsRefused) {
    std::string path = dir_.File("big.bin");
    std::string shm;
    if (::truncate(Make("big.bin", {}).c_str(), kMaxHexFileSize + 1) != 0) {
        // Only a plain string names this directory, so the test removes it itself on both ways
        // out. The checks after the open are not fatal, so the removal at the end is reached.
        shm = MakeTempDir("scrivo-hex", "/dev/shm");
        path = shm + "/big.bin";
        if (shm.empty() || !WriteFileBytes(path, {}) ||
            ::truncate(path.c_str(), kMaxHexFileSize + 1) != 0) {
            RemoveTempDir(shm);
            GTEST_SKIP() << "no file system here holds a file longer than the limit";
        }
    }
    EXPECT_EQ(doc_.Open(path.c_str()), HexOpenResult::TooLarge);
    // The refused open must leave the new document as it was, with neither a size nor a path.
    EXPECT_EQ(doc_.Size(), 0);
    EXPECT_TRUE(doc_.Path().empty());
    RemoveTempDir(shm);
}

// A write that fails part-way (here: past the process's file size limit)
// must leave every change pending, those already written included.
TEST_F(HexDocFiles, AFailedWriteKeepsEveryChange) {
    const std::string path = Make("limit.bin", std::vector<uint8_t>(8192, 0x20));
    ASSERT_EQ(doc_.Open(path.c_str()), HexOpenResult::Ok);
    ASSERT_EQ(doc_.SetByte(10, 0x41), SetByteResult::Done);
    ASSERT_EQ(doc_.SetByte(6000, 0x42), SetByteResult::Done);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that SaveChanges can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The limit falls between the two changes: byte 10 can be written, byte 6000 cannot. Only the
    // soft limit is lowered, since an ordinary process could not raise the hard one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for every file the process
    // writes and has to be lifted first.
    const bool savedOk = doc_.SaveChanges(path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(savedOk);
    // Both records must stay, although byte 10 lies below the limit and may already be in the
    // file.
    EXPECT_EQ(doc_.Changes().Count(), 2);
    EXPECT_EQ(doc_.ValueAt(6000), 0x42);
    EXPECT_EQ(ReadFileBytes(path, 6000, 1).at(0), 0x20);
    // Once the limit is gone the same save goes through.
    ASSERT_TRUE(doc_.SaveChanges(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path, 6000, 1).at(0), 0x42);
    EXPECT_EQ(ReadFileBytes(path, 10, 1).at(0), 0x41);
}

TEST_F(HexDocFiles, ADirectoryIsNotADocument) {
    Make("probe", {});
    EXPECT_EQ(doc_.Open(dir_.File("").c_str()), HexOpenResult::CannotOpen);
    EXPECT_EQ(doc_.Open(dir_.File("missing").c_str()), HexOpenResult::CannotOpen);
}

// A pipe without a writer: opening it must neither wait nor take it as a
// document. Run in a child with an alarm so that a wait fails the test.
TEST_F(HexDocFiles, APipeIsRefusedWithoutWaiting) {
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The child shares no memory with the test, so it reports through its exit code: 0 when the
    // pipe was refused and no path was taken.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        constexpr unsigned kWaitLimitSeconds = 10;
        ::alarm(kWaitLimitSeconds);
        HexDoc doc;
        ::_exit(doc.Open(fifo.c_str()) == HexOpenResult::CannotOpen && doc.Path().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The alarm ends a waiting child by a signal, so it does not count as having exited.
    ASSERT_TRUE(WIFEXITED(status)) << "Open waited for a writer";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Reached only after the child has shown that the open returns; this process has no alarm to
    // end a wait.
    EXPECT_EQ(doc_.Open(fifo.c_str()), HexOpenResult::CannotOpen);
}

TEST_F(HexDocFiles, ADumpThatCannotFitFailsWhole) {
    const std::string path = Make("dump.bin", std::vector<uint8_t>(16 * 1000, 0x61));
    ASSERT_EQ(doc_.Open(path.c_str()), HexOpenResult::Ok);
    // A thousand lines of 47 characters need at least 47000 bytes, more than the 16000 said to be
    // free; ten lines need far less. The larger dump has to give nullptr, not a shortened result.
    SetFreeMemoryForTesting(16 * 1000);
    EXPECT_EQ(doc_.DumpLines(0, 16 * 1000 - 1, false), nullptr);
    std::unique_ptr<LineStore> few = doc_.DumpLines(0, 16 * 10 - 1, false);
    // Set back before the ASSERT, which could leave the test early and carry the small figure into
    // later tests.
    SetFreeMemoryForTesting(-1);
    ASSERT_NE(few, nullptr);
    EXPECT_EQ(few->Count(), 10);
}

TEST_F(HexDocFiles, AnEmptyFileHasNoLines) {
    const std::string path = Make("empty", {});
    ASSERT_EQ(doc_.Open(path.c_str()), HexOpenResult::Ok);
    EXPECT_EQ(doc_.LineCount(), 0);
    // In an empty file offset 0 is already past the end, so it reads as 0 without an error and
    // cannot be changed.
    EXPECT_EQ(doc_.ReadByte(0), 0);
    EXPECT_EQ(doc_.FileErrorState(), kFileErrorNone);
    EXPECT_EQ(doc_.SetByte(0, 1), SetByteResult::OutOfRange);
    std::unique_ptr<LineStore> lines = doc_.DumpLines(0, 0, false);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Count(), 0);
    // With no changes pending there is nothing to write, and the save still succeeds.
    EXPECT_TRUE(doc_.SaveChanges(path.c_str()));
}

TEST_F(HexDocFiles, WholeCopyIsTheFileAsStored) {
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 13 + 7);
    }
    const std::string path = Make("src.bin", bytes);
    ASSERT_EQ(doc_.Open(path.c_str()), HexOpenResult::Ok);
    ASSERT_EQ(doc_.SetByte(40000, static_cast<uint8_t>(~bytes[40000])), SetByteResult::Done);
    // The old target is longer than the 70000 bytes copied, so a tail left behind would show in
    // the comparison.
    const std::string target = Make("target.bin", std::vector<uint8_t>(100000, 1));
    // Without a range the copy is the file as stored; with one, pending changes are included.
    ASSERT_TRUE(doc_.CopyFile(path.c_str(), target.c_str()));
    EXPECT_EQ(ReadFileBytes(target), bytes)
        << "an existing target is replaced; no pending change is copied";
    // Save As: copy, then write the changes into the copy only.
    ASSERT_TRUE(doc_.SaveChanges(target.c_str()));
    EXPECT_EQ(doc_.Path(), target);
    EXPECT_EQ(ReadFileBytes(target, 40000, 1).at(0), static_cast<uint8_t>(~bytes[40000]));
    // The save went to the copy, so the file first opened still has its old byte 40000.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(HexDocFiles, SaveChangesOfAFullListMatchesTheBytesWritten) {
    constexpr int kHighBit = 0x80;  // every new value differs from the file's 0x20
    std::vector<uint8_t> bytes(3 * kMaxChanges, 0x20);
    const std::string path = Make("full.bin", bytes);
    ASSERT_EQ(doc_.Open(path.c_str()), HexOpenResult::Ok);
    // Every third byte: many short runs; then fill the rest of the list with one long run.
    int32_t count = 0;
    // Half the list goes to single bytes at 0, 3, 6 and so on, all below 1.5 * kMaxChanges. The
    // long run starts at 2 * kMaxChanges, so the two parts never meet and both lie inside the
    // file.
    for (int32_t offset = 0; count < kMaxChanges / 2; offset += 3, ++count) {
        // A value equal to the file's 0x20 would record nothing and leave the list short; the high
        // bit rules that out.
        const auto value = static_cast<uint8_t>(offset | kHighBit);
        ASSERT_EQ(doc_.SetByte(offset, value), SetByteResult::Done);
        bytes[offset] = value;
    }
    for (int32_t offset = 2 * kMaxChanges; count < kMaxChanges; ++offset, ++count) {
        const auto value = static_cast<uint8_t>((offset ^ 0x5A) | kHighBit);
        ASSERT_EQ(doc_.SetByte(offset, value), SetByteResult::Done);
        bytes[offset] = value;
    }
    EXPECT_EQ(doc_.Changes().Count(), kMaxChanges);
    ASSERT_TRUE(doc_.SaveChanges(path.c_str()));
    // Comparing the whole file also checks the untouched bytes between the runs, which a write
    // joining neighbouring runs could damage.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
