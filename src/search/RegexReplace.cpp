// RegexReplace: parsing the replacement text and the global substitution.
#include "search/RegexReplace.h"

#include <cstring>

#include "search/BufferSearcher.h"
#include "search/ReplaceLoop.h"
#include "text/LineStore.h"

namespace {

constexpr int kMaxGroupNumber = 65535;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

RegexReplacement::RegexReplacement(const char* text, size_t length)
    : text_(text ? std::string(text, length) : std::string()) {
    std::string& t = text_;
    // Literal pieces point into `literal`, built alongside.
    std::string literal;
    const auto addText = [&](const char* p, size_t n) {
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
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        if (c == '\\' && next == '\\') {
            addText("\\", 1);
            i += 2;
        } else if (c == '$' && next == '$') {
            addText("$", 1);
            i += 2;
        } else if ((c == '\\' || c == '$') && IsDigit(next)) {
            addGroup(next - '0');
            i += 2;
        } else if (c == '$' && next == '{') {
            size_t j = i + 2;
            int n = 0;
            while (j < t.size() && IsDigit(t[j])) {
                n = n > kMaxGroupNumber ? n : n * 10 + (t[j] - '0');
                ++j;
            }
            if (j > i + 2 && j < t.size() && t[j] == '}') {
                addGroup(n);
                i = j + 1;
            } else {
                addText("$", 1);
                ++i;
            }
        } else {
            addText(&c, 1);
            ++i;
        }
    }
    text_ = literal;
}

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

RegexResult ReplaceAllInText(RegexMatcher& matcher, const char* text, size_t length,
                             const RegexReplacement& replacement, std::string& out, size_t& count) {
    count = 0;
    out.clear();
    if (!text) {
        text = "";
    }
    size_t copied = 0;
    size_t at = 0;
    bool afterEmpty = false;
    while (at <= length) {
        const RegexResult r =
            matcher.Find(text, length, at, length, afterEmpty ? kRegexNotEmptyAtStart : 0);
        if (r == RegexResult::TooComplex) {
            return r;
        }
        if (r == RegexResult::NoMatch) {
            break;
        }
        const size_t start = matcher.MatchStart();
        const size_t end = matcher.MatchEnd();
        out.append(text + copied, start - copied);
        replacement.Expand(text, length, matcher, out);
        copied = end;
        ++count;
        at = end;
        afterEmpty = start == end;
    }
    out.append(text + copied, length - copied);
    return RegexResult::Match;
}

int64_t RegexReplaceAllInStore(LineStore& lines, const char* find, const char* repl,
                               uint16_t mode) {
    RegexPattern pattern(find, find ? std::strlen(find) : 0,
                         RegexOptionsOfMode(mode, RegexSubject::Lines));
    RegexMatcher matcher(pattern);
    if (!matcher.Usable()) {
        return -1;
    }
    const RegexReplacement replacement(repl, repl ? std::strlen(repl) : 0);
    int64_t total = 0;
    std::string out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const char* text = lines.Get(i);
        const size_t len = text ? std::strlen(text) : 0;
        size_t count = 0;
        if (ReplaceAllInText(matcher, text, len, replacement, out, count) ==
            RegexResult::TooComplex) {
            return -1;
        }
        if (count == 0 || out.size() > static_cast<size_t>(MaxLineLength)) {
            continue;
        }
        if (ReplaceInLine(lines, i, 0, len, out.data(), out.size())) {
            total += static_cast<int64_t>(count);
        }
    }
    return total;
}
