// GrepScan: the scan of one file of a global search. A text file is matched
// line by line and gives one entry per matching line; any other file is
// matched as raw bytes and gives one entry per occurrence.
//
// The file is read in large blocks and never held whole. Whether it is a
// text file follows the rules of loading a text document: a NUL byte, a line
// longer than MaxLineLength, more than MaxLines lines or a read failure make
// it a raw file (a large file without a line end near its start, which the
// loader refuses at once, has such a line). Since that is known only at its end, the entries of a
// text scan are provisional until then; a file that turns out not to be text
// is scanned again as raw bytes, and the list is as if it had been so from
// the start.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "grep/MatchList.h"
#include "search/BufferSearcher.h"

// What one file gave.
inline constexpr int kScanNoMatch = 0;
inline constexpr int kScanTextMatch = 1;
inline constexpr int kScanBinaryMatch = 2;

// The counters and flags one run shares with whoever shows its progress;
// the scan may run on a thread of its own, so every field is atomic.
struct GrepRunState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> listFull{false};
    std::atomic<uint32_t> filesSelected{0};
    std::atomic<uint32_t> filesDone{0};
    std::atomic<uint32_t> matches{0};
};

class GrepScanner : public BufferSearcher {
public:
    // pattern as the searchers take it (mode from SearchMode); with filesOnly
    // a matching file gives no entries, only its result.
    GrepScanner(const char* pattern, size_t patLen, uint16_t mode, bool filesOnly);
    ~GrepScanner() override;

    // Scans path, appending its match entries to list and counting them in
    // state.matches; sets state.listFull once list holds more than
    // kMatchListFull entries and then adds no more. Stops early when
    // state.cancel is set, keeping what it found. A file that is not regular
    // or cannot be opened gives kScanNoMatch and no entries.
    int ScanFile(const std::string& path, MatchList& list, GrepRunState& state);

private:
    enum class TextOutcome { NotText, NoMatch, Matched };

    TextOutcome ScanText(int fd, int64_t size, MatchList& list, GrepRunState& state);
    int ScanBinary(int fd, MatchList& list, GrepRunState& state);
    bool AddEntry(std::string entry, MatchList& list, GrepRunState& state);

    bool filesOnly_;
    // A pattern holding a line end never matches inside a line.
    bool matchesLines_;
    struct FreeBuffer {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, FreeBuffer> buffer_;
    uint32_t fileMatches_ = 0;
};
