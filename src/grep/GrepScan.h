// GrepScan: the scan of one file of a global search, through a GrepMatcher.
// A text file is matched line by line and gives one entry per matching line;
// any other file is matched as raw bytes and gives one entry per occurrence.
//
// The file is read in large blocks and never held whole. Whether it is a
// text file follows the rules of loading a text document: a NUL byte, a line
// longer than MaxLineLength, more than MaxLines lines or a read failure make
// it a raw file (a large file without a line end near its start, which the
// loader refuses at once, has such a line). Since that is known only at its
// end, the entries of a text scan are provisional until then; a file that
// turns out not to be text is scanned again as raw bytes, and the entries
// are as if it had been so from the start.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grep/MatchList.h"

class GrepMatcher;

// Bytes read from a file at a time.
inline constexpr size_t kScanBlockSize = 512 * 1024;

// What one file gave.
inline constexpr int kScanNoMatch = 0;
inline constexpr int kScanTextMatch = 1;
inline constexpr int kScanBinaryMatch = 2;

// The counters and flags one run shares with whoever shows its progress;
// the run goes on threads of its own, so every field is atomic.
struct GrepRunState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> listFull{false};
    std::atomic<uint32_t> filesSelected{0};
    std::atomic<uint32_t> filesDone{0};
    std::atomic<uint32_t> matches{0};
};

// The outcome of the scan of one file.
struct FileScan {
    int kind = kScanNoMatch;
    // The match entries (TextMatch or BinaryMatch), at most the room given.
    std::vector<MatchEntry> entries;
    // The matches counted: one per entry, or one for a matching file when
    // only files are listed.
    uint32_t matches = 0;
    // The file could not be opened, or a read failed part of the way.
    bool unreadable = false;
    // A regular expression gave up at its limits: the rest of the file was
    // not searched (the entries are those found before).
    bool tooComplex = false;
};

class GrepScanner {
public:
    // matcher must outlive the scanner; with filesOnly a matching file gives
    // no entries, only its kind. Usable is false when there is no memory for
    // the read buffer.
    GrepScanner(GrepMatcher& matcher, bool filesOnly);
    ~GrepScanner();
    GrepScanner(const GrepScanner&) = delete;
    GrepScanner& operator=(const GrepScanner&) = delete;

    bool Usable() const { return buffer_ != nullptr; }

    // Scans path into out (cleared first), taking at most room entries; the
    // file's kind is still that of the whole file. Stops early when cancel
    // is set, keeping what it found. A file that is not regular gives
    // kScanNoMatch, one that cannot be opened or read is also unreadable.
    void ScanFile(const char* path, size_t room, const std::atomic<bool>& cancel, FileScan& out);

private:
    enum class TextOutcome { NotText, NoMatch, Matched };

    TextOutcome ScanText(int fd, int64_t size, size_t room, const std::atomic<bool>& cancel,
                         FileScan& out);
    int ScanBinary(int fd, size_t room, const std::atomic<bool>& cancel, FileScan& out);

    GrepMatcher& matcher_;
    bool filesOnly_;
    struct FreeBuffer {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, FreeBuffer> buffer_;
};
