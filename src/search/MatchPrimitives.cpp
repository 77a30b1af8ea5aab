// The match primitives: choosing the filter bytes of a pattern and running the
// widest scan loop the processor offers.
#include "search/MatchPrimitives.h"

#include <array>
#include <cstring>

#include <string_view>

#include "search/MatchKernel.h"
#include "search/SearchChars.h"

namespace {

constexpr int kByteValues = 256;
constexpr int kFirstHighByte = 0x80;

// How common a byte is in ordinary text, 0 (control characters) to 255
// (space). Only the order matters: the scan filters on the two pattern bytes
// whose candidates are likely to be fewest.
constexpr std::array<unsigned char, kByteValues> MakeFrequencyTable() {
    // Zero-filled first, so control characters, which no later step touches, keep weight 0. The
    // steps overwrite one another and their order matters.
    std::array<unsigned char, kByteValues> table{};
    constexpr unsigned char kSpace = 255;
    constexpr unsigned char kHighBytes = 8;
    constexpr unsigned char kPunctuation = 40;
    constexpr unsigned char kCommonPunctuation = 90;
    constexpr unsigned char kDigits = 80;
    constexpr unsigned char kUpperTop = 110;
    constexpr unsigned char kLowerTop = 250;
    constexpr unsigned char kLowerStep = 6;
    constexpr unsigned char kUpperStep = 3;
    for (int c = kFirstHighByte; c < kByteValues; ++c) {
        table[c] = kHighBytes;
    }
    // The range also covers digits and letters, which get their own weights further down; run
    // later, this loop would flatten them all to 40.
    for (int c = '!'; c <= '~'; ++c) {
        table[c] = kPunctuation;
    }
    for (char c : std::string_view(",.;:()'\"-_=/*")) {
        table[static_cast<unsigned char>(c)] = kCommonPunctuation;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = kDigits;
    }
    const char* byUse = "etaoinsrhldcumfpgwybvkxjqz";
    for (int i = 0; byUse[i] != '\0'; ++i) {
        const auto lower = static_cast<unsigned char>(byUse[i]);
        // Weights fall with the position in byUse: 'e' (i = 0) gets 250 and 'E' 110, 'z' (i = 25)
        // gets 100 and 'Z' 35. Even the rarest lowercase letter thus stays above digits and
        // punctuation.
        table[lower] = static_cast<unsigned char>(kLowerTop - i * kLowerStep);
        table[lower - 'a' + 'A'] = static_cast<unsigned char>(kUpperTop - i * kUpperStep);
    }
    table[' '] = kSpace;
    table['\t'] = kCommonPunctuation;
    return table;
}

constexpr auto kFrequency = MakeFrequencyTable();

#if defined(__x86_64__)
bool DetectAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
// Set during static initialization. It changes only which loop runs, not the result.
bool useAvx2 = DetectAvx2();
#endif

// Needs n >= pp.length >= 1, which FindFirstMatch checks; otherwise n - pp.length + 1 would wrap
// round.
size_t ScanForwardAny(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
#if defined(__x86_64__)
    if (useAvx2) {
        return ScanForwardAvx2(pp, hay, n);
    }
#endif
#if defined(__SSE2__)
    // Folding is decided once here as a template argument, so the scan loop does not test it for
    // each byte.
    return pp.fold ? ScanForward<Sse2, true>(pp, hay, n) : ScanForward<Sse2, false>(pp, hay, n);
#else
    // The number of possible start positions: n = 10 and length 3 give 8, offsets 0 to 7.
    const size_t candidates = n - pp.length + 1;
    for (size_t pos = 0; pos < candidates; ++pos) {
        const bool hit = pp.fold ? FilterAt<true>(pp, hay + pos) && VerifyAt<true>(pp, hay + pos)
                                 : FilterAt<false>(pp, hay + pos) && VerifyAt<false>(pp, hay + pos);
        if (hit) {
            return pos;
        }
    }
    return kNoMatch;
#endif
}

size_t ScanBackwardAny(const PreparedPattern& pp, const unsigned char* hay, size_t n) {
#if defined(__x86_64__)
    if (useAvx2) {
        return ScanBackwardAvx2(pp, hay, n);
    }
#endif
#if defined(__SSE2__)
    return pp.fold ? ScanBackward<Sse2, true>(pp, hay, n) : ScanBackward<Sse2, false>(pp, hay, n);
#else
    // The test comes before the decrement, so n = 10 and length 3 visit offsets 7 down to 0 and
    // the unsigned counter ends the loop cleanly.
    for (size_t pos = n - pp.length + 1; pos-- > 0;) {
        const bool hit = pp.fold ? FilterAt<true>(pp, hay + pos) && VerifyAt<true>(pp, hay + pos)
                                 : FilterAt<false>(pp, hay + pos) && VerifyAt<false>(pp, hay + pos);
        if (hit) {
            return pos;
        }
    }
    return kNoMatch;
#endif
}

// A pattern that contains zero bytes needs an explicit m, since strlen would stop at the first of
// them.
size_t PatternLength(const char* pattern, size_t m) {
    return m != 0 ? m : std::strlen(pattern);
}

}  // namespace

void SetBaselineScanForTesting(bool on) {
#if defined(__x86_64__)
    // Detection runs again when the baseline is switched off, so AVX2 is never turned on for a
    // processor without it.
    useAvx2 = !on && DetectAvx2();
#else
    (void)on;
#endif
}

PreparedPattern PreparePattern(const char* pattern, size_t length, bool folded, bool dos) {
    PreparedPattern pp;
    pp.bytes = reinterpret_cast<const unsigned char*>(pattern);
    pp.length = pattern ? length : 0;
    // The fold table and the partner bytes below must come from the same dos choice, or the filter
    // could reject a place that the full comparison would accept.
    pp.fold = folded ? FoldTable(dos) : nullptr;
    if (pp.length == 0) {
        return pp;
    }
    auto alt = [&](unsigned char b) { return folded ? FoldPartner(b, dos) : b; };
    // When folding, both cases of a byte pass the filter, so their weights add up; a byte without
    // another case counts once.
    auto weight = [&](size_t i) {
        const unsigned char b = pp.bytes[i];
        const unsigned char a = alt(b);
        return a == b ? kFrequency[b] : kFrequency[b] + kFrequency[a];
    };
    size_t best = 0;
    // The strict comparison keeps the earliest position among equal weights.
    for (size_t i = 1; i < pp.length; ++i) {
        if (weight(i) < weight(best)) {
            best = i;
        }
    }
    // The second filter byte: the rarest other position, preferring another
    // byte value, since a repeated byte filters little more than one.
    size_t second = best;
    for (size_t i = 0; i < pp.length; ++i) {
        if (i == best) {
            continue;
        }
        // second == best means nothing is chosen yet, so the first other position is taken
        // whatever its weight. A one-byte pattern never gets here and filters on the same offset
        // twice.
        if (second == best) {
            second = i;
            continue;
        }
        const bool distinct = pp.bytes[i] != pp.bytes[best];
        const bool secondDistinct = pp.bytes[second] != pp.bytes[best];
        // In an exact search for "zze", best is 0 and the second 'z' is taken first; 'e' then
        // replaces it despite its higher weight (250 against 100), because it differs from the
        // best byte. The offsets become 0 and 2.
        if ((distinct && !secondDistinct) ||
            (distinct == secondDistinct && weight(i) < weight(second))) {
            second = i;
        }
    }
    pp.rare1 = best < second ? best : second;
    pp.rare2 = best < second ? second : best;
    pp.rare1Byte = pp.bytes[pp.rare1];
    pp.rare1Alt = alt(pp.rare1Byte);
    pp.rare2Byte = pp.bytes[pp.rare2];
    pp.rare2Alt = alt(pp.rare2Byte);
    return pp;
}

size_t FindFirstMatch(const PreparedPattern& pp, const char* hay, size_t n) {
    if (pp.length == 0 || !hay || n < pp.length) {
        return kNoMatch;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(hay);
    // A single byte without another case needs no filter or verification, so the library scan does
    // it; a folded letter has two forms to look for and takes the general loop.
    if (pp.length == 1 && pp.rare1Byte == pp.rare1Alt) {
        const void* hit = std::memchr(h, pp.rare1Byte, n);
        return hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - h) : kNoMatch;
    }
    return ScanForwardAny(pp, h, n);
}

size_t FindLastMatch(const PreparedPattern& pp, const char* hay, size_t n) {
    if (pp.length == 0 || !hay || n < pp.length) {
        return kNoMatch;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(hay);
    if (pp.length == 1 && pp.rare1Byte == pp.rare1Alt) {
        const void* hit = memrchr(h, pp.rare1Byte, n);
        return hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - h) : kNoMatch;
    }
    return ScanBackwardAny(pp, h, n);
}

namespace {

const char* Forward(const char* p, const char* pattern, size_t n, size_t m, bool folded, bool dos) {
    if (!p || !pattern) {
        return nullptr;
    }
    const PreparedPattern pp = PreparePattern(pattern, PatternLength(pattern, m), folded, dos);
    const size_t at = FindFirstMatch(pp, p, n);
    return at == kNoMatch ? nullptr : p + at;
}

const char* Backward(const char* p, const char* pattern, size_t n, size_t m, bool folded,
                     bool dos) {
    // With n == 0, n - 1 below would wrap round.
    if (!p || !pattern || n == 0) {
        return nullptr;
    }
    const PreparedPattern pp = PreparePattern(pattern, PatternLength(pattern, m), folded, dos);
    if (pp.length == 0 || n < pp.length) {
        return nullptr;
    }
    // The range is p - n + 1 .. p; computing its start is valid because all
    // of it belongs to the caller's buffer.
    const char* start = p - (n - 1);
    const size_t at = FindLastMatch(pp, start, n);
    // Turns the offset of the first byte into a pointer to the last: with n = 10, length 3 and a
    // match at offset 4, the result is start + 6.
    return at == kNoMatch ? nullptr : start + at + pp.length - 1;
}

}  // namespace

const char* MatchForward(const char* p, const char* pattern, size_t n, size_t m) {
    // The last argument has no effect here, since the table choice is read only when folding.
    return Forward(p, pattern, n, m, false, false);
}

const char* MatchForwardFolded(const char* p, const char* pattern, size_t n, size_t m, bool dos) {
    return Forward(p, pattern, n, m, true, dos);
}

const char* MatchBackward(const char* p, const char* pattern, size_t n, size_t m) {
    return Backward(p, pattern, n, m, false, false);
}

const char* MatchBackwardFolded(const char* p, const char* pattern, size_t n, size_t m, bool dos) {
    return Backward(p, pattern, n, m, true, dos);
}
