// GrepRun: the run of a global search over its file list. The files are
// scanned by a pool of threads, each with a matcher and a read buffer of its
// own, at most a window of files ahead of the merge; the merge takes the
// scans in list order on the run's thread and applies the list's rules
// there, so the entries are those of a scan of one file after another.
#include "grep/GrepRun.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "grep/FileList.h"
#include "grep/GrepMatcher.h"
#include "grep/GrepOptions.h"

namespace {

// The scans that may wait for the merge: at most this many files ahead of
// it, holding at most this many bytes of entries between them (the file the
// merge waits for is always scanned). A window this wide keeps every thread
// busy while one of them reads a large file.
constexpr size_t kWindowFiles = 16384;
constexpr size_t kWindowBytes = 64 << 20;
// How long a thread with nothing to claim sleeps before it looks again.
constexpr std::chrono::microseconds kIdlePoll(200);
// Yields the merge tries before it sleeps waiting for a scan.
constexpr int kYieldsBeforeSleep = 50;
// The most files one thread claims at once.
constexpr size_t kClaimMost = 16;
// Threads that read directories ahead of the walk, at most.
constexpr unsigned kMostReaders = 4;
// How often the merge, waiting for a scan, looks at the cancel flag.
constexpr std::chrono::milliseconds kCancelPoll(5);

unsigned HardwareThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

class ListSink : public GrepSink {
public:
    explicit ListSink(MatchList& list) : list_(list) {}
    void Add(MatchEntry entry) override { list_.push_back(std::move(entry)); }

private:
    MatchList& list_;
};

// The scans of the files of a list, by a pool of threads, while the walk
// still adds to the list. Scan i is taken with Take(i), in order. A thread
// claims the next file once the walk has listed it and it lies within the
// window after the last one taken, so what waits to be taken is bounded
// however long the list is. Nobody takes the lock unless someone sleeps, and
// each event wakes one sleeper at most: a new path or a take one thread, a
// finished scan the merge only when it waits for that one.
class ScanPool {
public:
    // scanners: one per thread, each with its own matcher. room tells the
    // most entries a scan may still need.
    ScanPool(const PathList& paths, std::vector<std::unique_ptr<GrepScanner>> scanners,
             std::function<size_t()> room)
        : paths_(paths),
          slots_(kWindowFiles),
          room_(std::move(room)),
          scanners_(std::move(scanners)) {
        for (const std::unique_ptr<GrepScanner>& scanner : scanners_) {
            try {
                threads_.emplace_back([this, s = scanner.get()] { Work(*s); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~ScanPool() { Stop(); }
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Whether any thread runs; without one nothing is ever scanned.
    bool Running() const { return !threads_.empty(); }

    // The walk has ended: every file is listed.
    void WalkDone() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            walkDone_ = true;
        }
        claimable_.notify_all();
    }

    // Waits for the scan of file i (the one after the last taken) and moves
    // it into out; false when cancel was set first.
    bool Take(size_t i, const std::atomic<bool>& cancel, FileScan& out) {
        Slot& slot = slots_[i % kWindowFiles];
        // The scan is mostly done or nearly so: a few yields find it without
        // a sleep and a wake.
        for (int round = 0; slot.done.load(std::memory_order_acquire) != i + 1; ++round) {
            if (cancel.load(std::memory_order_relaxed)) {
                abort_ = true;
                return false;
            }
            if (round < kYieldsBeforeSleep) {
                std::this_thread::yield();
                continue;
            }
            std::unique_lock<std::mutex> lock(mutex_);
            mergeWaitsFor_ = i + 1;
            if (slot.done.load() != i + 1) {
                scanned_.wait_for(lock, kCancelPoll);
            }
            mergeWaitsFor_ = 0;
        }
        std::swap(out, slot.scan);
        pendingBytes_ -= slot.bytes;
        taken_.store(i + 1);
        return true;
    }

    // Ends the scans going on and waits for the threads.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            abort_ = true;
        }
        claimable_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
        threads_.clear();
    }

private:
    struct Slot {
        FileScan scan;
        size_t bytes = 0;  // what the scan's entries take
        // The index + 1 of the file whose scan the slot holds.
        std::atomic<size_t> done{0};
    };

    void Work(GrepScanner& scanner) {
        FileScan scan;
        size_t from = 0;
        size_t to = 0;
        while (Claim(from, to)) {
            for (size_t i = from; i < to; ++i) {
                scanner.ScanFile(paths_.CStr(i), room_(), abort_, scan);
                Slot& slot = slots_[i % kWindowFiles];
                std::swap(slot.scan, scan);
                slot.bytes = EntryBytes(slot.scan);
                pendingBytes_ += slot.bytes;
                slot.done.store(i + 1);
                if (mergeWaitsFor_.load() == i + 1) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    scanned_.notify_one();
                }
            }
        }
    }

    static size_t EntryBytes(const FileScan& scan) {
        size_t bytes = scan.entries.capacity() * sizeof(MatchEntry);
        for (const MatchEntry& e : scan.entries) {
            bytes += e.bytes.capacity();
        }
        return bytes;
    }

    // File i is listed and within the window.
    bool Ready(size_t i) const {
        const size_t taken = taken_.load();
        return i < paths_.size() &&
               (i == taken || (i < taken + kWindowFiles && pendingBytes_.load() < kWindowBytes));
    }
    // No further file will be scanned.
    bool Over(size_t i) const { return abort_.load() || (walkDone_.load() && i >= paths_.size()); }

    // Claims the next files, [from, to), waiting until at least one may be
    // scanned; false when no further file will be. A thread takes a share of
    // what is ready, so that each claim serves a few files while the threads
    // still end together.
    bool Claim(size_t& from, size_t& to) {
        for (;;) {
            from = next_.load();
            if (Over(from)) {
                return false;
            }
            if (Ready(from)) {
                // While the walk goes on the threads wait for it, and one
                // takes what there is; then the rest is shared out.
                const size_t ready = paths_.size() - from;
                const size_t share =
                    walkDone_.load()
                        ? std::clamp<size_t>(ready / (2 * threads_.size() + 1), 1, kClaimMost)
                        : std::min(ready, kClaimMost);
                to = from + 1;
                while (to < from + share && Ready(to)) {
                    ++to;
                }
                if (next_.compare_exchange_weak(from, to)) {
                    return true;
                }
                continue;
            }
            // Nothing to claim: the walk or the merge is behind. Neither
            // wakes a thread (that would cost them more than it saves); the
            // thread looks again a little later.
            std::unique_lock<std::mutex> lock(mutex_);
            claimable_.wait_for(lock, kIdlePoll, [&] {
                const size_t n = next_.load();
                return Ready(n) || Over(n);
            });
        }
    }

    const PathList& paths_;
    std::vector<Slot> slots_;
    std::function<size_t()> room_;
    std::vector<std::unique_ptr<GrepScanner>> scanners_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable scanned_;
    std::condition_variable claimable_;
    std::atomic<size_t> next_{0};   // the next file to claim
    std::atomic<size_t> taken_{0};  // the files taken so far
    std::atomic<size_t> pendingBytes_{0};
    // The index + 1 of the file whose scan the merge sleeps for, or 0.
    std::atomic<size_t> mergeWaitsFor_{0};
    std::atomic<bool> walkDone_{false};
    // Tells the scans going on to end: the run is cancelled or over.
    std::atomic<bool> abort_{false};
};

// The merge of the scans in list order, with the list's limit and the
// counters.
class Merge {
public:
    Merge(GrepSink& sink, GrepRunState& state, GrepRunResult& result)
        : sink_(sink), state_(state), result_(result) {}

    // The entries a file's scan may still add before the list is full.
    size_t Room() const {
        const uint64_t handed = handed_.load(std::memory_order_relaxed);
        return handed > kMatchListFull ? 0 : static_cast<size_t>(kMatchListFull + 1 - handed);
    }

    // A file listed without a scan.
    void AddListed(std::string_view path) {
        ++result_.filesScanned;
        Hand(TextHeader(path));
        CheckFull();
    }

    void AddScanned(std::string_view path, FileScan& scan) {
        state_.filesDone.fetch_add(1, std::memory_order_relaxed);
        ++result_.filesScanned;
        if (scan.unreadable) {
            ++result_.leftOut.unreadableFiles;
        }
        if (scan.tooComplex) {
            ++result_.leftOut.tooComplex;
        }
        if (scan.kind == kScanNoMatch) {
            return;
        }
        // A scan made while the list held fewer entries may have found more
        // than fit now.
        const size_t room = Room();
        const size_t take = std::min(scan.entries.size(), room);
        state_.matches.fetch_add(static_cast<uint32_t>(std::min<size_t>(scan.matches, room)),
                                 std::memory_order_relaxed);
        Hand(scan.kind == kScanBinaryMatch ? BinaryHeader(path) : TextHeader(path));
        for (size_t k = 0; k < take; ++k) {
            Hand(std::move(scan.entries[k]));
        }
        CheckFull();
    }

private:
    void Hand(MatchEntry entry) {
        sink_.Add(std::move(entry));
        ++result_.entries;
        handed_.store(result_.entries, std::memory_order_relaxed);
    }
    void CheckFull() {
        if (result_.entries > kMatchListFull) {
            state_.listFull.store(true, std::memory_order_relaxed);
        }
    }

    GrepSink& sink_;
    GrepRunState& state_;
    GrepRunResult& result_;
    // result_.entries, for the scanning threads.
    std::atomic<uint64_t> handed_{0};
};

// The scanners of the pool, each with a matcher of its own; fewer than asked
// when memory runs short.
std::vector<std::unique_ptr<GrepScanner>> MakeScanners(
    const GrepMatcher& matcher, bool filesOnly, unsigned count,
    std::vector<std::unique_ptr<GrepMatcher>>& matchers) {
    std::vector<std::unique_ptr<GrepScanner>> scanners;
    for (unsigned i = 0; i < count; ++i) {
        std::unique_ptr<GrepMatcher> copy = matcher.Clone();
        if (!copy) {
            break;
        }
        auto scanner = std::make_unique<GrepScanner>(*copy, filesOnly);
        if (!scanner->Usable()) {
            break;
        }
        matchers.push_back(std::move(copy));
        scanners.push_back(std::move(scanner));
    }
    return scanners;
}

}  // namespace

unsigned ScanThreadsFor(int setting) {
    const unsigned hardware = HardwareThreads();
    return setting <= 0 ? hardware : std::min(static_cast<unsigned>(setting), hardware);
}

GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state, GrepSink& sink,
                      const std::function<void()>& onStep) {
    GrepRunResult result;
    state.listFull = false;
    Merge merge(sink, state, result);
    const bool listAll = opts.searchText.empty();
    const std::unique_ptr<GrepMatcher> matcher = listAll ? nullptr : MakeGrepMatcher(opts);
    const unsigned threads = opts.scanThreads != 0 ? opts.scanThreads : HardwareThreads();
    // The pool scans the files while the walk lists them; the merge starts
    // once the walk is over, so the progress counts the files selected
    // first, then the files done.
    FileList files;
    const PathList& paths = files.paths;
    std::vector<std::unique_ptr<GrepMatcher>> matchers;
    std::unique_ptr<ScanPool> pool;
    if (matcher && threads > 1) {
        pool = std::make_unique<ScanPool>(paths,
                                          MakeScanners(*matcher, opts.filesOnly, threads, matchers),
                                          [&merge] { return merge.Room(); });
        if (!pool->Running()) {
            pool.reset();
        }
    }
    BuildFileList(
        opts, files, [&state] { state.filesSelected.fetch_add(1, std::memory_order_relaxed); },
        onStep, &state.cancel, threads > 1 ? std::min(threads, kMostReaders) : 0);
    if (pool) {
        pool->WalkDone();
    }
    opts.chosenFiles.clear();
    opts.chosenDirs.clear();
    result.leftOut = files.leftOut;
    if (paths.empty()) {
        result.code = kGrepNoFiles;
        return result;
    }
    std::unique_ptr<GrepScanner> inline_;
    if (matcher && !pool) {
        inline_ = std::make_unique<GrepScanner>(*matcher, opts.filesOnly);
    }
    FileScan scan;
    size_t i = 0;
    for (; i < paths.size(); ++i) {
        if (state.listFull.load(std::memory_order_relaxed) ||
            state.cancel.load(std::memory_order_relaxed)) {
            break;
        }
        if (onStep) {
            onStep();
            if (state.cancel.load(std::memory_order_relaxed)) {
                break;
            }
        }
        if (listAll) {
            merge.AddListed(paths[i]);
            continue;
        }
        if (pool) {
            if (!pool->Take(i, state.cancel, scan)) {
                break;
            }
        } else if (inline_) {
            inline_->ScanFile(paths.CStr(i), merge.Room(), state.cancel, scan);
        } else {
            scan = FileScan{};  // no memory for a matcher: nothing matches
        }
        merge.AddScanned(paths[i], scan);
    }
    if (pool) {
        pool->Stop();
    }
    if (state.listFull.load(std::memory_order_relaxed)) {
        result.leftOut.notSearched = paths.size() - i;
    }
    if (result.entries == 0) {
        result.code = kGrepNoMatch;
        return result;
    }
    result.code = state.cancel.load() ? kGrepCancelled : kGrepDone;
    // A regular expression's matches keep their own lengths.
    result.matchLength = opts.regex ? 0 : static_cast<int32_t>(opts.searchText.size());
    return result;
}

GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state, const std::function<void()>& onStep) {
    MatchList list;
    ListSink sink(list);
    GrepRunResult result = RunGrep(opts, state, sink, onStep);
    result.list = std::move(list);
    return result;
}
