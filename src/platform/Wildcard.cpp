// DOS wildcard matching of file names.
#include "platform/Wildcard.h"

namespace {

// Matches in two layers: WildcardMatch handles the special endings ".*" and ".", and GlobMatch
// handles '*' and '?' in what is left. Nothing is kept between calls.
constexpr unsigned char kCaseBit = 0x20;

unsigned char FoldAscii(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte | kCaseBit) : byte;
}

// Plain glob match, iterative with one backtrack point: on a mismatch after
// a '*' the star takes one more character. Linear in practice, never
// exponential.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // "*ab" against "aab": 'b' fails on the second 'a', so the star takes the first 'a'
            // and "ab" is tried again from index 1.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up here; leftover stars can match nothing, but any other leftover character
    // means no match.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool HasDot(std::string_view name) {
    return name.find('.') != std::string_view::npos;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    constexpr std::string_view kAnyExtension = ".*";
    if (pattern.ends_with(kAnyExtension)) {
        if (GlobMatch(pattern, name)) {
            return true;
        }
        // Without the dot test, "*.txt.*" would match "read.txt" once its ending is cut off.
        return !HasDot(name) &&
               GlobMatch(pattern.substr(0, pattern.size() - kAnyExtension.size()), name);
    }
    // "." alone and patterns ending in ".." skip this rule and are matched literally.
    if (pattern.size() > 1 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.') {
        return !HasDot(name) && GlobMatch(pattern.substr(0, pattern.size() - 1), name);
    }
    return GlobMatch(pattern, name);
}

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}
