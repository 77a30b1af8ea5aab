// The match primitives against the byte-by-byte reference, on both scan loops
// (baseline and widest), over lengths that cross the vector widths.
#include "search/MatchPrimitives.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SearchReference.h"

namespace {

class MatchPrimitivesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetBaselineScanForTesting(GetParam()); }
    void TearDown() override { SetBaselineScanForTesting(false); }
};

size_t RefFirst(const std::string& hay, const std::string& pat, uint16_t mode) {
    for (size_t pos = 0; !pat.empty() && pos + pat.size() <= hay.size(); ++pos) {
        if (ref::EqualAt(hay, pos, pat, mode)) {
            return pos;
        }
    }
    return kNoMatch;
}

size_t RefLast(const std::string& hay, const std::string& pat, uint16_t mode) {
    for (size_t end = hay.size(); !pat.empty() && end >= pat.size(); --end) {
        if (ref::EqualAt(hay, end - pat.size(), pat, mode)) {
            return end - pat.size();
        }
    }
    return kNoMatch;
}

TEST_P(MatchPrimitivesTest, AgreeWithReferenceOnRandomText) {
    std::mt19937 rng(1234);
    const uint16_t modes[] = {kSearchCaseSensitive, 0, kSearchDosChars,
                              kSearchCaseSensitive | kSearchDosChars};
    for (int round = 0; round < 6000; ++round) {
        const size_t hayLen = rng() % 100;
        const size_t patLen = 1 + rng() % 6;
        const std::string alphabet = round % 2 == 0 ? ref::kMixedAlphabet : std::string("ab");
        const std::string hay = ref::RandomText(rng, hayLen, alphabet);
        const std::string pat = ref::RandomText(rng, patLen, alphabet);
        // A copy in a block of exactly its length, so a read past the range
        // shows under the address sanitizer.
        const std::unique_ptr<char[]> exact(new char[hayLen]);
        std::copy(hay.begin(), hay.end(), exact.get());
        for (uint16_t mode : modes) {
            const bool folded = (mode & kSearchCaseSensitive) == 0;
            const PreparedPattern pp =
                PreparePattern(pat.data(), pat.size(), folded, (mode & kSearchDosChars) != 0);
            ASSERT_EQ(FindFirstMatch(pp, exact.get(), hayLen), RefFirst(hay, pat, mode))
                << "hay '" << hay << "' pat '" << pat << "' mode " << mode;
            ASSERT_EQ(FindLastMatch(pp, exact.get(), hayLen), RefLast(hay, pat, mode))
                << "hay '" << hay << "' pat '" << pat << "' mode " << mode;
        }
    }
}

TEST_P(MatchPrimitivesTest, FindsEveryPositionInLongBuffers) {
    // One match moved through a buffer of 200 bytes: every block offset and
    // the overlapped last block are hit, forward and backward.
    const std::string pat = "q*Z";
    for (size_t at = 0; at + pat.size() <= 200; ++at) {
        std::string hay(200, 'x');
        hay.replace(at, pat.size(), pat);
        const PreparedPattern exact = PreparePattern(pat.data(), pat.size(), false, false);
        EXPECT_EQ(FindFirstMatch(exact, hay.data(), hay.size()), at);
        EXPECT_EQ(FindLastMatch(exact, hay.data(), hay.size()), at);
        const std::string lower = "Q*z";
        const PreparedPattern folded = PreparePattern(lower.data(), lower.size(), true, false);
        EXPECT_EQ(FindFirstMatch(folded, hay.data(), hay.size()), at);
        EXPECT_EQ(FindLastMatch(folded, hay.data(), hay.size()), at);
    }
}

INSTANTIATE_TEST_SUITE_P(ScanLoops, MatchPrimitivesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Baseline" : "Widest";
                         });

TEST(MatchPrimitives, PlainFormsReportTheDocumentedBytes) {
    const char buf[] = "xabyab";
    // Backward: p is the last byte of the range; the result is the last byte.
    const char* last = buf + 5;
    EXPECT_EQ(MatchBackward(last, "ab", 6, 0), buf + 5);
    EXPECT_EQ(MatchBackward(last - 3, "ab", 3, 0), buf + 2);
    EXPECT_EQ(MatchForward(buf, "ab", 6, 0), buf + 1);
    EXPECT_EQ(MatchForward(buf + 2, "ab", 4, 0), buf + 4);
    // A match must lie wholly in the range.
    EXPECT_EQ(MatchForward(buf, "ab", 2, 0), nullptr);
    EXPECT_EQ(MatchBackward(buf + 1, "ab", 2, 0), nullptr);
    // m == 0 takes the zero-terminated length; an empty pattern never matches.
    EXPECT_EQ(MatchForward(buf, "", 6, 0), nullptr);
    EXPECT_EQ(MatchBackward(last, "", 6, 0), nullptr);
    // n < m finds nothing; a longer m than the text is fine.
    EXPECT_EQ(MatchForward(buf, "xabyabx", 6, 0), nullptr);
    EXPECT_EQ(MatchForward(buf, "abz", 6, 2), buf + 1);
}

TEST(MatchPrimitives, FoldingFollowsTheCharacterSet) {
    // ANSI: the umlauts fold, accented letters do not.
    const char ansiText[] = "x\xE4rger \xE9t\xE9";
    EXPECT_EQ(MatchForwardFolded(ansiText, "\xC4RGER", sizeof ansiText - 1, 0, false),
              ansiText + 1);
    EXPECT_EQ(MatchForwardFolded(ansiText, "\xC9T\xC9", sizeof ansiText - 1, 0, false), nullptr);
    EXPECT_EQ(MatchForward(ansiText, "\xC4rger", sizeof ansiText - 1, 0), nullptr);
    // DOS: 0x84 and 0x8E are a pair; the ANSI pair is not.
    const char dosText[] = "x\x84rger";
    EXPECT_EQ(MatchForwardFolded(dosText, "\x8Erger", sizeof dosText - 1, 0, true), dosText + 1);
    EXPECT_EQ(MatchForwardFolded(dosText, "\x8Erger", sizeof dosText - 1, 0, false), nullptr);
    EXPECT_EQ(MatchBackwardFolded(dosText + 5, "\x8ER", sizeof dosText - 1, 0, true), dosText + 2);
    const char ansiUpper[] = "\xC4 \xE4";
    EXPECT_EQ(MatchForwardFolded(ansiUpper, "\xC4", 3, 0, true),
              ansiUpper);  // exact byte, no pair in DOS
    EXPECT_EQ(MatchBackwardFolded(ansiUpper + 2, "\xC4", 3, 0, true), ansiUpper);
}

}  // namespace
