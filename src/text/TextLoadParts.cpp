// TextLoadParts: the load of a large file in parts on several threads.
//
// The file is cut into contiguous parts, each read and split by a thread of
// its own into its own blocks and its own store; the stores are then joined
// in order. A part owns the lines that start inside it: it passes over the
// bytes before its first line start (the end of a line the part before
// owns) and finishes its last line beyond its end. Both sides find that
// line start by the same rule, so every line is owned exactly once; the
// line-count limit is applied when the parts are joined, and the first
// refusal in the file's order is the one reported.
#include "text/TextLoadParts.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Memory.h"
#include "text/FileObj.h"
#include "text/LineBlock.h"
#include "text/LineSplit.h"

namespace textload {
namespace {

constexpr int64_t kPartMinBytes = int64_t{32} << 20;  // the least a thread is given
constexpr unsigned kMaxLoadThreads = 8;
// What a part's last line may still take beyond the part: a line of the
// longest length and its line end.
constexpr size_t kFinishBytes = static_cast<size_t>(MaxLineLength) + 2;

size_t gPartBytes = 0;      // tests: bytes of a part (0: chosen from the size)
unsigned gPartThreads = 0;  // tests: threads for the parts

// What a part learnt, for the join.
struct PartResult {
    std::unique_ptr<LineStore> lines;
    int status = kLoadOk;
    bool noStart = false;     // no line starts in it: it lies inside a refused line or past the end
    int64_t start = -1;       // the file offset of its first line
    int64_t stop = -1;        // the line start behind its last line
    bool reachedEnd = false;  // its last line is the file's
    int64_t count = 0;
    int32_t longest = -1;
    TextTraitsScanner scanner;
    LineBlock* block = nullptr;  // its last block, released at the join when no line lies in it
};

// What every part reads from.
struct PartShared {
    int fd = -1;
    int64_t size = 0;
    int64_t freeMemory = 0;  // taken once before the parts start
    int64_t estimate = 0;    // lines of the whole file
    // The block table belongs to one thread; the parts take turns at it.
    std::mutex blockTable;
};

class PartReader {
public:
    PartReader(PartShared& shared, int64_t begin, int64_t end, bool last, PartResult& out)
        : shared_(shared), begin_(begin), end_(end), last_(last), out_(out) {}
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    void Run() {
        out_.status = Load();
        out_.count = state_.LineCount;
        out_.longest = state_.Longest;
        out_.scanner = scanner_;
        out_.lines = std::move(lines_);
        out_.block = block_;
    }

private:
    int Load();
    // The first line start at or after begin_; false when there is none
    // within the reach of a line.
    bool FindStart(int64_t& start, bool& readFailed);
    // A new block with room for `room` bytes behind the tail carried over;
    // keepSize: a full block takes the tail from its room.
    bool NextBlock(size_t room, bool keepSize);
    bool Read(size_t n, size_t& got);
    // Ends the part at end_: finishes the line that runs on beyond it.
    int Finish();
    // The tail is the file's last line.
    int AppendLast();

    PartShared& shared_;
    const int64_t begin_;
    const int64_t end_;
    const bool last_;
    PartResult& out_;
    std::unique_ptr<LineStore> lines_;
    LineBlock* block_ = nullptr;
    int64_t pos_ = 0;  // the file offset read next
    size_t used_ = 0;
    size_t room_ = 0;
    size_t tail_ = 0;
    SplitState state_;
    TextTraitsScanner scanner_;
};

bool PartReader::FindStart(int64_t& start, bool& readFailed) {
    // One byte before the part tells whether a line starts at its first.
    const size_t want = kFinishBytes + 1;
    std::unique_ptr<char[]> window(new (std::nothrow) char[want]);
    if (!window) {
        readFailed = true;
        return false;
    }
    const ssize_t read = ReadFullyAt(shared_.fd, window.get(), want, begin_ - 1);
    if (read < 0) {
        readFailed = true;
        return false;
    }
    const size_t at = FirstLineStart(window.get(), static_cast<size_t>(read), want);
    if (at == 0) {
        return false;  // inside a line that is refused
    }
    start = begin_ - 1 + static_cast<int64_t>(at);
    return true;
}

bool PartReader::NextBlock(size_t room, bool keepSize) {
    const size_t tailLength = used_ - tail_;
    if (keepSize && room == BlockBytes() && room > tailLength + 1) {
        room -= tailLength + 1;
    }
    LineBlock* next = nullptr;
    {
        std::lock_guard<std::mutex> lock(shared_.blockTable);
        next = NewLineBlock(tailLength + room + 1);
    }
    if (!next) {
        return false;
    }
    if (tailLength > 0) {
        std::memcpy(next->bytes, block_->bytes + tail_, tailLength);
    }
    {
        std::lock_guard<std::mutex> lock(shared_.blockTable);
        DropLineBlockIfUnused(block_);
    }
    block_ = next;
    used_ = tailLength;
    tail_ = 0;
    room_ = room;
    return true;
}

bool PartReader::Read(size_t n, size_t& got) {
    const ssize_t read = ReadFullyAt(shared_.fd, block_->bytes + used_, n, pos_);
    if (read < 0) {
        return false;
    }
    got = static_cast<size_t>(read);
    pos_ += static_cast<int64_t>(got);
    used_ += got;
    room_ -= got;
    return true;
}

int PartReader::AppendLast() {
    const int rc = AppendInPlace(block_->bytes + tail_, used_ - tail_, *block_, *lines_, state_);
    if (rc != kSplitOk) {
        return LoadResultOf(rc);
    }
    tail_ = used_;
    out_.reachedEnd = true;
    out_.stop = pos_;
    return kLoadOk;
}

int PartReader::Finish() {
    const size_t tailLength = used_ - tail_;
    if (tailLength == 0 && !state_.PendingCr) {
        out_.stop = pos_;
        return kLoadOk;
    }
    if (room_ < kFinishBytes + 1 && !NextBlock(kFinishBytes + 1, false)) {
        return kLoadNoMemory;
    }
    char* const w = block_->bytes + used_;
    const int64_t at = pos_;
    // After a CR that ends the part only an LF right behind it is still the
    // part's; otherwise the rest of the line, up to its line end.
    const size_t want = tailLength == 0 ? 1 : kFinishBytes;
    const ssize_t read = ReadFullyAt(shared_.fd, w, want, at);
    if (read < 0) {
        return kLoadNotText;
    }
    const auto got = static_cast<size_t>(read);
    if (tailLength == 0) {
        const size_t owned = got == 1 && w[0] == '\n' ? 1 : 0;
        scanner_.Feed(w, owned);
        out_.stop = at + static_cast<int64_t>(owned);
        return kLoadOk;
    }
    size_t i = 0;
    while (i < got && w[i] != '\r' && w[i] != '\n' && w[i] != '\0') {
        ++i;
    }
    if (i == got) {
        if (got == want) {
            return kLoadNotText;  // longer than a line may be
        }
        // The file ends inside the line.
        scanner_.Feed(w, got);
        used_ += got;
        room_ -= got;
        pos_ += static_cast<int64_t>(got);
        return AppendLast();
    }
    if (w[i] == '\0') {
        return kLoadNotText;
    }
    size_t owned = i + 1;
    if (w[i] == '\r' && i + 1 < got && w[i + 1] == '\n') {
        ++owned;
    }
    scanner_.Feed(w, owned);
    const int rc = AppendInPlace(block_->bytes + tail_, tailLength + i, *block_, *lines_, state_);
    if (rc != kSplitOk) {
        return LoadResultOf(rc);
    }
    tail_ = used_;
    out_.stop = at + static_cast<int64_t>(owned);
    return kLoadOk;
}

int PartReader::Load() {
    int64_t start = 0;
    if (begin_ > 0) {
        bool readFailed = false;
        if (!FindStart(start, readFailed)) {
            if (readFailed) {
                return kLoadNotText;
            }
            out_.noStart = true;
            return kLoadOk;
        }
    }
    out_.start = start;
    if (!last_ && start >= end_) {
        out_.stop = start;  // the part lies inside one line
        return kLoadOk;
    }
    const int64_t partBytes = (last_ ? shared_.size : end_) - start;
    int64_t capacity = shared_.estimate;
    int64_t growBy = shared_.estimate / kGrowthDivisor;
    if (begin_ > 0 && shared_.size > 0) {
        capacity = shared_.estimate * partBytes / shared_.size + kSampledExtraLines;
        growBy = capacity / kGrowthDivisor;
    }
    lines_ = LineStore::Create(static_cast<int32_t>(capacity > MaxLines ? MaxLines : capacity),
                               static_cast<int32_t>(growBy));
    if (!lines_) {
        return kLoadNoMemory;
    }
    pos_ = start;
    bool checkMemory = true;
    for (;;) {
        if (!last_ && pos_ >= end_) {
            return Finish();
        }
        if (room_ == 0) {
            const int64_t rest =
                (last_ ? shared_.size - pos_ : end_ - pos_ + static_cast<int64_t>(kFinishBytes));
            size_t room = kGrowingFileBytes;
            if (rest > 0) {
                room = static_cast<uint64_t>(rest) < BlockBytes() ? static_cast<size_t>(rest) + 1
                                                                  : BlockBytes();
            }
            if (!NextBlock(room, true)) {
                return kLoadNoMemory;
            }
            checkMemory = true;
        }
        size_t step = room_ < kReadStep ? room_ : kReadStep;
        if (!last_ && static_cast<int64_t>(step) > end_ - pos_) {
            step = static_cast<size_t>(end_ - pos_);
        }
        size_t got = 0;
        if (!Read(step, got)) {
            return kLoadNotText;
        }
        const bool atEnd = got < step;
        scanner_.Feed(block_->bytes + used_ - got, got);
        const int rc = SplitInBlock(*block_, tail_, used_, *lines_, state_);
        if (rc != kSplitOk) {
            return LoadResultOf(rc);
        }
        if (atEnd) {
            return AppendLast();
        }
        if (checkMemory) {
            // The free memory is the figure taken before any part began, so
            // the whole file must fit in it at what a byte of this part cost.
            const int64_t read = pos_ - start - static_cast<int64_t>(used_ - tail_);
            if (!RestFits(shared_.size + read, read, state_.LineCount, shared_.freeMemory)) {
                return kLoadNoMemory;
            }
            checkMemory = false;
        }
    }
}

enum class JoinResult { Done, Inconsistent };

// Releases what the parts hold: their lines with their stores, and their
// last blocks when no line lies in them.
void DropParts(std::vector<PartResult>& parts) {
    for (PartResult& part : parts) {
        // The block first: releasing the lines may release it too.
        DropLineBlockIfUnused(part.block);
        part.block = nullptr;
        part.lines.reset();
    }
}

// Joins the parts in order into out; Inconsistent when they do not meet
// (the file changed while it was read), and then nothing is kept.
JoinResult JoinParts(std::vector<PartResult>& parts, int& status, std::unique_ptr<LineStore>& out,
                     int32_t& longest, TextTraits* traits) {
    status = kLoadOk;
    int64_t expect = 0;
    int64_t total = 0;
    size_t used = 0;  // parts that make up the document
    bool complete = false;
    for (const PartResult& part : parts) {
        if (part.noStart || part.start != expect) {
            break;
        }
        if (total + part.count > MaxLines) {
            status = kLoadTooManyLines;
            break;
        }
        if (part.status != kLoadOk) {
            status = part.status;
            break;
        }
        total += part.count;
        ++used;
        if (part.reachedEnd) {
            complete = true;
            break;
        }
        expect = part.stop;
    }
    if (status != kLoadOk || !complete) {
        DropParts(parts);
        return status != kLoadOk ? JoinResult::Done : JoinResult::Inconsistent;
    }
    std::unique_ptr<LineStore> store = std::move(parts[0].lines);
    TextTraitsScanner scanner = parts[0].scanner;
    int32_t found = parts[0].longest;
    for (size_t k = 1; k < used; ++k) {
        PartResult& part = parts[k];
        if (part.lines && !store->TakeLinesOf(*part.lines)) {
            status = kLoadNoMemory;
            break;
        }
        part.lines.reset();
        scanner.Append(part.scanner);
        found = part.longest > found ? part.longest : found;
    }
    DropParts(parts);
    if (status != kLoadOk) {
        return JoinResult::Done;
    }
    out = std::move(store);
    longest = found;
    if (traits) {
        *traits = scanner.Result();
    }
    return JoinResult::Done;
}

}  // namespace

// The threads a file of size is loaded with, and the bytes of each part; 1
// for the plain load.
unsigned PartsFor(int64_t size, int64_t& partBytes) {
    if (gPartBytes > 0) {
        partBytes = static_cast<int64_t>(gPartBytes);
        return gPartThreads > 0 ? gPartThreads : 1;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    int64_t threads = hardware < kMaxLoadThreads ? hardware : kMaxLoadThreads;
    if (threads > size / kPartMinBytes) {
        threads = size / kPartMinBytes;
    }
    if (threads < 2) {
        return 1;
    }
    partBytes = (size + threads - 1) / threads;
    return static_cast<unsigned>(threads);
}

// Loads the file in parts on `threads` threads; false when it is to be read
// the plain way after all (nothing is then kept).
bool LoadInParts(FileObj& file, int64_t size, unsigned threads, int64_t partBytes, int& status,
                 std::unique_ptr<LineStore>& out, int32_t& longest, TextTraits* traits) {
    // The sample refuses a file or sizes its store, as in the plain load.
    std::unique_ptr<char[]> sample(new (std::nothrow) char[kSampleBytes]);
    if (!sample) {
        status = kLoadNoMemory;
        return true;
    }
    const ssize_t got = ReadFullyAt(file.Handle(), sample.get(), kSampleBytes, 0);
    if (got < 0) {
        status = kLoadNotText;
        return true;
    }
    PartShared shared;
    shared.fd = file.Handle();
    shared.size = size;
    shared.freeMemory = FreeMemory();
    shared.estimate = LineEstimate(sample.get(), static_cast<size_t>(got), size);
    sample.reset();
    if (shared.estimate == 0) {
        status = kLoadNotText;
        return true;
    }
    const auto count = static_cast<size_t>((size + partBytes - 1) / partBytes);
    std::vector<PartResult> parts;
    try {
        parts.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::atomic<size_t> next{0};
    auto work = [&shared, &parts, &next, count, partBytes, size] {
        for (size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            const int64_t begin = static_cast<int64_t>(k) * partBytes;
            const int64_t end = begin + partBytes < size ? begin + partBytes : size;
            PartReader(shared, begin, end, k + 1 == count, parts[k]).Run();
        }
    };
    std::vector<std::thread> helpers;
    // Whatever threads cannot be had, this one reads the parts left.
    for (unsigned t = 1; t < threads && t < count; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::exception&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return JoinParts(parts, status, out, longest, traits) == JoinResult::Done;
}

}  // namespace textload

void SetLoadPartsForTesting(size_t partBytes, unsigned threads) {
    textload::gPartBytes = partBytes;
    textload::gPartThreads = threads;
}
