// RegexReplace: the escapes of the replacement text, the global
// substitution's empty matches, and replace all over a store.
#include "search/RegexReplace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "SearchReference.h"
#include "search/BufferSearcher.h"
#include "search/RegexLineSearcher.h"
#include "text/LineStore.h"

namespace {

// Runs one case-sensitive global substitution over a plain string, with no store involved. The
// Match result is checked as well, so each call here has to give a text the pattern matches; the
// count is not looked at. The checks are not fatal, so a failing one still returns whatever out
// holds.
std::string ReplaceAll(const char* pattern, const char* repl, const std::string& text) {
    RegexOptions options;
    options.caseSensitive = true;
    const RegexPattern p(pattern, std::strlen(pattern), options);
    RegexMatcher m(p);
    EXPECT_TRUE(m.Usable()) << pattern << ": " << p.ErrorText();
    std::string out;
    size_t count = 0;
    EXPECT_EQ(ReplaceAllInText(m, text.data(), text.size(),
                               RegexReplacement(repl, std::strlen(repl)), out, count),
              RegexResult::Match);
    return out;
}

// The rows pin down how a group number is read. With one group, $11 is group 1 followed by a plain
// 1, giving "a1", while ${10} reaches the tenth group. A group that took no part gives nothing:
// [\2] over "ab" yields "[]" for the a and "[b]" for the b. A sequence that names no group, such
// as ${} or an unclosed ${1, stays as typed, and so does a lone backslash at the end.
TEST(RegexReplace, ExpandsGroupsAndTakesTheRestLiterally) {
    struct Case {
        const char* pattern;
        const char* repl;
        const char* text;
        const char* want;
    };
    const Case kCases[] = {
        {"(a)(b)", "\\2\\1", "ab", "ba"},
        {"(a)(b)", "$2$1$0", "ab", "baab"},
        {"(a)", "${1}1", "a", "a1"},
        {"(a)", "$11", "a", "a1"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "${10}", "abcdefghij", "j"},
        {"a", "\\\\ $$ \\", "a", "\\ $ \\"},
        {"a", "\\t$x${}${1", "a", "\\t$x${}${1"},
        {"(a)|(b)", "[\\2]", "ab", "[][b]"},
        {"a", "$9", "a", ""},
        {"", "", "", ""},
    };
    for (const Case& c : kCases) {
        if (*c.pattern == '\0') {
            continue;
        }
        EXPECT_EQ(ReplaceAll(c.pattern, c.repl, c.text), c.want) << c.pattern << " / " << c.repl;
    }
}

// For x* on "axb": the empty match at 0 gives "-", a is copied, x gives "-", the empty match right
// after it gives another "-", b is copied and the end gives the last one. An empty match directly
// behind a non-empty one therefore counts, which is also why a* on "aaa" gives two. Replaced text
// is not searched again: "aaaa" becomes "aa", not "a".
TEST(RegexReplace, EmptyMatchesFollowTheGlobalSubstitution) {
    EXPECT_EQ(ReplaceAll("x*", "-", "axb"), "-a--b-");
    EXPECT_EQ(ReplaceAll("a*", "-", "aaa"), "--");
    EXPECT_EQ(ReplaceAll("^", "> ", "line"), "> line");
    EXPECT_EQ(ReplaceAll("aa", "a", "aaaa"), "aa");
}

TEST(RegexReplace, ReplacesAllOverAStoreLineByLine) {
    const auto store = ref::MakeStore({"2027-01-02 x", "", "none", "1-2-3 4-5-6"});
    EXPECT_EQ(
        RegexReplaceAllInStore(*store, "(\\d+)-(\\d+)-(\\d+)", "\\3.\\2.\\1", kSearchCaseSensitive),
        3);
    EXPECT_EQ(ref::LineText(*store, 0), "02.01.2027 x");
    EXPECT_EQ(ref::LineText(*store, 2), "none");
    EXPECT_EQ(ref::LineText(*store, 3), "3.2.1 6.5.4");
    EXPECT_EQ(RegexReplaceAllInStore(*store, "(", "x", 0), -1);
}

// The replace command's loop over a store: the answers it is given, and the
// spans it replaces (one for a replace all).
class Recorder : public RegexReplaceSteps {
public:
    // The store is held by reference and must outlive the recorder; the answers are its own, since
    // Confirm uses them up.
    Recorder(LineStore& lines, std::vector<ReplaceAnswer> answers)
        : lines_(lines), answers_(std::move(answers)) {}

    // Reads the match out of the store as it is at the moment of asking, so asked shows whether
    // the position still fits after earlier replacements. Once the answers run out it cancels, so
    // a loop that asks too often ends.
    ReplaceAnswer Confirm(int32_t line, int32_t col, int32_t length) override {
        const char* text = lines_.Get(line);
        asked.push_back(std::string(text ? text : "")
                            .substr(static_cast<size_t>(col), static_cast<size_t>(length)));
        if (answers_.empty()) {
            return ReplaceAnswer::Cancel;
        }
        const ReplaceAnswer a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    }
    bool Replace(const TextRange& span, LineStore& text) override {
        ++spans;
        for (int32_t i = span.FromLine; i <= span.ToLine; ++i) {
            const int32_t col = i == span.FromLine ? span.FromCol : 0;
            const auto end =
                i == span.ToLine ? span.ToCol : static_cast<int32_t>(lines_.LengthAt(i));
            // A null line in text counts as empty, so that part of the store's line is simply
            // removed.
            const char* repl = text.Get(i - span.FromLine);
            if (!ReplaceInLine(lines_, i, col, static_cast<size_t>(end - col), repl,
                               repl ? std::strlen(repl) : 0)) {
                return false;
            }
        }
        return true;
    }
    // goOn is the number of times this says yes; with 0 the very first call already stops the
    // loop.
    bool KeepGoing() override { return --goOn >= 0; }

    std::vector<std::string> asked;
    int spans = 0;
    int goOn = 1000;

private:
    LineStore& lines_;
    std::vector<ReplaceAnswer> answers_;
};

struct LoopRun {
    RegexReplaceOutcome outcome;
    std::vector<std::string> lines;
    std::vector<std::string> asked;
    int spans = 0;
};

// Runs the loop from the first match a search from (line, col) finds, within
// the limit (-1: the whole document).
LoopRun RunLoop(const std::vector<std::string>& text, const char* pattern, const char* repl,
                uint16_t mode, int32_t line, int32_t col, bool confirm,
                std::vector<ReplaceAnswer> answers = {}, int32_t limitLine = -1,
                int32_t limitCol = -1, int goOn = 1000) {
    const auto store = ref::MakeStore(text);
    RegexLineSearcher searcher(store.get(), pattern, std::strlen(pattern), limitLine, limitCol,
                               mode);
    LoopRun run;
    LineMatch first;
    // Without a first match the loop is not run and lines stays empty, so a test that expects
    // lines fails instead of passing on unchanged text.
    if (!searcher.Find(line, col, false, first)) {
        return run;
    }
    Recorder steps(*store, std::move(answers));
    steps.goOn = goOn;
    // The same searcher that found the first match goes on from there, so its direction and limit
    // hold for the whole run.
    run.outcome = RunRegexReplace(searcher, *store, first, repl, confirm, steps);
    for (int32_t i = 0; i < store->Count(); ++i) {
        run.lines.push_back(ref::LineText(*store, i));
    }
    run.asked = steps.asked;
    run.spans = steps.spans;
    return run;
}

using Texts = std::vector<std::string>;
constexpr auto kYes = ReplaceAnswer::Yes;
constexpr auto kNo = ReplaceAnswer::No;

TEST(RegexReplaceLoop, ReplaceAllIsOneSpanOverTheOriginalLines) {
    const Texts text = {"a1 a22", "none", "a333", "a4"};
    // Forward from the cursor, backward up to it, and within a selection.
    const LoopRun forward = RunLoop(text, "a(\\d+)", "<$1>", kSearchCaseSensitive, 0, 2, false);
    EXPECT_EQ(forward.lines, (Texts{"a1 <22>", "none", "<333>", "<4>"}));
    EXPECT_EQ(forward.outcome.count, 3);
    EXPECT_EQ(forward.spans, 1);
    // Column 4 is the end of "a333", so that match still counts, while a4 on the line below is out
    // of reach.
    const LoopRun backward =
        RunLoop(text, "a(\\d+)", "<$1>", kSearchCaseSensitive | kSearchBackward, 2, 4, false);
    EXPECT_EQ(backward.lines, (Texts{"<1> <22>", "none", "<333>", "a4"}));
    EXPECT_EQ(backward.outcome.count, 3);
    EXPECT_EQ(backward.spans, 1);
    // The limit (2,2) lets only the first digit of "a333" through, and the start at column 1 still
    // takes the 1 of "a1".
    const LoopRun selected = RunLoop(text, "\\d", "#", kSearchCaseSensitive, 0, 1, false, {}, 2, 2);
    EXPECT_EQ(selected.lines, (Texts{"a# a##", "none", "a#33", "a4"}));
    // A line that would grow too long ends the replace in front of it.
    const std::string nearlyFull(static_cast<size_t>(MaxLineLength) - 1, 'b');
    // The middle line would nearly double in length. It stays whole rather than partly replaced,
    // and the last line stays too, although it has room.
    const LoopRun full = RunLoop({"b", nearlyFull, "b"}, "b", "bb", 0, 0, 0, false);
    EXPECT_EQ(full.lines, (Texts{"bb", nearlyFull, "b"}));
    // Esc during the replace all: what was found up to then is replaced.
    const LoopRun cancelled = RunLoop(text, "a", "A", 0, 0, 0, false, {}, -1, -1, 0);
    EXPECT_EQ(cancelled.lines, (Texts{"A1 A22", "none", "a333", "a4"}));
}

// The one change of a replace all, cut from its first replacement to the
// end of its last, gives every line what a global substitution of that
// line alone gives, forward and backward, in random documents.
TEST(RegexReplaceLoop, ReplaceAllEqualsEachLineSubstitutedAlone) {
    std::mt19937 rng(5);
    const char kChars[] = "ab1 _-";
    // Patterns without a group turn $1 into nothing, so their matches become "<>"; (a)(1)? puts
    // the a back between the brackets.
    const char* const kPatterns[] = {"a+", "\\bb", "^a|b$", "(a)(1)?", "x*", "(?<=a)\\d"};
    for (int round = 0; round < 200; ++round) {
        Texts text;
        for (int n = static_cast<int>(rng() % 6); n >= 0; --n) {
            std::string line;
            for (int k = static_cast<int>(rng() % 12); k > 0; --k) {
                line += kChars[rng() % (sizeof kChars - 1)];
            }
            text.push_back(line);
        }
        for (const char* pattern : kPatterns) {
            // Backward must give the same text as the forward reference. That is not a given: a
            // backward search for a+ in "aaa" finds just the last a, while the substitution takes
            // all three as one match.
            for (uint16_t mode : {uint16_t{0}, kSearchBackward}) {
                RegexOptions options;
                // The options are left at their defaults; case cannot matter here, as the letters
                // in the patterns and the lines are all lower case.
                const RegexPattern p(pattern, std::strlen(pattern), options);
                RegexMatcher m(p);
                Texts want;
                for (const std::string& line : text) {
                    std::string out;
                    size_t count = 0;
                    ReplaceAllInText(m, line.data(), line.size(), RegexReplacement("<$1>", 4), out,
                                     count);
                    want.push_back(out);
                }
                const auto store = ref::MakeStore(text);
                RegexReplaceAllInStore(*store, pattern, "<$1>", mode);
                Texts got;
                for (int32_t i = 0; i < store->Count(); ++i) {
                    got.push_back(ref::LineText(*store, i));
                }
                ASSERT_EQ(got, want) << pattern << " mode " << mode;
            }
        }
    }
}

TEST(RegexReplaceLoop, ConfirmationAsksAboutEachMatchWhereItStands) {
    const Texts text = {"x1 x22 x333", "x4"};
    const LoopRun forward =
        RunLoop(text, "x(\\d+)", "$1$1", kSearchCaseSensitive, 0, 0, true, {kYes, kNo, kYes, kYes});
    EXPECT_EQ(forward.asked, (Texts{"x1", "x22", "x333", "x4"}));
    EXPECT_EQ(forward.lines, (Texts{"11 x22 333333", "44"}));
    EXPECT_EQ(forward.outcome.count, 3);
    // Three answers for four matches: x1 is still asked about, then the recorder cancels, so it
    // stays as it was, like the refused x22.
    const LoopRun backward = RunLoop(text, "x(\\d+)", "$1", kSearchCaseSensitive | kSearchBackward,
                                     1, 2, true, {kYes, kYes, kNo});
    EXPECT_EQ(backward.asked, (Texts{"x4", "x333", "x22", "x1"}));
    EXPECT_EQ(backward.lines, (Texts{"x1 x22 333", "4"}));
    // Empty matches are asked about and replaced too.
    const LoopRun starts = RunLoop({"ab", "c"}, "^", "> ", 0, 0, 0, true, {kYes, kYes});
    EXPECT_EQ(starts.lines, (Texts{"> ab", "> c"}));
}

TEST(RegexReplaceLoop, APatternThatGivesUpChangesNothing) {
    const std::string longLine(30000, 'a');
    const LoopRun all = RunLoop({"ab", longLine, "ab"}, "a*a*a*[bc]", "-", 0, 0, 0, false);
    EXPECT_TRUE(all.outcome.tooComplex);
    EXPECT_EQ(all.outcome.count, 0);
    EXPECT_EQ(all.spans, 0);
    EXPECT_EQ(all.lines, (Texts{"ab", longLine, "ab"}));
    EXPECT_EQ(RegexReplaceAllInStore(*ref::MakeStore({"ab", longLine}), "a*a*a*[bc]", "-", 0), -1);
}

}  // namespace
