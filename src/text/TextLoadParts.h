// The loader's own steps, shared by the plain load (TextLoad.cpp), the
// load of a large file in parts (TextLoadParts.cpp) and the other readers of
// text into lines (FileIndex, Utf16File).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/LineStore.h"
#include "text/TextFile.h"

class FileObj;
struct LineBlock;

namespace textload {

inline constexpr size_t kSampleBytes = 32766;    // the first read, the sample of a large file
inline constexpr size_t kReadStep = 256 * 1024;  // one read, split while it is in the cache
// A block for what a file gained since its size was taken.
inline constexpr size_t kGrowingFileBytes = 64 * 1024;
inline constexpr int64_t kSampledExtraLines = 20;
inline constexpr int32_t kGrowthDivisor = 10;  // the store grows by a tenth of the estimate

// The bytes of a file one block takes.
size_t BlockBytes();

// Appends text[0..len) where it lies in block: text[len] becomes its
// terminator. A kSplit code.
int AppendInPlace(char* text, size_t len, LineBlock& block, LineStore& store, SplitState& state);
// Splits block.bytes[tail .. used) into store in place; tail becomes where
// the unfinished line starts (used when there is none). A kSplit code.
int SplitInBlock(LineBlock& block, size_t& tail, size_t used, LineStore& store, SplitState& state);
// Whether the rest of a file of size still fits into freeMemory, at what the
// consumed bytes with their lines have cost.
bool RestFits(int64_t size, int64_t consumed, int64_t lines, int64_t freeMemory);
// The lines a store is first made for, from the file's size and its first
// bytes sample[0 .. n); 0 when the sample refuses a large file.
int64_t LineEstimate(const char* sample, size_t n, int64_t size);
// The kLoad status of a kSplit code.
int LoadResultOf(int splitResult);

// The threads a file of size is loaded with, and the bytes of each part
// (left alone, and 1 returned, for the plain load).
unsigned PartsFor(int64_t size, int64_t& partBytes);
// Loads the file in parts on `threads` threads; false when it is to be read
// the plain way after all (nothing is then kept).
bool LoadInParts(FileObj& file, int64_t size, unsigned threads, int64_t partBytes, int& status,
                 std::unique_ptr<LineStore>& out, int32_t& longest, TextTraits* traits);

}  // namespace textload
