// TextLoad: the line splitter and the loader with its line-count estimate.
//
// The loader reads the file into large blocks and ends every line in place:
// the byte of its line end becomes its terminator, and the store's slot
// points into the block, so a loaded line costs its slot and nothing is
// copied after the read. The unfinished last line of a block (its tail) is
// copied to the front of the next block. Each block is filled in steps of a
// size that keeps the bytes just read in the processor's cache while they
// are split and their traits learnt; the first step is the sample a large
// file's line count is estimated from. While a block is filled, a second
// thread faults in the pages of the next one. A large file is instead cut
// into parts read and split on several threads and joined in order
// (TextLoadParts.cpp). A NUL byte anywhere refuses the file, so no byte is ever
// silently dropped at a NUL.
#include <sys/mman.h>
#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Memory.h"
#include "text/FileObj.h"
#include "text/LineBlock.h"
#include "text/LineSplit.h"
#include "text/LoadedCharset.h"
#include "text/TextFile.h"
#include "text/TextLoadParts.h"
#include "text/Utf16File.h"

using namespace textload;

namespace {

constexpr size_t kBlockBytes = 8u << 20;        // the bytes of a file one block takes
constexpr int64_t kSamplingThreshold = 200000;  // files this large get a sampled estimate
constexpr int64_t kMemoryReserve = 200000;      // kept free beyond the file's size
constexpr size_t kSampleWalkLimit = 32764;      // the sample walk stops at this offset
constexpr int64_t kSmallFileBytesPerLine = 40;  // estimate for small files: size / 40 + 100
constexpr int64_t kSmallFileExtraLines = 100;

constexpr size_t kPageBytes = 4096;

size_t gBlockBytes = kBlockBytes;  // tests make it small

// Faults in the pages of the block the loader fills next, on a thread of its
// own, while the loader reads and splits the current one: the kernel clears
// every fresh page, which costs about as much as the read itself.
class PageToucher {
public:
    PageToucher() = default;
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;
    ~PageToucher() { Wait(); }

    // Starts on block's pages; without a thread to be had they are simply
    // faulted in when the loader gets there.
    void Start(const LineBlock& block) {
        try {
            thread_ = std::thread(Touch, block.bytes, block.size);
        } catch (const std::system_error&) {
        }
    }
    void Wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    static void Touch(char* bytes, size_t size) {
        if (::madvise(bytes, size, MADV_POPULATE_WRITE) == 0) {
            return;
        }
        for (size_t i = 0; i < size; i += kPageBytes) {
            *static_cast<volatile char*>(bytes + i) = 0;
        }
    }

    std::thread thread_;
};

// The limits every appended line is held to; kSplitOk when it may be added.
int CheckLine(size_t len, const SplitState& state) {
    if (len > static_cast<size_t>(MaxLineLength)) {
        return kSplitLineTooLong;
    }
    if (state.LineCount >= MaxLines) {
        return kSplitTooManyLines;
    }
    return kSplitOk;
}

// Appends line (nullptr for an empty one) and counts it; false when the
// store cannot grow.
bool Store(Line line, size_t len, LineStore& store, SplitState& state) {
    const int32_t before = store.Count();
    store.Append(line);
    if (store.Count() == before) {
        return false;
    }
    ++state.LineCount;
    if (static_cast<int32_t>(len) > state.Longest) {
        state.Longest = static_cast<int32_t>(len);
    }
    return true;
}

// Appends a copy of text[0..len).
int AppendCopy(const char* text, size_t len, LineStore& store, SplitState& state) {
    const int rc = CheckLine(len, state);
    if (rc != kSplitOk) {
        return rc;
    }
    Line line = nullptr;
    if (!MakeLine(text, len, &line)) {
        return kSplitNoMemory;
    }
    if (!Store(line, len, store, state)) {
        DropLine(line);
        return kSplitNoMemory;
    }
    return kSplitOk;
}

// The reading side of LoadText: fills blocks and splits them into the store.
class BlockReader {
public:
    BlockReader(FileObj& file, int64_t size) : file_(file), size_(size) {}
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;
    ~BlockReader() {
        toucher_.Wait();
        DropLineBlockIfUnused(spare_);
        DropLineBlockIfUnused(block_);
    }

    // Reads the whole file into a new store; kLoadOk or the load status.
    int Run(std::unique_ptr<LineStore>& out, int32_t& longest, TextTraits* traits);

private:
    // Starts the next block with room for `room` bytes of the file behind
    // the tail carried over, and moves the tail there.
    bool NextBlock(size_t room);
    // Reads up to n bytes behind what the block holds; false on a failure.
    bool ReadStep(size_t n, size_t& got);
    // Splits the bytes read since the tail into the store.
    int SplitNew();

    FileObj& file_;
    const int64_t size_;
    std::unique_ptr<LineStore> lines_;
    LineBlock* block_ = nullptr;
    // The full block after this one, being faulted in by toucher_.
    LineBlock* spare_ = nullptr;
    PageToucher toucher_;
    size_t used_ = 0;   // bytes of the block filled
    size_t room_ = 0;   // bytes of the file the block still takes
    size_t tail_ = 0;   // where the unfinished line starts in the block
    int64_t read_ = 0;  // bytes of the file read
    SplitState state_;
    TextTraitsScanner scanner_;
};

bool BlockReader::NextBlock(size_t room) {
    const size_t tailLength = used_ - tail_;
    // A full block keeps its size, the tail carried over taking from the
    // room; one byte beyond the room ends the last line in place.
    const bool full = room == gBlockBytes && room > tailLength + 1;
    if (full) {
        room -= tailLength + 1;
    }
    LineBlock* next = nullptr;
    if (full && spare_) {
        toucher_.Wait();
        next = spare_;
        spare_ = nullptr;
    } else {
        next = NewLineBlock(tailLength + room + 1);
    }
    if (!next) {
        return false;
    }
    if (tailLength > 0) {
        std::memcpy(next->bytes, block_->bytes + tail_, tailLength);
    }
    DropLineBlockIfUnused(block_);
    block_ = next;
    used_ = tailLength;
    tail_ = 0;
    room_ = room;
    // When the file goes on for a full block beyond this one, that block is
    // made ready meanwhile.
    if (!spare_ &&
        size_ - read_ - static_cast<int64_t>(room) >= static_cast<int64_t>(gBlockBytes)) {
        spare_ = NewLineBlock(gBlockBytes);
        if (spare_ && spare_->mapped) {
            toucher_.Start(*spare_);
        }
    }
    return true;
}

bool BlockReader::ReadStep(size_t n, size_t& got) {
    got = file_.Read(block_->bytes + used_, n);
    if (file_.Status() != kFileOk) {
        return false;
    }
    scanner_.Feed(block_->bytes + used_, got);
    used_ += got;
    room_ -= got;
    read_ += static_cast<int64_t>(got);
    return true;
}

int BlockReader::SplitNew() {
    return SplitInBlock(*block_, tail_, used_, *lines_, state_);
}

// Room for the rest of the file as its size tells, up to a block, and one
// byte more: a read that comes back short has met the end of the file.
size_t RoomFor(int64_t size, int64_t read) {
    const int64_t rest = size - read;
    if (rest <= 0) {
        return kGrowingFileBytes;
    }
    return static_cast<uint64_t>(rest) < gBlockBytes ? static_cast<size_t>(rest) + 1 : gBlockBytes;
}

int BlockReader::Run(std::unique_ptr<LineStore>& out, int32_t& longest, TextTraits* traits) {
    // The first block of a large file takes at least the sample, whatever
    // the block size.
    const size_t sampleRoom = size_ < kSamplingThreshold ? 0 : kSampleBytes;
    const size_t firstRoom = RoomFor(size_, 0);
    if (!NextBlock(firstRoom > sampleRoom ? firstRoom : sampleRoom)) {
        return kLoadNoMemory;
    }
    size_t got = 0;
    const size_t first = room_ < kSampleBytes ? room_ : kSampleBytes;
    if (!ReadStep(first, got)) {
        return kLoadNotText;
    }
    const int64_t estimate = LineEstimate(block_->bytes, got, size_);
    if (estimate == 0) {
        return kLoadNotText;
    }
    const auto capacity = static_cast<int32_t>(estimate);
    lines_ = LineStore::Create(capacity, capacity / kGrowthDivisor);
    if (!lines_) {
        return kLoadNoMemory;
    }
    bool atEnd = got < first;
    bool checkMemory = true;  // after the sample, then at each new block
    for (;;) {
        const int rc = SplitNew();
        if (rc != kSplitOk) {
            return LoadResultOf(rc);
        }
        if (atEnd) {
            break;
        }
        if (checkMemory && !RestFits(size_, read_ - static_cast<int64_t>(used_ - tail_),
                                     state_.LineCount, FreeMemory())) {
            return kLoadNoMemory;
        }
        checkMemory = false;
        if (room_ == 0) {
            if (!NextBlock(RoomFor(size_, read_))) {
                return kLoadNoMemory;
            }
            checkMemory = true;
        }
        const size_t step = room_ < kReadStep ? room_ : kReadStep;
        if (!ReadStep(step, got)) {
            return kLoadNotText;
        }
        atEnd = got < step;
    }
    // The last line ends at the end of the file; the block keeps a byte for
    // its terminator.
    const size_t tailLength = used_ - tail_;
    const int rc = AppendInPlace(block_->bytes + tail_, tailLength, *block_, *lines_, state_);
    if (rc != kSplitOk) {
        return rc == kSplitTooManyLines ? kLoadTooManyLines : kLoadNoMemory;
    }
    longest = state_.Longest;
    if (traits) {
        *traits = scanner_.Result();
    }
    out = std::move(lines_);
    return kLoadOk;
}

// The line-count estimate from the first chunk of a large file: walks the
// sample counting steps and line ends (the byte after a line end is skipped).
// 0 when the sample holds a NUL before the walk limit or no line end at all.
int64_t SampledEstimate(const char* sample, size_t n, int64_t size) {
    const size_t limit = n < kSampleWalkLimit ? n : kSampleWalkLimit;
    int64_t steps = 0;
    int64_t lineEnds = 0;
    size_t i = 0;
    while (i < limit) {
        const char c = sample[i];
        if (c == '\0') {
            return 0;
        }
        ++steps;
        if (c == '\r' || c == '\n') {
            ++lineEnds;
            i += 2;
        } else {
            ++i;
        }
    }
    if (lineEnds == 0) {
        return 0;
    }
    return size / (steps / lineEnds + 1) + kSampledExtraLines;
}

}  // namespace

// The steps the load in parts shares.
namespace textload {

// Appends text[0..len) where it lies in block: text[len] becomes its
// terminator.
int AppendInPlace(char* text, size_t len, LineBlock& block, LineStore& store, SplitState& state) {
    const int rc = CheckLine(len, state);
    if (rc != kSplitOk) {
        return rc;
    }
    text[len] = '\0';
    if (!Store(len == 0 ? nullptr : text, len, store, state)) {
        return kSplitNoMemory;
    }
    if (len > 0) {
        ++block.lines;
    }
    return kSplitOk;
}

// Whether the rest of a file being loaded still fits: the part read so far
// tells what one byte of the file costs in the store (lines cost their slot
// on top of their bytes), and the bytes still to come must fit at that rate
// into the free memory above the reserve. Checked after the sample and at
// every block, so a file of many short lines fails with a status instead of
// exhausting the memory.
bool RestFits(int64_t size, int64_t consumed, int64_t lines, int64_t freeMemory) {
    if (consumed <= 0) {
        return true;
    }
    const double costPerByte =
        (static_cast<double>(lines) * static_cast<double>(kBlockLineOverheadBytes) +
         static_cast<double>(consumed)) /
        static_cast<double>(consumed);
    const double rest = static_cast<double>(size - consumed) * costPerByte;
    return static_cast<double>(freeMemory - kMemoryReserve) > rest;
}

// The lines a store is first made for, from the file's size and its first
// bytes sample[0 .. n); 0 when the sample refuses a large file.
int64_t LineEstimate(const char* sample, size_t n, int64_t size) {
    int64_t estimate = 0;
    if (size < kSamplingThreshold) {
        estimate = size / kSmallFileBytesPerLine + kSmallFileExtraLines;
    } else {
        estimate = SampledEstimate(sample, n, size);
    }
    return estimate > MaxLines ? MaxLines : estimate;
}

int LoadResultOf(int splitResult) {
    switch (splitResult) {
        case kSplitOk:
            return kLoadOk;
        case kSplitTooManyLines:
            return kLoadTooManyLines;
        case kSplitNoMemory:
            return kLoadNoMemory;
        default:
            return kLoadNotText;  // a NUL, or a line too long
    }
}

// Splits block.bytes[tail .. used) into store in place; tail becomes where
// the unfinished line starts (used when there is none).
int SplitInBlock(LineBlock& block, size_t& tail, size_t used, LineStore& store, SplitState& state) {
    size_t tailLength = 0;
    char* tailStart = nullptr;
    const int rc = Split(block.bytes + tail, used - tail, state, tailLength, tailStart,
                         [&block, &store, &state](char* text, size_t len) {
                             return AppendInPlace(text, len, block, store, state);
                         });
    tail = tailStart ? static_cast<size_t>(tailStart - block.bytes) : used;
    return rc;
}

}  // namespace textload

int SplitLines(const char* buffer, size_t length, LineStore& store, SplitState& state,
               size_t& tailLength, const char*& tailStart) {
    return Split(buffer, length, state, tailLength, tailStart,
                 [&store, &state](const char* text, size_t len) {
                     return AppendCopy(text, len, store, state);
                 });
}

int AppendLastLine(const char* tail, size_t len, LineStore& store, SplitState& state) {
    return AppendCopy(tail, len, store, state);
}

int AppendTextAsBlock(const char* text, size_t length, LineStore& store, SplitState& state) {
    LineBlock* block = NewLineBlock(length + 1);
    if (!block) {
        return kSplitNoMemory;
    }
    if (length > 0) {
        std::memcpy(block->bytes, text, length);
    }
    size_t tailLength = 0;
    char* tailStart = nullptr;
    int rc = Split(block->bytes, length, state, tailLength, tailStart,
                   [block, &store, &state](char* line, size_t len) {
                       return AppendInPlace(line, len, *block, store, state);
                   });
    if (rc == kSplitOk) {
        // The last line ends in the byte the block keeps beyond the text.
        rc = AppendInPlace(tailStart ? tailStart : block->bytes + length, tailLength, *block, store,
                           state);
    }
    DropLineBlockIfUnused(block);
    return rc;
}

namespace {

// The outcome of a load that ended with status; a read that failed names
// its step and errno.
FileOutcome LoadOutcome(int status, const FileObj& file) {
    if (status == kLoadOk) {
        return {};
    }
    if (file.Status() == kFileReadFailed || file.Status() == kFileSeekFailed) {
        return FileOutcome::Failed(status, FileStep::Read, file.Error());
    }
    return FileOutcome::Failed(status,
                               status == kLoadNoMemory ? FileStep::Memory : FileStep::Content);
}

// Loads fileName; the outcome says how it ended.
FileOutcome LoadFile(const char* fileName, std::unique_ptr<LineStore>& store, int32_t& longest,
                     TextTraits* traits) {
    store.reset();
    longest = -1;

    // Only regular files: a directory cannot be read as text, and a pipe or a
    // device would have no size and might never end. The look before opening
    // spares the open; the open itself never waits for a pipe's writer, and
    // the look at the open file closes the gap between the two.
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Open, fileName ? errno : ENOENT);
    }
    if (!S_ISREG(st.st_mode)) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Open,
                                   S_ISDIR(st.st_mode) ? EISDIR : 0);
    }
    FileObj file(fileName, kFileRead, false);
    if (file.Status() != kFileOk) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Open, file.Error());
    }
    if (::fstat(file.Handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Open,
                                   S_ISDIR(st.st_mode) ? EISDIR : 0);
    }
    const int64_t size = file.Size();
    if (size < 0) {
        return FileOutcome::Failed(kLoadNotText, FileStep::Read, file.Error());
    }
    if (std::optional<FileOutcome> utf16 = LoadUtf16Text(file, size, store, longest, traits)) {
        return *utf16;
    }
    if (size + kMemoryReserve > FreeMemory()) {
        return FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    }
    int64_t partBytes = 0;
    const unsigned threads = PartsFor(size, partBytes);
    if (threads > 1 || partBytes > 0) {
        std::unique_ptr<LineStore> parted;
        int32_t partedLongest = -1;
        int status = kLoadOk;
        if (LoadInParts(file, size, threads, partBytes, status, parted, partedLongest, traits)) {
            if (status != kLoadOk) {
                return LoadOutcome(status, file);
            }
            store = std::move(parted);
            longest = partedLongest;
            return {};
        }
    }
    int32_t found = -1;
    BlockReader reader(file, size);
    const int status = reader.Run(store, found, traits);
    if (status != kLoadOk) {
        return LoadOutcome(status, file);
    }
    longest = found;
    return {};
}

}  // namespace

bool LoadText(const char* fileName, std::unique_ptr<LineStore>& store, int32_t& longest,
              TextTraits* traits, FileOutcome* outcome) {
    const FileOutcome result = LoadFile(fileName, store, longest, traits);
    if (result.Ok() && traits) {
        GuessLoadedCodePage(*store, *traits);
    }
    if (outcome) {
        *outcome = result;
    }
    return result.Ok();
}

size_t textload::BlockBytes() {
    return gBlockBytes;
}

void SetLoadBlockBytesForTesting(size_t bytes) {
    gBlockBytes = bytes == 0 ? kBlockBytes : bytes;
}
