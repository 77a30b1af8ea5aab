// FileLine: a line that stays in its file, as a store's slot holds it.
//
// A document backed by its file keeps only the lines it edited in memory;
// every other slot holds a reference to the line's bytes in the file: the
// source (FileSource.h) the line lies in, its offset and its length, packed
// into the slot's bits with the top bit set. No user-space pointer of this
// platform has that bit, so a slot is either one or the other. An empty
// line of the file is a reference of length 0, so that its place in the
// file is known when runs of lines are copied or searched.
#pragma once

#include <cstdint>

static_assert(sizeof(void*) == sizeof(uint64_t), "file lines are packed into 64-bit slots");

inline constexpr int kFileLineSourceBits = 6;
inline constexpr int kFileLineOffsetBits = 42;
inline constexpr int kFileLineLengthBits = 15;
// At most this many files lend their lines at the same time.
inline constexpr uint32_t kMaxFileSources = 1u << kFileLineSourceBits;
// The largest file whose lines can stay in it (4 TiB).
inline constexpr int64_t kMaxFileLineOffset = (int64_t{1} << kFileLineOffsetBits) - 1;

// Where a file line lies.
struct FileLineRef {
    uint32_t source = 0;
    int64_t offset = 0;
    int32_t length = 0;
};

namespace fileline {
inline constexpr uint64_t kTag = uint64_t{1} << 63;
inline constexpr int kLengthShift = 0;
inline constexpr int kOffsetShift = kFileLineLengthBits;
inline constexpr int kSourceShift = kFileLineLengthBits + kFileLineOffsetBits;
inline constexpr uint64_t kLengthMask = (uint64_t{1} << kFileLineLengthBits) - 1;
inline constexpr uint64_t kOffsetMask = (uint64_t{1} << kFileLineOffsetBits) - 1;
inline constexpr uint64_t kSourceMask = (uint64_t{1} << kFileLineSourceBits) - 1;
static_assert(kSourceShift + kFileLineSourceBits == 63, "the fields fill the bits below the tag");
}  // namespace fileline

inline bool IsFileLine(const char* slot) {
    return (reinterpret_cast<uint64_t>(slot) & fileline::kTag) != 0;
}

// The slot value of a line of length bytes at offset of source; offset and
// length must fit their fields (kMaxFileLineOffset, MaxLineLength).
inline char* MakeFileLine(uint32_t source, int64_t offset, int32_t length) {
    using namespace fileline;
    const uint64_t v = kTag | ((static_cast<uint64_t>(source) & kSourceMask) << kSourceShift) |
                       ((static_cast<uint64_t>(offset) & kOffsetMask) << kOffsetShift) |
                       (static_cast<uint64_t>(length) & kLengthMask);
    return reinterpret_cast<char*>(v);
}

inline FileLineRef FileLineOf(const char* slot) {
    using namespace fileline;
    const auto v = reinterpret_cast<uint64_t>(slot);
    return FileLineRef{static_cast<uint32_t>((v >> kSourceShift) & kSourceMask),
                       static_cast<int64_t>((v >> kOffsetShift) & kOffsetMask),
                       static_cast<int32_t>(v & kLengthMask)};
}

// The reading side, for the store (FileSource.cpp). All of them are for the
// thread that owns the documents.
//
// The text of a file line, zero-terminated, or nullptr for an empty one.
// The copy lies in a ring of the calling thread and stays valid until
// kFileLineViews more other file lines have been read on it. A line whose
// file can no longer be vouched for reads as zero bytes of its length
// (FileLineLength is 0 for it from then on).
inline constexpr int kFileLineViews = 256;
const char* FileLineText(const char* slot);
// The length of a file line: its recorded length, or 0 once its file has
// changed (it is then shown as an empty line).
int32_t FileLineLength(const char* slot);
// A string of its own holding the file line's text (nullptr for an empty
// one, with ok true); ok false, nothing made, when the line cannot be read
// or memory runs out.
char* CopyFileLine(const char* slot, bool& ok);
// The store no longer refers to these file lines: their sources may go.
void ReleaseFileLine(const char* slot);
