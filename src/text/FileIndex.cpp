// FileIndex: the parts, the threads that find their lines, and the join of
// the parts into the store in the file's order.
#include "text/FileIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "platform/FileIo.h"
#include "platform/Memory.h"
#include "text/FileLine.h"
#include "text/FileOutcome.h"
#include "text/FileSource.h"
#include "text/LineSplit.h"
#include "text/TextLoadParts.h"

namespace {

constexpr size_t kFirstPartBytes = size_t{1} << 20;  // read before the document is shown
// Parts are as large as they may be: each thread reads its part from start
// to end, and the kernel reads ahead the better the longer that stretch is
// (parts of 16 MiB made a file not in memory take half as long again as of
// 64 MiB). Short lines make them smaller, so that the lines found and not
// yet in the store stay within kLinesInFlightBytes.
constexpr size_t kLargestPartBytes = size_t{64} << 20;
constexpr size_t kLeastPartBytes = size_t{4} << 20;
constexpr size_t kLinesInFlightBytes = size_t{128} << 20;
// One read of a part, small enough that the bytes are still in the
// processor's cache while their line ends are found.
constexpr size_t kReadBytes = size_t{128} << 10;
constexpr unsigned kMaxIndexThreads = 8;
// Parts found ahead of those moved into the store, per thread.
constexpr size_t kPartsAheadPerThread = 2;
// What a part's last line may still take beyond the part: a line of the
// longest length and its line end.
constexpr size_t kFinishBytes = static_cast<size_t>(MaxLineLength) + 2;
// Memory kept free beyond the slots the rest of the index will need.
constexpr int64_t kIndexReserve = int64_t{32} << 20;
// Split's result when a line starts where the next part begins.
constexpr int kSplitPartEnds = 100;

std::atomic<bool> gHeld{false};  // tests
size_t gFirstBytes = 0;          // tests
size_t gPartBytes = 0;
unsigned gThreads = 0;

size_t FirstBytes() {
    return gFirstBytes > 0 ? gFirstBytes : kFirstPartBytes;
}
// The parts for a file whose first part held lines of bytesPerLine on
// average, read by threads.
size_t PartBytes(double bytesPerLine, unsigned threads) {
    if (gPartBytes > 0) {
        return gPartBytes;
    }
    const double lines = static_cast<double>(kLinesInFlightBytes) / sizeof(Line) /
                         (static_cast<double>(threads) * kPartsAheadPerThread);
    const double bytes = lines * std::max(bytesPerLine, 1.0);
    return std::clamp(static_cast<size_t>(bytes), kLeastPartBytes, kLargestPartBytes);
}
unsigned IndexThreads() {
    if (gThreads > 0) {
        return gThreads;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(hardware, 1u, kMaxIndexThreads);
}

}  // namespace

struct FileIndex::Part {
    int64_t begin = 0;
    int64_t end = 0;
    bool last = false;
    bool done = false;
    int status = kLoadOk;
    bool noStart = false;     // no line starts in it (it lies in its predecessor's last line)
    int64_t start = -1;       // the offset of its first line
    int64_t stop = -1;        // the line start behind its last line
    bool reachedEnd = false;  // its last line is the file's
    std::vector<Line> lines;
    int32_t longest = 0;
    TextTraitsScanner scanner;
    // Every line end of the part is two bytes long (so a CR LF).
    bool allTwo = true;
    int64_t lastEnd = -1;  // where the last line's text ends

    void Add(uint32_t id, int64_t at, size_t len) {
        if (lastEnd >= 0 && at - lastEnd != 2) {
            allTwo = false;
        }
        lines.push_back(MakeFileLine(id, at, static_cast<int32_t>(len)));
        longest = std::max(longest, static_cast<int32_t>(len));
        lastEnd = at + static_cast<int64_t>(len);
    }
    void End(int64_t at) {
        stop = at;
        if (lastEnd >= 0 && at - lastEnd != 2) {
            allTwo = false;
        }
    }
};

FileIndex::FileIndex(FileSource& source) : source_(source), size_(source.Size()) {
    source_.Hold();
}

FileIndex::~FileIndex() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    source_.Release();
}

bool FileIndex::Start() {
    auto fail = [this](int status) {
        state_ = State::Failed;
        status_ = status;
        return false;
    };
    // A file the memory cannot hold as well is read without keeping it.
    source_.SetDropBehind(size_ > FreeMemory() / 2);
    std::vector<char> buffer;
    try {
        buffer.resize(kReadBytes + kFinishBytes);
        auto head = std::make_unique<Part>();
        head->end = std::min<int64_t>(size_, static_cast<int64_t>(FirstBytes()));
        head->last = head->end >= size_;
        parts_.push_back(std::move(head));
    } catch (const std::bad_alloc&) {
        return fail(kLoadNoMemory);
    }
    next_ = 1;
    RunPart(0, source_.Fd(), buffer);
    parts_[0]->done = true;
    const Part& head = *parts_[0];
    if (head.status != kLoadOk) {
        return fail(head.status);
    }
    firstLines_ = static_cast<int64_t>(head.lines.size());
    firstBytes_ = head.stop - head.start;
    if (head.reachedEnd) {
        return true;
    }
    // The rest of the file in parts sized by the lines of the first.
    threadCount_ = IndexThreads();
    const auto step = static_cast<int64_t>(PartBytes(
        static_cast<double>(firstBytes_) / static_cast<double>(std::max<int64_t>(firstLines_, 1)),
        threadCount_));
    try {
        for (int64_t begin = head.end; begin < size_;) {
            auto part = std::make_unique<Part>();
            part->begin = begin;
            part->end = std::min(size_, begin + step);
            part->last = part->end >= size_;
            begin = part->end;
            parts_.push_back(std::move(part));
        }
    } catch (const std::bad_alloc&) {
        return fail(kLoadNoMemory);
    }
    threadCount_ = static_cast<unsigned>(std::min<size_t>(threadCount_, parts_.size() - 1));
    for (unsigned t = 0; t < threadCount_; ++t) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::exception&) {
            break;
        }
    }
    if (threads_.empty()) {
        return fail(kLoadNoMemory);
    }
    return true;
}

int64_t FileIndex::EstimatedLines() const {
    constexpr int64_t kSpareLines = 1024;
    if (firstBytes_ <= 0 || firstLines_ <= 0) {
        return kSpareLines;
    }
    // A twentieth more than the first part's rate says: short lines later
    // on only make the store grow once or twice.
    const double perByte = static_cast<double>(firstLines_) / static_cast<double>(firstBytes_);
    const double estimate = static_cast<double>(size_) * perByte * 1.05 + kSpareLines;
    return estimate >= kMaxFileBackedLines ? kMaxFileBackedLines : static_cast<int64_t>(estimate);
}

void FileIndex::Work() {
    std::vector<char> buffer;
    try {
        buffer.resize(kReadBytes + kFinishBytes);
    } catch (const std::bad_alloc&) {
        return;  // the other threads take the parts
    }
    const int own = source_.OpenReader();
    const int fd = own >= 0 ? own : source_.Fd();
    const size_t ahead = std::max<size_t>(threadCount_, 1) * kPartsAheadPerThread;
    for (;;) {
        size_t k = 0;
        {
            std::unique_lock<std::mutex> lock(lock_);
            changed_.wait(lock, [this, ahead] {
                return stop_ || next_ >= parts_.size() || next_ < consumed_ + ahead;
            });
            if (stop_ || next_ >= parts_.size()) {
                break;
            }
            k = next_++;
        }
        while (gHeld.load() && !stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunPart(k, fd, buffer);
        // What the part read is let go of from the page cache when the part
        // is done, not as it goes: the kernel reads ahead in large folios
        // that sit in per-processor batches for a while, which a drop just
        // behind the reads misses, and the memory group then reclaims them
        // with every thread contending for its lists (an 8 GiB file in a
        // 1.5 GiB group took twice as long as with this).
        const Part& done = *parts_[k];
        source_.Drop(fd, done.begin, (done.last ? size_ : done.end) - done.begin);
        {
            std::lock_guard<std::mutex> lock(lock_);
            parts_[k]->done = true;
        }
        changed_.notify_all();
    }
    if (own >= 0) {
        ::close(own);
    }
}

void FileIndex::RunPart(size_t k, int fd, std::vector<char>& buffer) {
    Part& part = *parts_[k];
    const uint32_t id = source_.Id();
    int64_t start = 0;
    if (part.begin > 0) {
        const size_t want = kFinishBytes + 1;
        const ssize_t read = ReadFullyAt(fd, buffer.data(), want, part.begin - 1);
        if (read < 0 || !source_.Check()) {
            part.status = kLoadCannotOpen;
            return;
        }
        const size_t at = textload::FirstLineStart(buffer.data(), static_cast<size_t>(read), want);
        if (at == 0) {
            part.noStart = true;
            return;
        }
        start = part.begin - 1 + static_cast<int64_t>(at);
    }
    part.start = start;
    if (!part.last && start >= part.end) {
        part.stop = start;  // the part lies inside one line
        return;
    }
    try {
        const int64_t bytes = (part.last ? size_ : part.end) - start;
        if (firstBytes_ > 0 && firstLines_ > 0) {
            part.lines.reserve(static_cast<size_t>(bytes * firstLines_ / firstBytes_ + 64));
        }
    } catch (const std::bad_alloc&) {
    }
    SplitState state;
    int64_t pos = start;  // the file offset read next
    size_t carry = 0;     // bytes of the unfinished line at the buffer's front
    char* const buf = buffer.data();
    for (;;) {
        const size_t room = buffer.size() - carry;
        const size_t want =
            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(room), size_ - pos));
        if (want == 0) {
            // The end of the file: the unfinished line is its last.
            if (carry > static_cast<size_t>(MaxLineLength)) {
                part.status = kLoadNotText;
                return;
            }
            try {
                part.Add(id, pos - static_cast<int64_t>(carry), carry);
            } catch (const std::bad_alloc&) {
                part.status = kLoadNoMemory;
                return;
            }
            part.reachedEnd = true;
            part.stop = size_;
            return;
        }
        if (!source_.ReadAt(fd, pos, buf + carry, want)) {
            part.status = kLoadCannotOpen;
            return;
        }
        const int64_t base = pos - static_cast<int64_t>(carry);  // the offset of buf[0]
        int64_t stop = -1;
        size_t tailLength = 0;
        char* tailStart = nullptr;
        int rc = kSplitOk;
        try {
            rc = textload::Split(buf, carry + want, state, tailLength, tailStart,
                                 [&](char* p, size_t len) {
                                     const int64_t at = base + (p - buf);
                                     if (!part.last && at >= part.end) {
                                         stop = at;
                                         return kSplitPartEnds;
                                     }
                                     if (len > static_cast<size_t>(MaxLineLength)) {
                                         return kSplitLineTooLong;
                                     }
                                     part.Add(id, at, len);
                                     return kSplitOk;
                                 });
        } catch (const std::bad_alloc&) {
            part.status = kLoadNoMemory;
            return;
        }
        pos += static_cast<int64_t>(want);
        // The part owns the bytes up to the start of the next part's line.
        const int64_t fedFrom = base + static_cast<int64_t>(carry);
        if (rc == kSplitPartEnds) {
            part.scanner.Feed(buf + carry, static_cast<size_t>(stop - fedFrom));
            part.End(stop);
            return;
        }
        if (rc != kSplitOk) {
            part.status = textload::LoadResultOf(rc);
            return;
        }
        const int64_t next = tailStart != nullptr ? base + (tailStart - buf) : pos;
        if (!part.last && next >= part.end && !(tailStart == nullptr && state.PendingCr)) {
            part.scanner.Feed(buf + carry, static_cast<size_t>(next - fedFrom));
            part.End(next);
            return;
        }
        part.scanner.Feed(buf + carry, want);
        carry = tailLength;
        if (carry > 0) {
            std::memmove(buf, tailStart, carry);
        }
    }
}

bool FileIndex::Join(Part& part, LineStore& store) {
    auto fail = [this](int status) {
        state_ = State::Failed;
        status_ = status;
        return false;
    };
    if (part.status != kLoadOk) {
        return fail(part.status);
    }
    if (part.noStart || part.start != expect_) {
        // A line runs on through a whole part, or the file changed.
        return fail(source_.Changed() ? kLoadCannotOpen : kLoadNotText);
    }
    const auto n = static_cast<int64_t>(part.lines.size());
    if (store.Count() + n > kMaxFileBackedLines) {
        return fail(kLoadTooManyLines);
    }
    // The slots the rest of the file will need at the rate found so far
    // must fit into the free memory.
    const int64_t stop = part.stop;
    if (stop > 0 && stop < size_) {
        const double perByte = static_cast<double>(store.Count() + n) / static_cast<double>(stop);
        const auto total = static_cast<int64_t>(perByte * static_cast<double>(size_));
        const int64_t need = (total - store.Capacity()) * static_cast<int64_t>(sizeof(Line));
        if (need > 0 && need + kIndexReserve > FreeMemory()) {
            return fail(kLoadNoMemory);
        }
    }
    if (!store.AppendLines(part.lines.data(), static_cast<int32_t>(n))) {
        return fail(kLoadNoMemory);
    }
    source_.AddLines(n);
    if (consumed_ == 0) {
        scanner_ = part.scanner;
    } else {
        scanner_.Append(part.scanner);
    }
    longest_ = std::max(longest_, part.longest);
    allTwo_ = allTwo_ && part.allTwo;
    taken_ = stop;
    expect_ = stop;
    if (part.reachedEnd) {
        state_ = State::Done;
        source_.SetUniformLineEnd(Traits().lineEnd == LineEnd::Lf ? 1 : (allTwo_ ? 2 : 0));
    }
    return true;
}

FileIndex::State FileIndex::Take(LineStore& store) {
    while (state_ == State::Running) {
        Part* part = nullptr;
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (consumed_ >= parts_.size() || !parts_[consumed_]->done) {
                break;
            }
            part = parts_[consumed_].get();
        }
        // A part that is done is no thread's any more.
        Join(*part, store);
        std::vector<Line>().swap(part->lines);
        {
            std::lock_guard<std::mutex> lock(lock_);
            ++consumed_;
            if (state_ != State::Running) {
                stop_ = true;
            }
        }
        changed_.notify_all();
    }
    return state_;
}

TextTraits FileIndex::Traits() const {
    return scanner_.Result();
}

void FileIndex::WaitForPart(int ms) {
    std::unique_lock<std::mutex> lock(lock_);
    if (stop_ || consumed_ >= parts_.size() || parts_[consumed_]->done) {
        return;
    }
    const size_t waitingFor = consumed_;
    changed_.wait_for(lock, std::chrono::milliseconds(ms),
                      [this, waitingFor] { return stop_ || parts_[waitingFor]->done; });
}

void SetFileIndexPartsForTesting(size_t firstBytes, size_t partBytes, unsigned threads) {
    gFirstBytes = firstBytes;
    gPartBytes = partBytes;
    gThreads = threads;
}

void HoldFileIndexForTesting(bool hold) {
    gHeld.store(hold);
}
