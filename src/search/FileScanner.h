// FileScanner: finds a pattern in a file on disk, read in windows of
// ScanBufferSize bytes, so memory use does not depend on the file's size.
//
// Consecutive windows overlap by the pattern's length minus one, so a match
// across a window boundary is found once. The file is opened and closed for
// every read; no descriptor stays open between calls. A search that walks on
// from window to window without a match reads several windows at a time
// (twice as many with every read, up to kScanWindowsPerRead), so a long scan
// costs few system calls; each Find starts again with one window, so the
// next window a later call needs is always read afresh. The scan covers the
// file as long as it was when the scanner was created; a file that shrinks
// or vanishes meanwhile ends the scan early, never in a fault or a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "search/BufferSearcher.h"

inline constexpr size_t ScanBufferSize = 65000;
// The most windows one read takes ahead.
inline constexpr size_t kScanWindowsPerRead = 32;

class FileScanner : public BufferSearcher {
public:
    // Measures the file (a block device by the device's size); Status
    // kSearchCannotOpen when it is neither a regular file nor a block device
    // or cannot be opened for reading, kSearchNoMemory when the window cannot
    // be allocated.
    FileScanner(const char* fileName, const char* pattern, size_t patLen, uint16_t mode);
    ~FileScanner() override;

    // start: the offset to search from, or -1 to continue after (backward:
    // before) the previous match. Forward the search includes start; backward
    // it includes start when the current window must be left for it, and
    // excludes it when start lies in the current window (searching again from
    // a cursor that stands on the previous match). Returns the offset of the
    // match's first byte (forward) or its LAST byte (backward), or -1. A
    // pattern longer than a window is never found.
    int64_t Find(int64_t start);

    int64_t FileSize() const { return fileSize_; }
    const char* FileName() const { return fileName_.get(); }

private:
    void PlaceWindow(int64_t pos);
    bool LoadWindow(int& before, int& after);
    // Reads the bytes at from .. from + need (and the windows ahead) into
    // storage_; false when the file cannot be read.
    bool ReadAhead(int64_t from, size_t need);
    const char* Window() const { return window_; }

    std::unique_ptr<char[]> fileName_;
    // The bytes of the last read, file offsets chunkPos_ .. chunkPos_ +
    // chunkGot_; the window lies in them with one byte of context on each
    // side where the file has it.
    std::unique_ptr<char[]> storage_;
    const char* window_ = nullptr;
    int64_t chunkPos_ = 0;
    size_t chunkAsked_ = 0;  // 0: nothing read in this Find
    size_t chunkGot_ = 0;
    size_t windowsAhead_ = 1;  // windows the next read takes
    int64_t fileSize_ = 0;
    int64_t bufFilePos_ = 0;  // file offset of Window()[0]
    size_t toRead_ = ScanBufferSize;
    size_t bytesRead_ = 0;
    bool searched_ = false;  // Window() holds the window at bufFilePos_ and has been searched
};
