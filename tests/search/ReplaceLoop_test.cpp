// The replace-all loop: where each next search starts, the answers of the
// caller, limits that move with the edits, and the result against a plain
// replacement of the reference's matches.
#include "search/ReplaceLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SearchReference.h"
#include "search/LineSearcher.h"
#include "text/LineStore.h"

namespace {

// Runs replacements over small stores and compares the edited lines, the number of replacements
// and the positions asked about with expected results. The randomized test replaces a whole store
// and checks it against a splice of the reference's matches, taken from the unedited lines. The
// other tests use fixed texts, and several drive the loop directly with a searcher and a steps
// object that must both refer to the same store. Each of those runs starts on the position of a
// match, and the lengths passed to the loop must agree with the pattern and the replacement held
// by the steps.
std::vector<std::string> Lines(const LineStore& store) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < store.Count(); ++i) {
        out.push_back(ref::LineText(store, i));
    }
    return out;
}

// Replaces the reference's matches of one line in a single pass.
std::string RefReplace(const std::string& line, const std::string& find, const std::string& repl,
                       uint16_t mode) {
    // Holds first bytes in ascending order. Backward matches are reported by their last byte, so
    // with "aa" in "aaa" the report 2 becomes start 1, leaving the first "a" unmatched, where a
    // forward search leaves the last.
    std::vector<size_t> starts;
    for (size_t at : ref::Matches(line, find, mode)) {
        starts.push_back((mode & kSearchBackward) ? at + 1 - find.size() : at);
    }
    // The splice below copies left to right. In descending order, s - from would wrap around and
    // the pieces would be wrong.
    if (mode & kSearchBackward) {
        std::reverse(starts.begin(), starts.end());
    }
    std::string out;
    size_t from = 0;
    for (size_t s : starts) {
        out += line.substr(from, s - from) + repl;
        from = s + find.size();
    }
    return out + line.substr(from);
}

TEST(ReplaceLoop, ReplaceAllAgreesWithAPlainReplacement) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> lines(1 + rng() % 6);
        for (auto& l : lines) {
            l = ref::RandomText(rng, rng() % 40, "aAb_ ");
        }
        const std::string find = ref::RandomText(rng, 1 + rng() % 2, "aAb");
        // The replacement may be empty and may contain the searched letters, so a loop that
        // searched its own insertions would give a different count or text.
        const std::string repl = ref::RandomText(rng, rng() % 4, "aAbc");
        for (uint16_t mode : {0, 0x0001, 0x0010, 0x0011}) {
            // Each mode needs a fresh store, because the replacement edits it in place.
            auto store = ref::MakeStore(lines);
            int64_t expectedCount = 0;
            std::vector<std::string> expected;
            for (const auto& l : lines) {
                expected.push_back(RefReplace(l, find, repl, mode));
                expectedCount += static_cast<int64_t>(ref::Matches(l, find, mode).size());
            }
            EXPECT_EQ(ReplaceAllInStore(*store, find.c_str(), repl.c_str(), mode), expectedCount);
            ASSERT_EQ(Lines(*store), expected)
                << "find '" << find << "' repl '" << repl << "' mode " << mode;
        }
    }
}

TEST(ReplaceLoop, ResumesBehindOrInFrontOfEachReplacement) {
    // The first replacement leaves "aaa" and the search resumes at column 1, giving "aa" after
    // two. Resuming at column 0 would match the inserted "a" again and replace three times.
    auto aaaa = ref::MakeStore({"aaaa"});
    EXPECT_EQ(ReplaceAllInStore(*aaaa, "aa", "a", kSearchCaseSensitive), 2);
    EXPECT_EQ(Lines(*aaaa), std::vector<std::string>{"aa"});
    auto xs = ref::MakeStore({"x x x"});
    EXPECT_EQ(ReplaceAllInStore(*xs, "x", "yy", kSearchBackward), 3);
    EXPECT_EQ(Lines(*xs), std::vector<std::string>{"yy yy yy"});
    // The replacement contains the pattern, so the loop ends only because it resumes behind the
    // inserted text.
    auto grow = ref::MakeStore({"a", "", "aa"});
    EXPECT_EQ(ReplaceAllInStore(*grow, "a", "aa", 0), 3);
    EXPECT_EQ(Lines(*grow), (std::vector<std::string>{"aa", "", "aaaa"}));
    auto gone = ref::MakeStore({"ab", "abab"});
    EXPECT_EQ(ReplaceAllInStore(*gone, "ab", "", 0), 3);
    EXPECT_EQ(Lines(*gone), (std::vector<std::string>{"", ""}));
    // Lines turns a null line into an empty string, so the comparison above cannot tell the two
    // apart.
    EXPECT_EQ(gone->Get(0), nullptr);  // an emptied line is stored as no line
}

// Steps that edit the store like their base but answer from a script and record each position
// asked. The find length handed to the base is fixed at 1, so use this only with patterns of one
// character.
class ScriptedSteps : public StoreReplaceSteps {
public:
    ScriptedSteps(LineStore& lines, const char* repl, std::vector<ReplaceAnswer> answers,
                  int keepGoing = 1 << 30)
        : StoreReplaceSteps(lines, 1, repl, std::strlen(repl)),
          answers_(std::move(answers)),
          keepGoing_(keepGoing) {}
    ReplaceAnswer Confirm(int32_t line, int32_t col) override {
        asked.emplace_back(line, col);
        // Once the script runs out the answer is Cancel, so a loop that asks too often still ends.
        const ReplaceAnswer a = next_ < answers_.size() ? answers_[next_] : ReplaceAnswer::Cancel;
        ++next_;
        return a;
    }
    // Counts down before comparing: with 2, the first call returns true and the second false. The
    // default is large enough never to stop these tests.
    bool KeepGoing() override { return --keepGoing_ > 0; }
    std::vector<std::pair<int32_t, int32_t>> asked;

private:
    std::vector<ReplaceAnswer> answers_;
    size_t next_ = 0;
    int keepGoing_;
};

TEST(ReplaceLoop, AsksForEachMatchAndStopsOnCancel) {
    using A = ReplaceAnswer;
    auto store = ref::MakeStore({"x.x.x.x"});
    LineSearcher fwd(store.get(), "x", 0, -1, -1, 0);
    // Columns refer to the line as edited so far. The first Yes adds one character, so the x from
    // column 2 is asked at 3; after the second Yes the last x has moved from 6 to 8.
    ScriptedSteps steps(*store, "YY", {A::Yes, A::No, A::Yes, A::Cancel});
    EXPECT_EQ(RunReplaceLoop(fwd, 0, 0, 1, 2, true, steps), 2);
    EXPECT_EQ(Lines(*store), std::vector<std::string>{"YY.x.YY.x"});
    EXPECT_EQ(steps.asked,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 3}, {0, 5}, {0, 8}}));

    // Backward, a skipped match does not hide the one just before it.
    auto back = ref::MakeStore({"xx"});
    // The run starts on the x at column 1, which gets the No; the Yes then falls on column 0.
    LineSearcher bs(back.get(), "x", 0, -1, -1, kSearchBackward);
    ScriptedSteps backSteps(*back, "abc", {A::No, A::Yes});
    EXPECT_EQ(RunReplaceLoop(bs, 0, 1, 1, 3, true, backSteps), 1);
    EXPECT_EQ(Lines(*back), std::vector<std::string>{"abcx"});

    // Without confirmation the caller can stop the loop after a replacement.
    auto many = ref::MakeStore({"xxxx"});
    LineSearcher ms(many.get(), "x", 0, -1, -1, 0);
    ScriptedSteps stop(*many, "y", {}, 2);
    EXPECT_EQ(RunReplaceLoop(ms, 0, 0, 1, 1, false, stop), 2);
    EXPECT_EQ(Lines(*many), std::vector<std::string>{"yyxx"});
}

TEST(ReplaceLoop, ALimitOnTheEditedLineMovesWithTheEdits) {
    auto store = ref::MakeStore({"a a a a", "a"});
    // The selection covers the first three a's of line 0.
    LineSearcher s(store.get(), "a", 0, 0, 5, 0);
    // Each replacement adds two characters, so the limit must move from 5 to 7, 9 and 11. If it
    // stayed at 5, the third "a", by then at column 8, would be missed and the count would be 2.
    StoreReplaceSteps steps(*store, 1, "bbb", 3);
    EXPECT_EQ(RunReplaceLoop(s, 0, 0, 1, 3, false, steps), 3);
    EXPECT_EQ(Lines(*store), (std::vector<std::string>{"bbb bbb bbb a", "a"}));
}

TEST(ReplaceLoop, AFailedReplacementEndsTheLoop) {
    // One byte below the maximum: the first replacement fills the line exactly, the second would
    // exceed it and fails, so the count stays 1.
    auto store = ref::MakeStore({std::string(MaxLineLength - 1, 'a')});
    EXPECT_EQ(ReplaceAllInStore(*store, "a", "aa", kSearchCaseSensitive), 1);
    EXPECT_EQ(store->LengthAt(0), static_cast<size_t>(MaxLineLength));
    // Out of the line: nothing changes.
    EXPECT_FALSE(ReplaceInLine(*store, 0, MaxLineLength, 1, "b", 1));
    EXPECT_FALSE(ReplaceInLine(*store, 1, 0, 0, "b", 1));
    EXPECT_FALSE(ReplaceInLine(*store, 0, -1, 0, "b", 1));
    EXPECT_EQ(ReplaceAllInStore(*store, "", "b", 0), 0);
}

}  // namespace
