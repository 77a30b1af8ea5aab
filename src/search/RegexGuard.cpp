// RegexGuard: finding the repeated items of a pattern's text and putting a
// tick after each.
#include "search/RegexGuard.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kTick[] = "(?C2)";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the character at `at` is escaped by the backslashes in front of
// it, counting no further back than `from`.
bool Escaped(const std::string& text, size_t from, size_t at) {
    size_t n = 0;
    while (at > from && text[at - 1] == '\\') {
        --at;
        ++n;
    }
    return n % 2 == 1;
}

// {n,} or {n,m} (or {,m}): a repeat whose count may vary; {n} repeats a
// fixed number of times and costs no more than n copies of its item.
bool VariableCount(const std::string& text, size_t open, size_t close) {
    bool comma = false;
    bool digit = false;
    for (size_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        if (c == ',' && !comma) {
            comma = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return comma && digit;
}

// What of the text stops ticks from going in: quoting with \Q (the tick
// would be quoted too), comments of extended mode (a tick after one would be
// part of it) and comment groups (the library takes one into the item in
// front, which then no longer ends with its repeat). Extended mode is
// assumed wherever an option setting holds an x, whatever turns it off again.
struct TextTraits {
    bool quoted = false;
    bool extended = false;
    bool comment = false;
    bool commentGroup = false;
};

TextTraits ReadTraits(const std::string& text) {
    TextTraits traits;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == 'Q') {
                traits.quoted = true;
            }
            ++i;
        } else if (c == '#') {
            traits.comment = true;
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '?') {
            size_t j = i + 2;
            if (j < text.size() && text[j] == '#') {
                traits.commentGroup = true;
            }
            while (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) != 0 ||
                                       text[j] == '^' || text[j] == '-')) {
                traits.extended = traits.extended || text[j] == 'x';
                ++j;
            }
        }
    }
    return traits;
}

}  // namespace

bool EndsWithRepeat(const std::string& pattern, const RegexItem& item, bool extended) {
    const size_t begin = std::min(item.position, pattern.size());
    size_t end = std::min(item.position + item.length, pattern.size());
    if (extended) {
        while (end > begin && IsSpace(pattern[end - 1])) {
            --end;
        }
    }
    if (end == begin) {
        return false;
    }
    const size_t last = end - 1;
    const char c = pattern[last];
    if (c == '*' || c == '+' || c == '?') {
        // A repeat, or the lazy or possessive mark of one.
        return !Escaped(pattern, begin, last);
    }
    if (c != '}') {
        return false;
    }
    const size_t open = pattern.rfind('{', last);
    if (open == std::string::npos || open < begin || Escaped(pattern, begin, open) ||
        !VariableCount(pattern, open, last)) {
        return false;
    }
    // \x{41}, \o{101}, \p{L} and the like are characters, not repeats.
    return !(open > begin && std::isalpha(static_cast<unsigned char>(pattern[open - 1])) != 0 &&
             Escaped(pattern, begin, open - 1));
}

std::optional<std::string> WithRepeatTicks(const std::string& pattern,
                                           const std::vector<RegexItem>& items) {
    const TextTraits traits = ReadTraits(pattern);
    if (traits.quoted || traits.commentGroup || (traits.extended && traits.comment)) {
        return std::nullopt;
    }
    std::vector<size_t> ends;
    for (const RegexItem& item : items) {
        if (EndsWithRepeat(pattern, item, traits.extended)) {
            ends.push_back(std::min(item.position + item.length, pattern.size()));
        }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    std::string ticked = pattern;
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        ticked.insert(*it, kTick);
    }
    return ticked;
}
