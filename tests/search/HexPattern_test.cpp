// HexPattern: valid and invalid hexadecimal search strings.
#include "search/HexPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HexCase {
    const char* text;
    std::vector<unsigned char> bytes;  // empty: invalid
};

TEST(HexPattern, ParsesTokensBetweenSingleSeparators) {
    const HexCase cases[] = {
        {"0D 0A", {0x0D, 0x0A}},
        {"ff,fe;00", {0xFF, 0xFE, 0x00}},
        {"  4d-5a", {0x4D, 0x5A}},
        {"1/2|a", {0x01, 0x02, 0x0A}},
        {"7", {0x07}},
        {"0D  0A", {}},  // two separators in a row: an empty token
        {"0D 0A ", {}},  // a separator at the end
        {",0D", {}},     // a separator at the start (after the spaces)
        {"100", {}},     // three digits
        {"0G", {}},
        {"", {}},
        {"   ", {}},
        {"4d\t5a", {}},  // a tab is no separator
    };
    for (const auto& c : cases) {
        unsigned char out[kHexPatternMaxBytes] = {};
        const size_t n = HexPattern::Parse(c.text, out);
        EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexPattern, NeverWritesPastTheOutput) {
    // 40 one-digit values fill the output; one more makes the text invalid.
    std::string forty;
    for (int i = 0; i < 40; ++i) {
        forty += i == 0 ? "1" : " 1";
    }
    unsigned char out[kHexPatternMaxBytes + 1] = {};
    out[kHexPatternMaxBytes] = 0xEE;
    EXPECT_EQ(HexPattern::Parse(forty.c_str(), out, kHexPatternMaxBytes), kHexPatternMaxBytes);
    EXPECT_EQ(HexPattern::Parse((forty + " 1").c_str(), out, kHexPatternMaxBytes), 0u);
    EXPECT_EQ(out[kHexPatternMaxBytes], 0xEE);
    EXPECT_EQ(HexPattern::Parse(nullptr, out), 0u);
}

}  // namespace
