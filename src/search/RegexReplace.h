// RegexReplace: the replacement text of a regular-expression replace, with
// its group references, the replacement of every match of a line, and the
// replace command's loop over a document.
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
#include "search/ReplaceLoop.h"
#include "text/TextRange.h"

class LineStore;
class RegexLineSearcher;
struct LineMatch;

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

// One replacement within a line: the match's bytes and what they become.
struct LineReplacement {
    size_t col = 0;
    size_t length = 0;
    std::string text;
};

// The matches of text[0 .. length) that start at or after from and end at or
// before to, as a global substitution finds them (below), each with its
// replacement, appended to out. The pattern sees the whole text.
RegexResult CollectReplacements(RegexMatcher& matcher, const char* text, size_t length, size_t from,
                                size_t to, const RegexReplacement& replacement,
                                std::vector<LineReplacement>& out);

// Every match of text[0 .. length) replaced, as a global substitution does:
// match after match from the start, the next search going on at the end of
// the previous match, where an empty match is not taken again at the place
// of an empty one. The result goes to out, the number of replacements to
// count; TooComplex leaves out unfinished.
RegexResult ReplaceAllInText(RegexMatcher& matcher, const char* text, size_t length,
                             const RegexReplacement& replacement, std::string& out, size_t& count);

// What the replace command's loop asks of its caller.
class RegexReplaceSteps {
public:
    virtual ~RegexReplaceSteps() = default;
    // With confirmation: whether to replace the length bytes at (line, col).
    virtual ReplaceAnswer Confirm(int32_t line, int32_t col, int32_t length) {
        (void)line;
        (void)col;
        (void)length;
        return ReplaceAnswer::Yes;
    }
    // Replaces the text of span (empty for an empty match) by text, which
    // holds as many lines as span covers and no line end; false when it
    // cannot be done, which ends the replace with the text as it was.
    virtual bool Replace(const TextRange& span, LineStore& text) = 0;
    // Without confirmation, between the lines: false stops the replace (the
    // user cancelled meanwhile); what was found up to then is replaced.
    virtual bool KeepGoing() { return true; }
};

struct RegexReplaceOutcome {
    int64_t count = 0;        // the replacements made
    bool tooComplex = false;  // the pattern gave up at its limits
};

// The replace command's loop, from the match first that searcher (over
// lines) has just found, over every further one up to the searcher's limit.
// Each line's matches are those a global substitution finds on the line's
// text as it was before any of them was replaced (from the first match on,
// or backward up to its end), so that the lines become what perl's s///g
// makes of them. With confirm each match is asked about and, on Yes,
// replaced at once (backward from a line's last match to its first); without
// it every line is worked out first and the whole text between the first and
// the last replacement changes in one Replace, which one Undo takes back. A
// line that would grow beyond MaxLineLength ends a replace all in front of
// it. A pattern that gives up ends the loop; a replace all then changes
// nothing.
RegexReplaceOutcome RunRegexReplace(RegexLineSearcher& searcher, const LineStore& lines,
                                    const LineMatch& first, const char* replacement, bool confirm,
                                    RegexReplaceSteps& steps);

// Replace all over a whole line store with the searcher mode word, as
// RunRegexReplace without confirmation makes it. Returns the number of
// replacements, or -1 when the pattern is unusable or gave up at the limits
// (the store then unchanged).
int64_t RegexReplaceAllInStore(LineStore& lines, const char* find, const char* repl, uint16_t mode);
