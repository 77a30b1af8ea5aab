// RegexReplace: parsing the replacement text and the global substitution.
#include "search/RegexReplace.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "search/BufferSearcher.h"
#include "search/RegexLineSearcher.h"
#include "search/ReplaceLoop.h"
#include "text/LineStore.h"

namespace {

// Bounds the digits of ${...}: once n passes this it stops growing, so n * 10 + 9 is at most
// 655359 and cannot overflow an int. The number is not clamped: ${99999999} ends up as group
// 99999.
constexpr int kMaxGroupNumber = 65535;

// ASCII digits only, whatever the locale, and well defined for negative char values too.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Splits the text into pieces in order: group -1 is literal text, 0 and up refers to a group. For
// "a$1b" the pieces are {0,1,-1}, {0,0,1}, {1,1,-1} and text_ ends as "ab". Null text gives no
// pieces.
RegexReplacement::RegexReplacement(const char* text, size_t length)
    : text_(text ? std::string(text, length) : std::string()) {
    // An alias, so text_ must stay untouched until the scan is done; the literals are gathered in
    // a separate string for that reason.
    std::string& t = text_;
    // Literal pieces point into `literal`, built alongside.
    std::string literal;
    const auto addText = [&](const char* p, size_t n) {
        // Extending the last piece is sound because literal only grows at its end, so that piece's
        // bytes stop exactly where the new ones go.
        if (!pieces_.empty() && pieces_.back().group < 0) {
            pieces_.back().length += n;
        } else {
            pieces_.push_back(Piece{literal.size(), n, -1});
        }
        literal.append(p, n);
    };
    const auto addGroup = [&](int n) {
        pieces_.push_back(Piece{0, 0, n});
        maxGroup_ = n > maxGroup_ ? n : maxGroup_;
    };
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        // A NUL stands in at the end, so a trailing "$" or "\" matches no escape and is kept as
        // text.
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        // The doubled forms are tested before the group forms: "$$1" gives the text "$1", not a
        // "$" followed by group 1.
        if (c == '\\' && next == '\\') {
            addText("\\", 1);
            i += 2;
        } else if (c == '$' && next == '$') {
            addText("$", 1);
            i += 2;
        } else if ((c == '\\' || c == '$') && IsDigit(next)) {
            // One digit only: "$12" is group 1 followed by the text "2"; group 12 has to be
            // written "${12}".
            addGroup(next - '0');
            i += 2;
        } else if (c == '$' && next == '{') {
            size_t j = i + 2;
            int n = 0;
            while (j < t.size() && IsDigit(t[j])) {
                n = n > kMaxGroupNumber ? n : n * 10 + (t[j] - '0');
                ++j;
            }
            // Needs at least one digit and the closing brace; "${}", "${x}" and "${1" all fail
            // here.
            if (j > i + 2 && j < t.size() && t[j] == '}') {
                addGroup(n);
                i = j + 1;
            } else {
                // Only the "$" is taken as text and the scan resumes at "{", so a reference
                // further on still counts: "${x$1}" gives "${x", group 1, "}".
                addText("$", 1);
                ++i;
            }
        } else {
            // Any other byte is copied as it is, including a backslash before a letter: "\n" stays
            // two characters. Multibyte characters pass through byte by byte and merge into one
            // piece.
            addText(&c, 1);
            ++i;
        }
    }
    // From here on the offsets in pieces_ refer to text_.
    text_ = literal;
}

// Appends to out without clearing it. A group that is not set, or whose bounds do not fit the
// subject, adds nothing; the result is true either way.
bool RegexReplacement::Expand(const char* subject, size_t length, const RegexMatcher& matcher,
                              std::string& out) const {
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out.append(text_, piece.offset, piece.length);
            continue;
        }
        size_t start = 0;
        size_t end = 0;
        if (matcher.Group(static_cast<uint32_t>(piece.group), start, end) && end <= length &&
            start <= end && subject) {
            out.append(subject + start, end - start);
        }
    }
    return true;
}

// Appends the matches between from and to, left to right, with columns of the unchanged text.
// Finding nothing also returns Match; on TooComplex, out keeps what was found before the failure.
RegexResult CollectReplacements(RegexMatcher& matcher, const char* text, size_t length, size_t from,
                                size_t to, const RegexReplacement& replacement,
                                std::vector<LineReplacement>& out) {
    if (!text) {
        text = "";
    }
    to = to < length ? to : length;
    size_t at = from;
    bool afterEmpty = false;
    // at == to still gets a try, so an empty match at the very end is found.
    while (at <= to) {
        // After an empty match the next try starts at the same place but may not be empty there,
        // or the loop would never advance. With "x*" on "ab" the matches are empty ones at 0, 1
        // and 2, so "-" gives "-a-b-".
        const RegexResult r =
            matcher.Find(text, length, at, to, afterEmpty ? kRegexNotEmptyAtStart : 0);
        if (r != RegexResult::Match) {
            return r == RegexResult::TooComplex ? r : RegexResult::Match;
        }
        LineReplacement one;
        one.col = matcher.MatchStart();
        one.length = matcher.MatchEnd() - one.col;
        replacement.Expand(text, length, matcher, one.text);
        at = matcher.MatchEnd();
        afterEmpty = one.length == 0;
        out.push_back(std::move(one));
    }
    return RegexResult::Match;
}

namespace {

// text[0 .. length) with the replacements (in order, not overlapping) made.
std::string Applied(const char* text, size_t length, const std::vector<LineReplacement>& found) {
    std::string out;
    size_t copied = 0;
    for (const LineReplacement& r : found) {
        // Relies on ascending order: were r.col below copied, the unsigned difference would wrap.
        out.append(text + copied, r.col - copied);
        out += r.text;
        copied = r.col + r.length;
    }
    out.append(text + copied, length - copied);
    return out;
}

// A store of the given lines; null without memory.
std::unique_ptr<LineStore> StoreOf(const std::vector<std::string>& texts) {
    std::unique_ptr<LineStore> store =
        LineStore::Create(static_cast<int32_t>(texts.size()), static_cast<int32_t>(texts.size()));
    if (!store) {
        return nullptr;
    }
    for (const std::string& t : texts) {
        Line line = nullptr;
        if (!MakeLine(t.data(), t.size(), &line)) {
            store->FreeAll();
            return nullptr;
        }
        store->Append(line);
        if (store->ErrorCode() != 0) {
            // The line was made but not appended, so it is dropped on its own; FreeAll then
            // handles those already in the store.
            DropLine(line);
            store->FreeAll();
            return nullptr;
        }
    }
    return store;
}

// A line of a replace all: its replacements and what it becomes.
struct ChangedLine {
    int32_t line = 0;
    std::vector<LineReplacement> found;
    std::string text;
};

// The one Replace of a replace all: the span from the first replacement to
// the end of the last, lines in ascending order.
bool ReplaceTogether(const LineStore& lines, const std::vector<ChangedLine>& changed,
                     RegexReplaceSteps& steps) {
    // changed must not be empty, and each entry needs at least one replacement, as front() and
    // back() are taken unchecked.
    const ChangedLine& low = changed.front();
    const ChangedLine& high = changed.back();
    TextRange span;
    span.FromLine = low.line;
    span.FromCol = static_cast<int32_t>(low.found.front().col);
    span.ToLine = high.line;
    const LineReplacement& last = high.found.back();
    span.ToCol = static_cast<int32_t>(last.col + last.length);
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(high.line - low.line + 1));
    size_t next = 0;
    for (int32_t i = low.line; i <= high.line; ++i) {
        // next moves in step with i, which works only with ascending lines; lines without a match
        // are copied as they are.
        if (next < changed.size() && changed[next].line == i) {
            texts.push_back(changed[next].text);
            ++next;
        } else {
            const char* text = lines.Get(i);
            texts.emplace_back(text ? text : "");
        }
    }
    // The last line up to its last replacement, the first from its first.
    const size_t tail = lines.LengthAt(high.line) - static_cast<size_t>(span.ToCol);
    // tail counts the bytes after the last replacement, the same in old and new text. "foo bar"
    // with each "o" made "00" becomes "f0000 bar": the span is columns 1 to 3, tail is 4, and what
    // remains after both cuts is "0000".
    texts.back().resize(texts.back().size() - tail);
    texts.front().erase(0, static_cast<size_t>(span.FromCol));
    std::unique_ptr<LineStore> store = StoreOf(texts);
    return store && steps.Replace(span, *store);
}

// With confirmation: asks about each replacement of a line and makes it at
// once; false when the user cancelled or a replacement could not be made.
bool ConfirmLine(RegexLineSearcher& searcher, int32_t line,
                 const std::vector<LineReplacement>& found, RegexReplaceSteps& steps,
                 int64_t& count) {
    const bool backward = searcher.Backward();
    int64_t shift = 0;  // forward: what the replacements so far added in front
    for (size_t k = 0; k < found.size(); ++k) {
        // Backward goes from the last match to the first, so columns still to come are not moved
        // and shift stays 0.
        const LineReplacement& r = found[backward ? found.size() - 1 - k : k];
        // Columns in found belong to the text before any change. In "aXbX" with X made "YYY", the
        // second X was at 3 and is now at 3 + 2 = 5.
        const auto col = static_cast<int32_t>(static_cast<int64_t>(r.col) + shift);
        const auto length = static_cast<int32_t>(r.length);
        const ReplaceAnswer answer = steps.Confirm(line, col, length);
        if (answer == ReplaceAnswer::Cancel) {
            return false;
        }
        if (answer == ReplaceAnswer::No) {
            continue;
        }
        std::unique_ptr<LineStore> text = StoreOf({r.text});
        // A failure ends the whole run, but replacements already made stay and remain counted.
        if (!text || !steps.Replace(TextRange{line, line, col, col + length}, *text)) {
            return false;
        }
        ++count;
        const int64_t grow = static_cast<int64_t>(r.text.size()) - length;
        if (!backward) {
            shift += grow;
            // The limit lies behind the replacement on this line, so it moves along to keep
            // marking the same spot: limit 10 becomes 12 when one byte turns into three. Backward,
            // the limit lies in front and does not move.
            if (!searcher.WholeDocument() && line == searcher.LimitLine()) {
                searcher.SetLimit(line, static_cast<int32_t>(searcher.LimitCol() + grow));
            }
        }
    }
    return true;
}

}  // namespace

// Starts at the line of first and visits each line with a match in the search direction. With
// confirm, each line is changed as it is reached; without, changes are gathered and made by one
// Replace at the end, so the store is unchanged while it is being searched.
RegexReplaceOutcome RunRegexReplace(RegexLineSearcher& searcher, const LineStore& lines,
                                    const LineMatch& first, const char* replacement, bool confirm,
                                    RegexReplaceSteps& steps) {
    RegexReplaceOutcome outcome;
    RegexMatcher matcher(searcher.Pattern());
    const int32_t count = lines.Count();
    if (!matcher.Usable() || first.line < 0 || first.line >= count) {
        return outcome;
    }
    const RegexReplacement repl(replacement, replacement ? std::strlen(replacement) : 0);
    const bool backward = searcher.Backward();
    const bool whole = searcher.WholeDocument();
    const int32_t lastLine = whole ? (backward ? 0 : count - 1) : searcher.LimitLine();
    std::vector<ChangedLine> changed;
    std::vector<LineReplacement> found;
    int32_t line = first.line;
    for (;;) {
        const char* text = lines.Get(line);
        const size_t length = lines.LengthAt(line);
        size_t from = 0;
        size_t to = length;
        const bool limitLine = !whole && line == searcher.LimitLine();
        const size_t limitCol = limitLine ? static_cast<size_t>(searcher.LimitCol()) : 0;
        if (backward) {
            // Even backward, a line's matches are collected left to right; only the range differs.
            // The first line stops at the end of the first match, and min keeps from no larger
            // than to.
            to = line == first.line ? static_cast<size_t>(first.col + first.length) : length;
            from = limitLine ? std::min(limitCol, to) : 0;
        } else {
            from = line == first.line ? static_cast<size_t>(first.col) : 0;
            to = limitLine ? std::min(limitCol, length) : length;
        }
        found.clear();
        if (CollectReplacements(matcher, text, length, from, to, repl, found) ==
            RegexResult::TooComplex) {
            outcome.tooComplex = true;
            break;
        }
        if (confirm) {
            // found holds columns and its own copies of the new text, so it stays valid while the
            // line is being changed.
            if (!ConfirmLine(searcher, line, found, steps, outcome.count)) {
                break;
            }
        } else if (!found.empty()) {
            std::string result = Applied(text ? text : "", length, found);
            // Stops gathering at a line that would grow too long; the lines gathered before it are
            // still replaced below.
            if (result.size() > static_cast<size_t>(MaxLineLength)) {
                break;
            }
            changed.push_back(ChangedLine{line, std::move(found), std::move(result)});
            // Back to a known empty state after the move, ready for the next line.
            found = {};
            if (!steps.KeepGoing()) {
                break;
            }
        }
        // Tested after the line is handled, so the last line is included; the inequality also ends
        // the loop if first already lies past it.
        if (backward ? line <= lastLine : line >= lastLine) {
            break;
        }
        const int32_t next = backward ? line - 1 : line + 1;
        LineMatch m;
        // Begins at the near edge of the next line: column 0 forward, its end backward. Only the
        // line of the hit is used, as its matches are collected afresh above.
        if (!searcher.Find(next, backward ? static_cast<int32_t>(lines.LengthAt(next)) : 0, false,
                           m)) {
            outcome.tooComplex = searcher.Failure() == kSearchTooComplex;
            break;
        }
        line = m.line;
    }
    // With confirm, the changes are already made and counted. Without it, a too complex match
    // discards everything gathered, leaving the lines unchanged and the count 0.
    if (confirm || changed.empty() || outcome.tooComplex) {
        return outcome;
    }
    // Gathered from the bottom up, while ReplaceTogether needs ascending lines.
    if (backward) {
        std::reverse(changed.begin(), changed.end());
    }
    // Counted only once the Replace has succeeded, so a failed one reports 0.
    if (ReplaceTogether(lines, changed, steps)) {
        for (const ChangedLine& c : changed) {
            outcome.count += static_cast<int64_t>(c.found.size());
        }
    }
    return outcome;
}

// On TooComplex, out is empty and count 0; without a match, out is a copy of text. text must not
// point into out, which is cleared before text is read.
RegexResult ReplaceAllInText(RegexMatcher& matcher, const char* text, size_t length,
                             const RegexReplacement& replacement, std::string& out, size_t& count) {
    count = 0;
    out.clear();
    if (!text) {
        text = "";
    }
    std::vector<LineReplacement> found;
    if (CollectReplacements(matcher, text, length, 0, length, replacement, found) ==
        RegexResult::TooComplex) {
        return RegexResult::TooComplex;
    }
    out = Applied(text, length, found);
    count = found.size();
    return RegexResult::Match;
}

namespace {

// Replace straight on a line store, each line of the span in place.
class StoreRegexSteps : public RegexReplaceSteps {
public:
    explicit StoreRegexSteps(LineStore& lines) : lines_(lines) {}
    // Line i of the span takes line i - FromLine of text, so text needs one line for each line of
    // the span. Lines in between are replaced whole. A failure part way leaves the earlier lines
    // changed.
    bool Replace(const TextRange& span, LineStore& text) override {
        for (int32_t i = span.FromLine; i <= span.ToLine; ++i) {
            const size_t length = lines_.LengthAt(i);
            const size_t col = i == span.FromLine ? static_cast<size_t>(span.FromCol) : 0;
            const size_t end = i == span.ToLine ? static_cast<size_t>(span.ToCol) : length;
            const char* repl = text.Get(i - span.FromLine);
            if (!ReplaceInLine(lines_, i, static_cast<int32_t>(col), end - col, repl,
                               repl ? std::strlen(repl) : 0)) {
                return false;
            }
        }
        return true;
    }

private:
    LineStore& lines_;
};

}  // namespace

// Returns the number of replacements, 0 without a match, and -1 for an unusable pattern, an empty
// store or a match that is too complex.
int64_t RegexReplaceAllInStore(LineStore& lines, const char* find, const char* repl,
                               uint16_t mode) {
    RegexLineSearcher searcher(&lines, find, find ? std::strlen(find) : 0, -1, -1, mode);
    // The empty store must be ruled out first: backward, the start line would otherwise be -1.
    if (searcher.Status() != kSearchUsable || lines.Count() == 0) {
        return -1;
    }
    const bool backward = searcher.Backward();
    const int32_t line = backward ? lines.Count() - 1 : 0;
    const auto col = backward ? static_cast<int32_t>(lines.LengthAt(line)) : 0;
    LineMatch first;
    if (!searcher.Find(line, col, false, first)) {
        return searcher.Failure() == kSearchTooComplex ? -1 : 0;
    }
    StoreRegexSteps steps(lines);
    const RegexReplaceOutcome outcome =
        RunRegexReplace(searcher, lines, first, repl ? repl : "", false, steps);
    return outcome.tooComplex ? -1 : outcome.count;
}
