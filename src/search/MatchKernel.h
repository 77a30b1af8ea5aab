// The vector scan loops behind the match primitives, written once over a
// vector type and compiled for each instruction set in its own file.
//
// Everything here has internal linkage on purpose: a file compiled for a wider
// instruction set must not lend its copies of shared functions to code that
// runs on any processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "search/MatchPrimitives.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
struct Sse2 {
    using V = __m128i;
    static constexpr size_t kWidth = 16;
    static V Splat(unsigned char b) { return _mm_set1_epi8(static_cast<char>(b)); }
    static V Load(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static V Eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static uint32_t Mask(V v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
};
#endif

template <bool Folded>
inline bool VerifyAt(const PreparedPattern& pp, const unsigned char* at) {
    if constexpr (Folded) {
        const unsigned char* fold = pp.fold;
        for (size_t k = 0; k < pp.length; ++k) {
            if (fold[at[k]] != fold[pp.bytes[k]]) {
                return false;
            }
        }
        return true;
    } else {
        return std::memcmp(at, pp.bytes, pp.length) == 0;
    }
}

template <bool Folded>
inline bool FilterAt(const PreparedPattern& pp, const unsigned char* at) {
    const unsigned char c1 = at[pp.rare1];
    const unsigned char c2 = at[pp.rare2];
    if constexpr (Folded) {
        return (c1 == pp.rare1Byte || c1 == pp.rare1Alt) &&
               (c2 == pp.rare2Byte || c2 == pp.rare2Alt);
    } else {
        return c1 == pp.rare1Byte && c2 == pp.rare2Byte;
    }
}

// Vec provides: V, kWidth, Splat, Load, Eq, Or, And, Mask (one bit per byte).
template <class Vec, bool Folded>
struct Scanner {
    using V = typename Vec::V;
    V a1, b1, a2, b2;

    explicit Scanner(const PreparedPattern& pp)
        : a1(Vec::Splat(pp.rare1Byte)),
          b1(Vec::Splat(pp.rare1Alt)),
          a2(Vec::Splat(pp.rare2Byte)),
          b2(Vec::Splat(pp.rare2Alt)) {}

    // Bit i set: candidate position at + i passes the two-byte filter.
    uint32_t BlockMask(const PreparedPattern& pp, const unsigned char* at) const {
        const V v1 = Vec::Load(at + pp.rare1);
        const V v2 = Vec::Load(at + pp.rare2);
        if constexpr (Folded) {
            const V m1 = Vec::Or(Vec::Eq(v1, a1), Vec::Eq(v1, b1));
            const V m2 = Vec::Or(Vec::Eq(v2, a2), Vec::Eq(v2, b2));
            return Vec::Mask(Vec::And(m1, m2));
        } else {
            return Vec::Mask(Vec::And(Vec::Eq(v1, a1), Vec::Eq(v2, a2)));
        }
    }
};

// First match in hay[0 .. n), n >= pp.length >= 1.
template <class Vec, bool Folded>
size_t ScanForward(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
    constexpr size_t kWidth = Vec::kWidth;
    const size_t candidates = n - pp.length + 1;
    if (candidates < kWidth) {
        // Short ranges (short lines are common) go to the next narrower
        // vector before falling back to bytes.
        if constexpr (requires { typename Vec::Half; }) {
            return ScanForward<typename Vec::Half, Folded>(pp, hay, n);
        }
        for (size_t pos = 0; pos < candidates; ++pos) {
            if (FilterAt<Folded>(pp, hay + pos) && VerifyAt<Folded>(pp, hay + pos)) {
                return pos;
            }
        }
        return kNoMatch;
    }
    const Scanner<Vec, Folded> scanner(pp);
    size_t pos = 0;
    // The loads of a block reach at most candidate pos + kWidth - 1 plus
    // rare2 <= length - 1, which stays inside hay.
    for (; pos + kWidth <= candidates; pos += kWidth) {
        for (uint32_t mask = scanner.BlockMask(pp, hay + pos); mask != 0; mask &= mask - 1) {
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask));
            if (VerifyAt<Folded>(pp, hay + at)) {
                return at;
            }
        }
    }
    if (pos < candidates) {
        // One last block that ends at the last candidate; the positions it
        // shares with the previous block are masked off.
        const size_t base = candidates - kWidth;
        const uint32_t fresh = ~((uint32_t{1} << (pos - base)) - 1);
        for (uint32_t mask = scanner.BlockMask(pp, hay + base) & fresh; mask != 0;
             mask &= mask - 1) {
            const size_t at = base + static_cast<size_t>(__builtin_ctz(mask));
            if (VerifyAt<Folded>(pp, hay + at)) {
                return at;
            }
        }
    }
    return kNoMatch;
}

// Last match in hay[0 .. n) (offset of its first byte), n >= pp.length >= 1.
template <class Vec, bool Folded>
size_t ScanBackward(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
    constexpr size_t kWidth = Vec::kWidth;
    constexpr int kTopBit = 31;
    const size_t candidates = n - pp.length + 1;
    if (candidates < kWidth) {
        if constexpr (requires { typename Vec::Half; }) {
            return ScanBackward<typename Vec::Half, Folded>(pp, hay, n);
        }
        for (size_t pos = candidates; pos-- > 0;) {
            if (FilterAt<Folded>(pp, hay + pos) && VerifyAt<Folded>(pp, hay + pos)) {
                return pos;
            }
        }
        return kNoMatch;
    }
    const Scanner<Vec, Folded> scanner(pp);
    size_t top = candidates;  // candidates below top are still to test
    for (; top >= kWidth; top -= kWidth) {
        const size_t base = top - kWidth;
        for (uint32_t mask = scanner.BlockMask(pp, hay + base); mask != 0;) {
            const int bit = kTopBit - __builtin_clz(mask);
            const size_t at = base + static_cast<size_t>(bit);
            if (VerifyAt<Folded>(pp, hay + at)) {
                return at;
            }
            mask &= ~(uint32_t{1} << bit);
        }
    }
    if (top > 0) {
        const uint32_t fresh = (uint32_t{1} << top) - 1;
        for (uint32_t mask = scanner.BlockMask(pp, hay) & fresh; mask != 0;) {
            const int bit = kTopBit - __builtin_clz(mask);
            if (VerifyAt<Folded>(pp, hay + bit)) {
                return static_cast<size_t>(bit);
            }
            mask &= ~(uint32_t{1} << bit);
        }
    }
    return kNoMatch;
}

}  // namespace

#if defined(__x86_64__)
// The scan loops compiled for AVX2 (MatchAvx2.cpp); call only when the
// processor has it.
size_t ScanForwardAvx2(const PreparedPattern& pp, const unsigned char* hay, size_t n);
size_t ScanBackwardAvx2(const PreparedPattern& pp, const unsigned char* hay, size_t n);
#endif
