// The in-place token splitter.
#include "platform/Tokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every token of one scan; nullopt stands for the end of the scan.
std::vector<std::string> Scan(std::string text, const char* separators, bool skipSpaces) {
    std::vector<std::string> tokens;
    TokenScan state;
    // The first call hands over the text and each later one passes null to go on from state. The
    // text is taken by value because the splitter writes terminators into it.
    for (char* token = SplitToken(state, text.data(), separators, skipSpaces); token != nullptr;
         token = SplitToken(state, nullptr, separators, skipSpaces)) {
        // The token points into text, which dies with this function, so it is copied out.
        tokens.emplace_back(token);
    }
    // Once ended, the scan stays ended.
    EXPECT_EQ(SplitToken(state, nullptr, separators, skipSpaces), nullptr);
    return tokens;
}

// One input with its separator set and the expected tokens in order, empty ones included.
struct TokenCase {
    const char* text;
    const char* separators;
    bool skipSpaces;
    std::vector<std::string> tokens;
};

class SplitTokenTable : public testing::TestWithParam<TokenCase> {};

TEST_P(SplitTokenTable, GivesTheTokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(Scan(c.text, c.separators, c.skipSpaces), c.tokens);
}

// Without space skipping, n separators give n + 1 tokens: "a,b," has two and ends with an empty
// token, and an empty text still gives one empty token. Each character of the separator string
// cuts on its own, as "x;y,z" shows.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SplitTokenTable,
    testing::Values(TokenCase{"a,,b", ",", false, {"a", "", "b"}},
                    TokenCase{"a,b,", ",", false, {"a", "b", ""}},
                    TokenCase{",", ",", false, {"", ""}}, TokenCase{"", ",", false, {""}},
                    TokenCase{"abc", ",", false, {"abc"}},
                    TokenCase{"a, b,   c", ",", true, {"a", "b", "c"}},
                    TokenCase{"a,  ,b", ",", true, {"a", "", "b"}},
                    TokenCase{"a,   ", ",", true, {"a", ""}},
                    TokenCase{"a, b", ",", false, {"a", " b"}},
                    TokenCase{"x;y,z", ",;", false, {"x", "y", "z"}},
                    TokenCase{"one  two", " ", false, {"one", "", "two"}},
                    // Skipping spaces after a space separator swallows the run.
                    TokenCase{"one  two", " ", true, {"one", "two"}},
                    // Only spaces are skipped, not tabs.
                    TokenCase{"a,\tb", ",", true, {"a", "\tb"}}));

// Tokens are pointers into the caller's array, not copies: the comma at index 2 becomes the end of
// "ab", and "cd" starts at index 3.
TEST(Tokens, CutsTheStringInPlace) {
    char text[] = "ab,cd";
    TokenScan state;
    char* first = SplitToken(state, text, ",", false);
    EXPECT_EQ(first, text);
    EXPECT_EQ(text[2], '\0');
    char* second = SplitToken(state, nullptr, ",", false);
    EXPECT_EQ(second, text + 3);
}

// Without a TokenScan argument the position is remembered between calls, so starting on the second
// string gives up the unread "3" of the first.
TEST(Tokens, ProgramWideScanContinuesAndANewStringRestarts) {
    char first[] = "1 2 3";
    char second[] = "x/y";
    EXPECT_STREQ(SplitToken(first, " ", false), "1");
    EXPECT_STREQ(SplitToken(nullptr, " ", false), "2");
    EXPECT_STREQ(SplitToken(second, "/", false), "x");
    EXPECT_STREQ(SplitToken(nullptr, "/", false), "y");
    EXPECT_EQ(SplitToken(nullptr, "/", false), nullptr);
    EXPECT_EQ(SplitToken(nullptr, "/", false), nullptr);
}

// A fresh TokenScan has no string to go on with, so a null text must end the scan at once.
TEST(Tokens, ContinuingWithoutAScanGivesNothing) {
    TokenScan state;
    EXPECT_EQ(SplitToken(state, nullptr, ",", false), nullptr);
}

}  // namespace
