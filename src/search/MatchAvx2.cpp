// The scan loops of the match primitives compiled for AVX2; the caller checks
// at run time that the processor has it.
#if defined(__x86_64__)

// Every header is read before the target switch: inline library code compiled
// here for AVX2 could otherwise be the copy the linker keeps for callers on
// any processor. The intrinsics carry their own target attributes.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "search/MatchPrimitives.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// Only the kernel templates (internal linkage) are compiled for AVX2 here;
// the headers it includes have been read above.
#include "search/MatchKernel.h"

namespace {

struct Avx2 {
    using V = __m256i;
    using Half = Sse2;
    static constexpr size_t kWidth = 32;
    static V Splat(unsigned char b) { return _mm256_set1_epi8(static_cast<char>(b)); }
    static V Load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static V Eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static uint32_t Mask(V v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
};

}  // namespace

size_t ScanForwardAvx2(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
    return pp.fold ? ScanForward<Avx2, true>(pp, hay, n) : ScanForward<Avx2, false>(pp, hay, n);
}

size_t ScanBackwardAvx2(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
    return pp.fold ? ScanBackward<Avx2, true>(pp, hay, n) : ScanBackward<Avx2, false>(pp, hay, n);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
