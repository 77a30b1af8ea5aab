// The text check's loop compiled for AVX2, 64 bytes a step.
#if defined(__x86_64__)

// Every header is read before the target switch, so that no inline library
// code compiled for AVX2 here becomes the copy other callers get.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "grep/TextCheckAvx2.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,lzcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,lzcnt")
#endif

bool CheckTextChunksAvx2(const char* p, size_t n, int64_t base, int64_t maxLine, int64_t& lastEnd,
                         size_t& done) {
    constexpr size_t kChunk = 64;
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i nul = _mm256_setzero_si256();
    int64_t last = lastEnd;
    size_t i = 0;
    bool text = true;
    for (; i + kChunk <= n; i += kChunk) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const __m256i zeros = _mm256_or_si256(_mm256_cmpeq_epi8(a, nul), _mm256_cmpeq_epi8(b, nul));
        if (!_mm256_testz_si256(zeros, zeros)) {
            text = false;
            break;
        }
        const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, lf))));
        const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, lf))));
        const uint64_t ends = (static_cast<uint64_t>(high) << 32) | low;
        const int64_t at = base + static_cast<int64_t>(i);
        if (ends == 0) {
            // The line so far runs through the chunk's last byte.
            if (at + static_cast<int64_t>(kChunk) - last - 1 > maxLine) {
                text = false;
                break;
            }
            continue;
        }
        if (at + static_cast<int64_t>(_tzcnt_u64(ends)) - last - 1 > maxLine) {
            text = false;
            break;
        }
        last = at + static_cast<int64_t>(kChunk - 1 - _lzcnt_u64(ends));
    }
    lastEnd = last;
    done = i;
    return text;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
