// RegexReplace: the replacement text of a regular-expression replace, with
// its group references, and the replacement of every match of a line.
//
// In the replacement text:
//   \0 .. \9 and $0 .. $9   the text of group 0 (the whole match) .. 9
//   ${n}                     the text of group n, any number of digits
//   \\  and  $$              one backslash, one dollar sign
// Any other backslash or dollar sign stands for itself ("\t" is a backslash
// and a t: a line holds no control characters by a replacement). A group
// that took no part in the match, or that the pattern does not have, gives
// the empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/RegexPattern.h"

class LineStore;

class RegexReplacement {
public:
    RegexReplacement(const char* text, size_t length);

    // Appends the replacement of the matcher's last match over subject (the
    // text it was found in) to out.
    bool Expand(const char* subject, size_t length, const RegexMatcher& matcher,
                std::string& out) const;
    // The highest group the text refers to (-1 for none).
    int MaxGroup() const { return maxGroup_; }

private:
    struct Piece {
        size_t offset = 0;  // into text_, for literal pieces
        size_t length = 0;
        int group = -1;  // -1: literal text
    };
    std::string text_;
    std::vector<Piece> pieces_;
    int maxGroup_ = -1;
};

// Every match of text[0 .. length) replaced, as a global substitution does:
// match after match from the start, the next search going on at the end of
// the previous match, where an empty match is not taken again at the place
// of an empty one. The result goes to out, the number of replacements to
// count; TooComplex leaves out unfinished.
RegexResult ReplaceAllInText(RegexMatcher& matcher, const char* text, size_t length,
                             const RegexReplacement& replacement, std::string& out, size_t& count);

// Replace all over a whole line store with the searcher mode word: every
// line as ReplaceAllInText makes it. A line that would grow past
// MaxLineLength is left as it is. Returns the number of replacements, or -1
// when the pattern is unusable or a line gave up at the limits (the lines
// before it replaced).
int64_t RegexReplaceAllInStore(LineStore& lines, const char* find, const char* repl, uint16_t mode);
