// LineSplit: the line-end scan and the splitting walk of the loader, shared
// by the plain load, the load in parts and the index of a file whose lines
// stay in it. Nothing outside the loader uses them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/LineStore.h"
#include "text/TextFile.h"

namespace textload {

inline constexpr size_t kMaskBytes = 64;  // bytes the line-end scan looks at in one step

// The line ends among the n <= 64 bytes from p, bit i for p[i]: every NUL,
// CR and LF except an LF right after a CR, which ends no line of its own.
// crBefore: the byte before p was a CR; set to whether p[n - 1] is one.
template <class Char>
uint64_t LineEndMask(const Char* p, size_t n, bool& crBefore) {
    uint64_t cr = 0;
    uint64_t lf = 0;
    uint64_t nul = 0;
#if defined(__SSE2__)
    if (n == kMaskBytes) {
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i nuls = _mm_setzero_si128();
        constexpr size_t kLane = 16;
        for (size_t i = 0; i < kMaskBytes; i += kLane) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            cr |= static_cast<uint64_t>(
                      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs))))
                  << i;
            lf |= static_cast<uint64_t>(
                      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs))))
                  << i;
            nul |= static_cast<uint64_t>(
                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nuls))))
                   << i;
        }
    } else
#endif
    {
        for (size_t i = 0; i < n; ++i) {
            const uint64_t bit = uint64_t{1} << i;
            cr |= p[i] == '\r' ? bit : 0;
            lf |= p[i] == '\n' ? bit : 0;
            nul |= p[i] == '\0' ? bit : 0;
        }
    }
    const uint64_t pairedLf = lf & ((cr << 1) | (crBefore ? 1 : 0));
    crBefore = n > 0 && p[n - 1] == '\r';
    return (cr | lf | nul) & ~pairedLf;
}

// The splitting walk shared by SplitLines and the loader: calls
// append(start, length) for every complete line of buffer[0..length) and
// reports the tail as SplitLines does.
template <class Char, class Append>
int Split(Char* buffer, size_t length, SplitState& state, size_t& tailLength, Char*& tailStart,
          Append append) {
    Char* p = buffer;  // where the current line starts
    Char* const end = buffer + length;
    tailLength = 0;
    tailStart = nullptr;
    if (state.PendingCr && p < end) {
        state.PendingCr = false;
        if (*p == '\n') {
            ++p;
        }
    }
    // The line ends of 64 bytes at a time as a bit mask, taken in order. The
    // LF of a CR LF has no bit; the one opening the buffer after a CR at the
    // end of the last was passed over above.
    bool crBefore = p != buffer;
    for (Char* chunk = buffer; chunk < end; chunk += kMaskBytes) {
        const auto n = static_cast<size_t>(end - chunk);
        uint64_t mask = LineEndMask(chunk, n < kMaskBytes ? n : kMaskBytes, crBefore);
        while (mask != 0) {
            Char* e = chunk + __builtin_ctzll(mask);
            mask &= mask - 1;
            const char ending = *e;
            if (ending == '\0') {
                return kSplitNulByte;
            }
            const int rc = append(p, static_cast<size_t>(e - p));
            if (rc != kSplitOk) {
                return rc;
            }
            p = e + 1;
            if (ending == '\r') {
                if (p == end) {
                    state.PendingCr = true;
                } else if (*p == '\n') {
                    ++p;
                }
            }
        }
    }
    const size_t tail = static_cast<size_t>(end - p);
    if (tail > static_cast<size_t>(MaxLineLength)) {
        return kSplitLineTooLong;
    }
    if (static_cast<int32_t>(tail) > state.Longest) {
        state.Longest = static_cast<int32_t>(tail);
    }
    if (tail > 0) {
        tailLength = tail;
        tailStart = p;
    }
    return kSplitOk;
}

// The first line start in w[0 .. got), bytes read from one byte before a
// part's first byte on (got < want when the file ended there): the index of
// the line's first byte in w (1 .. got), or 0 when no line starts there
// before a NUL or the end of the window. A line starts after an LF, and
// after a CR that no LF follows.
inline size_t FirstLineStart(const char* w, size_t got, size_t want) {
    for (size_t i = 1; i <= got; ++i) {
        const char before = w[i - 1];
        if (before == '\0') {
            return 0;
        }
        const bool atEnd = i == got && got < want;
        if (before == '\n' || (before == '\r' && (i < got ? w[i] != '\n' : atEnd))) {
            return i;
        }
    }
    return 0;
}

}  // namespace textload
