// RegexPlan: a single pass over the pattern's syntax.
//
// A run of lines is matched as one subject only when that loses no line's
// match. A successful path of the matcher in one line stays a successful path
// in the run, unless something can see past the line's edges and change its
// mind: an item that can consume a separator byte together with a construct
// that prunes paths (atomic groups, possessive repeats, negative or behind
// assertions), or an anchor of the whole subject. The pass notes both kinds.
#include "search/RegexPlan.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The bytes that separate lines in a run: bits of one set.
constexpr unsigned kNul = 1;
constexpr unsigned kLf = 2;
constexpr unsigned kCr = 4;
constexpr unsigned kAllSeparators = kNul | kLf | kCr;

// The copies of a repeated character a literal takes at most.
constexpr int kMostRepeats = 16;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAlnum(unsigned char c) {
    return IsDigit(c) || IsAlpha(c);
}
int HexValue(unsigned char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The separator bytes a code point is.
unsigned SeparatorsOf(uint32_t code) {
    return code == 0 ? kNul : code == '\n' ? kLf : code == '\r' ? kCr : 0;
}

class Planner {
public:
    Planner(const char* pattern, size_t length, bool utf8, bool caseless)
        : caselessSeen_(caseless),
          p_(reinterpret_cast<const unsigned char*>(pattern)),
          end_(p_ + length),
          utf8_(utf8) {}

    void Run() {
        while (!failed_ && p_ < end_) {
            Step();
        }
        if (depth_ != 0) {
            failed_ = true;
        }
        CloseRun();
    }

    bool failed_ = false;
    bool subjectAnchor_ = false;
    bool pruning_ = false;  // atomic, possessive, negative or behind assertions
    bool dotAll_ = false;
    bool lineStart_ = false;
    bool hasDot_ = false;
    unsigned separators_ = 0;  // what the items other than dots may consume
    bool topAlternation_ = false;
    bool caselessSeen_ = false;
    std::vector<std::string> runs_;

private:
    // One item of the pattern at depth_ == 0 contributes literal bytes to the
    // current run; anything else ends it.
    void Step() {
        const unsigned char c = *p_;
        switch (c) {
            case '(':
                OpenGroup();
                return;
            case ')':
                ++p_;
                --depth_;
                if (depth_ < 0) {
                    failed_ = true;
                }
                AtomEnded(0);
                return;
            case '|':
                ++p_;
                if (depth_ == 0) {
                    topAlternation_ = true;
                }
                CloseRun();
                lastLiteral_ = 0;
                return;
            case '[':
                Class();
                return;
            case '\\':
                Escape();
                return;
            case '.':
                ++p_;
                hasDot_ = true;
                AtomEnded(0);
                return;
            case '^':
                ++p_;
                lineStart_ = true;
                CloseRun();
                lastLiteral_ = 0;
                return;
            case '$':
                ++p_;
                CloseRun();
                lastLiteral_ = 0;
                return;
            case '*':
            case '+':
            case '?':
                ++p_;
                Quantified(c == '+' ? 1 : 0);
                return;
            case '{':
                Braces();
                return;
            default:
                Literal();
                return;
        }
    }

    // A literal character: its bytes join the run at depth 0, unless its
    // case reaches beyond what the fast scan folds.
    void Literal() {
        const unsigned char* start = p_;
        uint32_t code = *p_++;
        if (utf8_ && code >= 0x80) {
            while (p_ < end_ && (*p_ & 0xC0) == 0x80) {
                ++p_;
            }
            code = 0x80;  // some character beyond ASCII
        }
        separators_ |= SeparatorsOf(code);
        AddLiteral(start, static_cast<size_t>(p_ - start), code);
    }

    void AddLiteral(const unsigned char* bytes, size_t n, uint32_t code) {
        if (depth_ != 0) {
            lastLiteral_ = 0;
            return;
        }
        if (utf8_ && caselessSeen_ &&
            (code >= 0x80 || code == 'k' || code == 'K' || code == 's' || code == 'S')) {
            // Unicode case takes these to characters of other lengths.
            CloseRun();
            lastLiteral_ = 0;
            return;
        }
        current_.append(reinterpret_cast<const char*>(bytes), n);
        lastLiteral_ = n;
    }

    void AddCode(uint32_t code) {
        separators_ |= SeparatorsOf(code);
        unsigned char bytes[4];
        size_t n = 0;
        if (!utf8_ || code < 0x80) {
            if (code > 0xFF) {
                AtomEnded(0);
                return;
            }
            bytes[n++] = static_cast<unsigned char>(code);
        } else if (code < 0x800) {
            bytes[n++] = static_cast<unsigned char>(0xC0 | (code >> 6));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[n++] = static_cast<unsigned char>(0xE0 | (code >> 12));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            bytes[n++] = static_cast<unsigned char>(0xF0 | (code >> 18));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        AddLiteral(bytes, n, code >= 0x80 ? 0x80 : code);
    }

    // An item that is not a literal: it ends the run; seps are the separator
    // bytes it may consume.
    void AtomEnded(unsigned seps) {
        separators_ |= seps;
        CloseRun();
        lastLiteral_ = 0;
    }

    void CloseRun() {
        if (!current_.empty()) {
            runs_.push_back(current_);
            current_.clear();
        }
    }

    // A repeat of the item before it, at least `minimum` times.
    void Quantified(int minimum) {
        if (lastLiteral_ > 0) {
            // The run holds the repeated character as often as it must occur
            // in a row (a few times at most), and never when it may be
            // absent; either way it ends there.
            const std::string last = current_.substr(current_.size() - lastLiteral_);
            current_.resize(current_.size() - lastLiteral_);
            for (int i = 0; i < minimum && i < kMostRepeats; ++i) {
                current_ += last;
            }
            CloseRun();
        }
        lastLiteral_ = 0;
        if (p_ < end_ && *p_ == '+') {
            ++p_;
            pruning_ = true;
        } else if (p_ < end_ && *p_ == '?') {
            ++p_;
        }
    }

    // {n}, {n,} and {n,m} are repeats; any other brace makes the pass give up,
    // since which texts the library takes literally varies between versions.
    void Braces() {
        const unsigned char* q = p_ + 1;
        int minimum = 0;
        bool digits = false;
        while (q < end_ && IsDigit(*q)) {
            minimum = minimum > 1000000 ? minimum : minimum * 10 + (*q - '0');
            digits = true;
            ++q;
        }
        if (!digits) {
            failed_ = true;
            return;
        }
        if (q < end_ && *q == ',') {
            ++q;
            while (q < end_ && IsDigit(*q)) {
                ++q;
            }
        }
        if (q >= end_ || *q != '}') {
            failed_ = true;
            return;
        }
        p_ = q + 1;
        Quantified(minimum);
    }

    // Moves past the next `close`; false (the pass gives up) without one.
    bool SkipPast(unsigned char close) {
        while (p_ < end_ && *p_ != close) {
            ++p_;
        }
        if (p_ >= end_) {
            failed_ = true;
            return false;
        }
        ++p_;
        return true;
    }

    void OpenGroup() {
        ++p_;
        AtomEnded(0);
        if (p_ < end_ && *p_ == '*') {
            failed_ = true;  // verbs, alpha assertions, pattern start options
            return;
        }
        if (p_ >= end_ || *p_ != '?') {
            ++depth_;
            return;
        }
        ++p_;
        if (p_ >= end_) {
            failed_ = true;
            return;
        }
        const unsigned char c = *p_;
        if (c == '#') {
            const void* close = std::memchr(p_, ')', static_cast<size_t>(end_ - p_));
            if (!close) {
                failed_ = true;
                return;
            }
            p_ = static_cast<const unsigned char*>(close) + 1;
            return;
        }
        if (c == ':' || c == '|') {
            ++p_;
            ++depth_;
            return;
        }
        if (c == '>' || c == '!') {
            ++p_;
            pruning_ = true;
            ++depth_;
            return;
        }
        if (c == '=') {
            ++p_;
            ++depth_;
            return;
        }
        if (c == '<' && p_ + 1 < end_ && (p_[1] == '=' || p_[1] == '!')) {
            p_ += 2;
            pruning_ = true;
            ++depth_;
            return;
        }
        if (c == '<' || c == '\'' || (c == 'P' && p_ + 1 < end_ && p_[1] == '<')) {
            // A named group.
            if (SkipPast(c == '\'' ? '\'' : '>')) {
                ++depth_;
            }
            return;
        }
        if (c == 'P' || c == '&' || c == 'R' || c == '+' || c == '-' || IsDigit(c)) {
            // Calls and back references by name (?P=name), (?P>name),
            // (?&name), recursion (?R), (?1), (?-1) ... end at ')'; an inline
            // option (?-i) starts with '-' as well.
            if (c == '-' && p_ + 1 < end_ && IsAlpha(p_[1])) {
                Options();
                return;
            }
            if (SkipPast(')')) {
                AtomEnded(0);
            }
            return;
        }
        if (IsAlpha(c) || c == '^') {
            Options();
            return;
        }
        failed_ = true;  // conditionals, callouts and whatever else
    }

    // (?letters) or (?letters:...): only options that keep the line rules.
    void Options() {
        bool negated = false;
        while (p_ < end_ && *p_ != ')' && *p_ != ':') {
            const unsigned char c = *p_++;
            if (c == '-') {
                negated = true;
            } else if (c == 'i') {
                if (!negated) {
                    caselessSeen_ = true;
                }
            } else if (c == 's') {
                dotAll_ = dotAll_ || !negated;
            } else if (c != 'n' && c != 'U' && c != 'J') {
                failed_ = true;  // m, x, xx, ^ and the rest change the rules
                return;
            }
        }
        if (p_ >= end_) {
            failed_ = true;
            return;
        }
        if (*p_++ == ':') {
            ++depth_;
        }
    }

    // Reads \x.., \o{..}, octal after \0, \c.; returns false when the text
    // is not understood.
    bool CodeEscape(unsigned char c, uint32_t& code) {
        switch (c) {
            case 'a':
                code = 7;
                return true;
            case 'e':
                code = 27;
                return true;
            case 'f':
                code = 12;
                return true;
            case 'n':
                code = '\n';
                return true;
            case 'r':
                code = '\r';
                return true;
            case 't':
                code = '\t';
                return true;
            case 'x': {
                code = 0;
                if (p_ < end_ && *p_ == '{') {
                    ++p_;
                    int digits = 0;
                    while (p_ < end_ && HexValue(*p_) >= 0 && digits < 8) {
                        code = code * 16 + static_cast<uint32_t>(HexValue(*p_++));
                        ++digits;
                    }
                    if (p_ >= end_ || *p_ != '}' || digits == 0) {
                        return false;
                    }
                    ++p_;
                    return true;
                }
                for (int i = 0; i < 2 && p_ < end_ && HexValue(*p_) >= 0; ++i) {
                    code = code * 16 + static_cast<uint32_t>(HexValue(*p_++));
                }
                return true;
            }
            case 'o': {
                if (p_ >= end_ || *p_ != '{') {
                    return false;
                }
                ++p_;
                code = 0;
                int digits = 0;
                while (p_ < end_ && *p_ >= '0' && *p_ <= '7' && digits < 11) {
                    code = code * 8 + static_cast<uint32_t>(*p_++ - '0');
                    ++digits;
                }
                if (p_ >= end_ || *p_ != '}' || digits == 0) {
                    return false;
                }
                ++p_;
                return true;
            }
            case '0': {
                code = 0;
                for (int i = 0; i < 2 && p_ < end_ && *p_ >= '0' && *p_ <= '7'; ++i) {
                    code = code * 8 + static_cast<uint32_t>(*p_++ - '0');
                }
                return true;
            }
            case 'c': {
                if (p_ >= end_ || *p_ >= 0x80) {
                    return false;
                }
                unsigned char k = *p_++;
                if (k >= 'a' && k <= 'z') {
                    k = static_cast<unsigned char>(k - 'a' + 'A');
                }
                code = k ^ 0x40u;
                return true;
            }
            default:
                if (!IsAlnum(c)) {
                    code = c;
                    return true;
                }
                return false;
        }
    }

    // The separator bytes of \p{..} / \P{..}: none for the letters, marks,
    // numbers, punctuation, symbols and the scripts, all of them otherwise.
    unsigned PropertySeparators(bool negated) {
        std::string name;
        if (p_ < end_ && *p_ == '{') {
            ++p_;
            while (p_ < end_ && *p_ != '}') {
                name.push_back(static_cast<char>(*p_++));
            }
            if (p_ >= end_) {
                failed_ = true;
                return kAllSeparators;
            }
            ++p_;
        } else if (p_ < end_) {
            name.push_back(static_cast<char>(*p_++));
        }
        if (negated || name.empty() || name[0] == '^') {
            return kAllSeparators;
        }
        std::string key;
        for (char ch : name) {
            const auto u = static_cast<unsigned char>(ch);
            if (ch == ' ' || ch == '_' || ch == '-') {
                continue;
            }
            if (!IsAlpha(u) && ch != '&') {
                return kAllSeparators;  // sc:, bc=, and other forms
            }
            key.push_back(static_cast<char>(u | 0x20));
        }
        // The controls are in C, Any and the Common script (which also begins
        // with c, as several scripts do: they are taken as unsafe too).
        if (key.empty() || key[0] == 'c' || key == "any" || key == "zyyy" || key == "zzzz" ||
            key == "xsp" || key == "xps") {
            return kAllSeparators;
        }
        return 0;
    }

    // Classes such as \d, \s, \w outside or inside brackets: the separator
    // bytes they may match; false when c is none of them.
    bool ClassEscape(unsigned char c, unsigned& seps) {
        switch (c) {
            case 'd':
            case 'w':
            case 'h':
                seps = 0;
                return true;
            case 's':
            case 'v':
            case 'R':
                seps = kLf | kCr;
                return true;
            case 'D':
            case 'W':
            case 'S':
            case 'H':
            case 'V':
            case 'X':
                seps = kAllSeparators;
                return true;
            case 'p':
            case 'P':
                seps = PropertySeparators(c == 'P');
                return true;
            default:
                return false;
        }
    }

    void Escape() {
        ++p_;
        if (p_ >= end_) {
            failed_ = true;
            return;
        }
        if (utf8_ && *p_ >= 0x80) {
            Literal();  // an escaped character beyond ASCII stands for itself
            return;
        }
        const unsigned char c = *p_++;
        unsigned seps = 0;
        if (ClassEscape(c, seps)) {
            AtomEnded(seps);
            return;
        }
        switch (c) {
            case 'N':
                if (p_ < end_ && *p_ == '{') {
                    failed_ = true;  // a named character
                    return;
                }
                hasDot_ = true;
                AtomEnded(0);
                return;
            case 'b':
            case 'B':
            case 'K':
                AtomEnded(0);
                return;
            case 'A':
            case 'z':
            case 'Z':
            case 'G':
                subjectAnchor_ = true;
                AtomEnded(0);
                return;
            case 'E':
                return;
            case 'Q': {
                while (p_ < end_ && !(p_[0] == '\\' && p_ + 1 < end_ && p_[1] == 'E')) {
                    Literal();
                }
                if (p_ < end_) {
                    p_ += 2;
                }
                return;
            }
            case 'g':
            case 'k':
                // Back references and calls: \g1, \g{-1}, \g<name>, \k<name> ...
                if (p_ < end_ && (*p_ == '{' || *p_ == '<' || *p_ == '\'')) {
                    if (!SkipPast(*p_ == '{' ? '}' : *p_ == '<' ? '>' : '\'')) {
                        return;
                    }
                } else {
                    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
                        ++p_;
                    }
                    while (p_ < end_ && IsDigit(*p_)) {
                        ++p_;
                    }
                }
                AtomEnded(0);
                return;
            default:
                break;
        }
        if (c >= '1' && c <= '9') {
            // A back reference, unless more digits make it octal.
            if (p_ < end_ && IsDigit(*p_)) {
                failed_ = true;
                return;
            }
            AtomEnded(0);
            return;
        }
        uint32_t code = 0;
        if (!CodeEscape(c, code)) {
            failed_ = true;
            return;
        }
        AddCode(code);
    }

    // One character inside a class (escapes and UTF-8 included); its code,
    // or false for a class escape (whose separators go to seps).
    bool ClassChar(uint32_t& code, unsigned& seps, bool& isClass) {
        isClass = false;
        const unsigned char c = *p_++;
        if (c != '\\') {
            code = c;
            if (utf8_ && c >= 0x80) {
                while (p_ < end_ && (*p_ & 0xC0) == 0x80) {
                    ++p_;
                }
                code = 0x80;
            }
            return true;
        }
        if (p_ >= end_) {
            return false;
        }
        const unsigned char e = *p_++;
        if (ClassEscape(e, seps)) {
            isClass = true;
            return true;
        }
        if (e == 'b') {
            code = 8;
            return true;
        }
        if (e == 'E' || e == 'Q') {
            // \Q..\E inside brackets: rare; not worth the work.
            return false;
        }
        return CodeEscape(e, code);
    }

    void Class() {
        ++p_;
        bool negated = false;
        if (p_ < end_ && *p_ == '^') {
            negated = true;
            ++p_;
        }
        unsigned members = 0;  // the separator bytes in the class
        bool first = true;
        while (p_ < end_ && (*p_ != ']' || first)) {
            first = false;
            if (*p_ == '[' && p_ + 1 < end_ && p_[1] == ':') {
                const void* close = std::memchr(p_ + 2, ']', static_cast<size_t>(end_ - p_ - 2));
                if (!close) {
                    failed_ = true;
                    return;
                }
                const std::string name(reinterpret_cast<const char*>(p_ + 2),
                                       static_cast<const unsigned char*>(close) - (p_ + 2));
                p_ = static_cast<const unsigned char*>(close) + 1;
                if (name.empty() || name.back() != ':' || name[0] == '^' || name == "space:" ||
                    name == "cntrl:" || name == "ascii:") {
                    members |= kAllSeparators;
                }
                continue;
            }
            uint32_t low = 0;
            unsigned seps = 0;
            bool isClass = false;
            if (!ClassChar(low, seps, isClass)) {
                failed_ = true;
                return;
            }
            if (isClass) {
                members |= seps;
                continue;
            }
            uint32_t high = low;
            if (p_ + 1 < end_ && *p_ == '-' && p_[1] != ']') {
                ++p_;
                bool highIsClass = false;
                if (!ClassChar(high, seps, highIsClass)) {
                    failed_ = true;
                    return;
                }
                if (highIsClass) {
                    members |= seps | SeparatorsOf(low) | kLf;  // '-' taken literally
                    continue;
                }
            }
            for (uint32_t sep : {0u, 10u, 13u}) {
                if (low <= sep && sep <= high) {
                    members |= SeparatorsOf(sep);
                }
            }
        }
        if (p_ >= end_) {
            failed_ = true;
            return;
        }
        ++p_;
        AtomEnded(negated ? (kAllSeparators & ~members) : members);
    }

    const unsigned char* p_;
    const unsigned char* end_;
    bool utf8_;
    int depth_ = 0;
    std::string current_;
    size_t lastLiteral_ = 0;  // bytes the last literal added to current_
};

}  // namespace

RegexPlan PlanRegex(const char* pattern, size_t length, bool utf8, bool caseless, bool rawBytes) {
    RegexPlan plan;
    if (!pattern) {
        return plan;
    }
    Planner planner(pattern, length, utf8, caseless);
    planner.Run();
    if (planner.failed_) {
        return plan;
    }
    if (!planner.topAlternation_) {
        for (const std::string& run : planner.runs_) {
            if (run.size() > plan.literal.size()) {
                plan.literal = run;
            }
        }
        plan.literalFolded = planner.caselessSeen_ && !plan.literal.empty();
    }
    // The separators of a run: NUL after every line of a store (LF too after
    // a CR LF line end), CR and LF in raw bytes. A dot takes LF in a store
    // (only NUL is a line end there), neither CR nor LF in raw bytes, and
    // every byte with (?s).
    const unsigned runSeparators = rawBytes ? (kLf | kCr) : (kNul | kLf);
    unsigned consumed = planner.separators_;
    if (planner.hasDot_) {
        consumed |= planner.dotAll_ ? kAllSeparators : rawBytes ? 0 : kLf;
    }
    const bool crosses = (consumed & runSeparators) != 0;
    plan.runsOfLines = !planner.subjectAnchor_ && !(crosses && planner.pruning_);
    plan.lineStart = planner.lineStart_;
    return plan;
}
