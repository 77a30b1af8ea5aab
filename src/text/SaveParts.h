// SaveParts: what the savers of text share (SaveText's own one, the streamed
// one of lines that stay in their file and the UTF-16 one): the range a save
// covers, its size, and the buffer small writes are collected in. Nothing
// outside the savers uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/FileIo.h"
#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"

namespace textsave {

// Collects small writes into one buffer; the first failure sticks.
class BufferedWriter {
public:
    BufferedWriter(int fd, char* buffer, size_t capacity)
        : fd_(fd), buffer_(buffer), capacity_(capacity), behind_(fd) {}
    void Put(const char* data, size_t len) {
        if (failed_) {
            return;
        }
        if (used_ + len > capacity_) {
            Flush();
            if (len >= capacity_) {
                failed_ = failed_ || WriteAllBytes(fd_, data, len) != 0;
                behind_.Wrote(len);
                return;
            }
        }
        std::memcpy(buffer_ + used_, data, len);
        used_ += len;
    }
    bool Flush() {
        if (!failed_ && used_ > 0) {
            failed_ = WriteAllBytes(fd_, buffer_, used_) != 0;
            behind_.Wrote(used_);
        }
        used_ = 0;
        return !failed_;
    }
    bool Failed() const { return failed_; }

private:
    int fd_;
    char* buffer_;
    size_t capacity_;
    size_t used_ = 0;
    bool failed_ = false;
    WriteBehind behind_;
};

// The range a save or copy covers, with lines and columns kept inside the
// store so that a stale range never reads beyond a line.
inline TextRange ClampSaveRange(const LineStore& store, const TextRange* range) {
    const int32_t last = store.Count() - 1;
    TextRange r{0, last, 0, static_cast<int32_t>(store.LengthAt(last))};
    if (range) {
        r = *range;
    }
    auto clampLine = [last](int32_t line) { return line < 0 ? 0 : (line > last ? last : line); };
    r.FromLine = clampLine(r.FromLine);
    r.ToLine = clampLine(r.ToLine);
    const auto fromLen = static_cast<int32_t>(store.LengthAt(r.FromLine));
    const auto toLen = static_cast<int32_t>(store.LengthAt(r.ToLine));
    r.FromCol = r.FromCol < 0 ? 0 : (r.FromCol > fromLen ? fromLen : r.FromCol);
    r.ToCol = r.ToCol < 0 ? 0 : (r.ToCol > toLen ? toLen : r.ToCol);
    return r;
}

// The number of bytes a save of r writes.
inline int64_t SaveRangeBytes(const LineStore& store, const TextRange& r, LineEnd lineEnd) {
    if (r.FromLine == r.ToLine) {
        return r.ToCol > r.FromCol ? r.ToCol - r.FromCol : 0;
    }
    const int64_t endingLength = lineEnd == LineEnd::CrLf ? 2 : 1;
    int64_t bytes = static_cast<int64_t>(store.LengthAt(r.FromLine)) - r.FromCol + endingLength;
    for (int32_t i = r.FromLine + 1; i < r.ToLine; ++i) {
        bytes += static_cast<int64_t>(store.LengthAt(i)) + endingLength;
    }
    return bytes + r.ToCol;
}

}  // namespace textsave
