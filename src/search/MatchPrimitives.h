// The match primitives of the searchers: find a pattern in a range of bytes,
// forward or backward, exactly or with case folding.
//
// A match always lies wholly inside the range. The scan looks for two of the
// pattern's rarer bytes at once (and for both cases of them when folding) and
// compares the whole pattern only where both are present; nothing is
// allocated per search.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kNoMatch = SIZE_MAX;

// A pattern made ready for repeated scans; it points into the pattern, which
// must outlive it.
struct PreparedPattern {
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    const unsigned char* fold = nullptr;  // the fold table; nullptr = exact comparison
    size_t rare1 = 0;                     // offsets of the two filter bytes, rare1 <= rare2
    size_t rare2 = 0;
    unsigned char rare1Byte =
        0;  // the filter bytes and their other case (the same byte when exact)
    unsigned char rare1Alt = 0;
    unsigned char rare2Byte = 0;
    unsigned char rare2Alt = 0;
};

// folded selects the comparison through FoldUpper with the DOS or the ANSI table.
PreparedPattern PreparePattern(const char* pattern, size_t length, bool folded, bool dos);

// Offset of the first byte of the first (FindFirstMatch) or the last
// (FindLastMatch) match lying wholly in hay[0 .. n), or kNoMatch. An empty
// pattern never matches.
size_t FindFirstMatch(const PreparedPattern& pattern, const char* hay, size_t n);
size_t FindLastMatch(const PreparedPattern& pattern, const char* hay, size_t n);

// Tests run the scans on the baseline instruction set as well as on the
// widest one the processor has.
void SetBaselineScanForTesting(bool on);

// The primitives in their plain form. m == 0 takes the pattern's
// zero-terminated length; an empty pattern never matches, nor does one longer
// than the range.
//
// Forward: the range is the n bytes from p upwards; the result is the first
// byte of the first match, or nullptr.
const char* MatchForward(const char* p, const char* pattern, size_t n, size_t m);
const char* MatchForwardFolded(const char* p, const char* pattern, size_t n, size_t m, bool dos);
// Backward: the range is the n bytes ending at p (p is its last byte); the
// result is the LAST byte of the last match, or nullptr.
const char* MatchBackward(const char* p, const char* pattern, size_t n, size_t m);
const char* MatchBackwardFolded(const char* p, const char* pattern, size_t n, size_t m, bool dos);
