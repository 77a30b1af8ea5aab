// HexPattern: parses a hexadecimal search string such as "0D 0A" or
// "ff,fe;00" into the bytes to search for.
#pragma once

#include <cstddef>

// The most bytes a search string can give: an 80-character text of
// one-digit values and single separators.
inline constexpr size_t kHexPatternMaxBytes = 40;

struct HexPattern {
    // Leading spaces are skipped; the rest is split at each single character
    // of " ,;/-|", and every token must be one or two hexadecimal digits.
    // Returns the number of bytes written to out, or 0 when the text is not a
    // valid hexadecimal string (empty, an empty token from two separators in a
    // row or one at the end, a token of three digits or a non-hex digit, or
    // more values than outSize): such a text is never to be searched as text.
    static size_t Parse(const char* text, unsigned char* out, size_t outSize = kHexPatternMaxBytes);
};
