// The bulk of the text check of a global search compiled for AVX2; the caller
// checks at run time that the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

// Checks the whole 64-byte chunks of [p, p + n), p lying at file offset base:
// false as soon as one holds a NUL byte or a line runs longer than maxLine
// bytes, the line ends being CR and LF and lastEnd the file offset of the
// last line-end byte seen (updated). done tells how many bytes were checked.
bool CheckTextChunksAvx2(const char* p, size_t n, int64_t base, int64_t maxLine, int64_t& lastEnd,
                         size_t& done);
