// Utf8Text: characters, caret stops, cells, letter case and word characters
// of UTF-8 bytes, invalid bytes included.
#include "text/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 'a', e-acute (2), euro (3), smiling face (4), 'e' + combining acute, a
// stray continuation byte, a cut three-byte sequence, then 'z'.
const std::string kMixed =
    "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"
    "e\xCC\x81\x80\xE2\x82"
    "z";
const std::vector<size_t> kMixedStops = {0, 1, 3, 6, 10, 13, 14, 15, 16, 17};

TEST(Utf8Text, CaretStopsWalkWholeCharactersBothWays) {
    const char* text = kMixed.data();
    const size_t len = kMixed.size();
    std::vector<size_t> forward = {0};
    for (size_t col = 0; col < len;) {
        col = NextCaretStop(text, len, col);
        forward.push_back(col);
    }
    EXPECT_EQ(forward, kMixedStops);
    std::vector<size_t> backward = {len};
    for (size_t col = len; col > 0;) {
        col = PrevCaretStop(text, len, col);
        backward.insert(backward.begin(), col);
    }
    EXPECT_EQ(backward, kMixedStops);
    // Every byte offset falls back to the stop at or before it.
    size_t stop = 0;
    for (size_t col = 0; col <= len; ++col) {
        if (std::find(kMixedStops.begin(), kMixedStops.end(), col) != kMixedStops.end())
            stop = col;
        EXPECT_EQ(CaretStopAtOrBefore(text, len, col), stop) << col;
    }
    EXPECT_EQ(Utf8CharCount(text, len, len), static_cast<int64_t>(kMixedStops.size() - 1));
    EXPECT_EQ(Utf8CharCount(text, len, 6), 3);
}

TEST(Utf8Text, DecodeRefusesWhatTheFileCheckRefuses) {
    struct Case {
        std::string bytes;
        char32_t code;
        int length;
        bool valid;
    };
    const Case cases[] = {
        {"A", U'A', 1, true},
        {"\xC3\xA9", 0xE9, 2, true},
        {"\xE6\x97\xA5", 0x65E5, 3, true},
        {"\xF0\x9F\x99\x82", 0x1F642, 4, true},
        {"\xC0\xAF", 0xC0, 1, false},          // overlong
        {"\xE0\x80\xAF", 0xE0, 1, false},      // overlong
        {"\xED\xA0\x80", 0xED, 1, false},      // surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1, false},  // above U+10FFFF
        {"\xE2\x82", 0xE2, 1, false},          // cut at the end
        {"\x80", 0x80, 1, false},
    };
    for (const Case& c : cases) {
        const Utf8Char ch = DecodeUtf8(c.bytes.data(), c.bytes.size(), 0);
        EXPECT_EQ(ch.code, c.code) << c.bytes;
        EXPECT_EQ(ch.length, c.length) << c.bytes;
        EXPECT_EQ(ch.valid, c.valid) << c.bytes;
        if (c.valid) {
            char out[4];
            ASSERT_EQ(EncodeUtf8(ch.code, out), c.bytes.size());
            EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
        }
    }
    char out[4];
    EXPECT_EQ(EncodeUtf8(0xD800, out), 0u);
    EXPECT_EQ(EncodeUtf8(0x110000, out), 0u);
}

TEST(Utf8Text, CellsOfNarrowWideAndCombiningCharacters) {
    EXPECT_EQ(Utf8CharCells(U'a'), 1);
    EXPECT_EQ(Utf8CharCells(0xE9), 1);
    EXPECT_EQ(Utf8CharCells(0x20AC), 1);
    EXPECT_EQ(Utf8CharCells(0x65E5), 2);   // CJK
    EXPECT_EQ(Utf8CharCells(0xAC00), 2);   // Hangul
    EXPECT_EQ(Utf8CharCells(0xFF21), 2);   // full-width A
    EXPECT_EQ(Utf8CharCells(0x1F642), 2);  // emoji
    EXPECT_EQ(Utf8CharCells(0x0301), 0);   // combining acute
    EXPECT_EQ(Utf8CharCells(0x200D), 0);   // zero-width joiner
}

TEST(Utf8Text, CaseChangesOnlyWhereBothFormsHaveTheSameLength) {
    struct Case {
        std::string text;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        // Sharp s has no upper case of two bytes: it stays.
        {"stra\xC3\x9F"
         "e \xC3\x89T\xC3\x89",
         "STRA\xC3\x9F"
         "E \xC3\x89T\xC3\x89",
         "stra\xC3\x9F"
         "e \xC3\xA9t\xC3\xA9"},
        {"\xCE\xB1\xCE\xA9", "\xCE\x91\xCE\xA9", "\xCE\xB1\xCF\x89"},  // Greek alpha, Omega
        {"\xD0\xB4\xD0\x96\xD1\x91", "\xD0\x94\xD0\x96\xD0\x81",
         "\xD0\xB4\xD0\xB6\xD1\x91"},                                  // Cyrillic
        {"\xC4\x81\xC4\x80", "\xC4\x80\xC4\x80", "\xC4\x81\xC4\x81"},  // a and A with macron
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},                          // y diaeresis
        {"\xE6\x97\xA5\x80q\xE2\x82", "\xE6\x97\xA5\x80Q\xE2\x82",
         "\xE6\x97\xA5\x80q\xE2\x82"},  // no case, and invalid bytes kept
    };
    for (const Case& c : cases) {
        std::string upper = c.text;
        Utf8CaseBuf(upper.data(), upper.size(), true);
        EXPECT_EQ(upper, c.upper) << c.text;
        std::string lower = c.text;
        Utf8CaseBuf(lower.data(), lower.size(), false);
        EXPECT_EQ(lower, c.lower) << c.text;
    }
    // The two directions agree on every pair in the tables.
    for (char32_t code = 0; code < 0x10000; ++code) {
        const char32_t lower = Utf8Lower(code);
        if (lower != code) {
            EXPECT_EQ(Utf8Upper(lower), code) << std::hex << static_cast<uint32_t>(code);
            char a[4];
            char b[4];
            EXPECT_EQ(EncodeUtf8(code, a), EncodeUtf8(lower, b))
                << std::hex << static_cast<uint32_t>(code);
        }
    }
}

TEST(Utf8Text, WordCharactersAreLettersAndDigitsOfAnyScript) {
    for (const char32_t code :
         {U'a', U'Z', U'7', U'_', char32_t{0xE9}, char32_t{0xDF}, char32_t{0x3B1}, char32_t{0x436},
          char32_t{0x65E5}, char32_t{0x0301}})
        EXPECT_TRUE(Utf8WordChar(code)) << std::hex << static_cast<uint32_t>(code);
    for (const char32_t code :
         {U' ', U'-', U'.', char32_t{0xD7}, char32_t{0x20AC}, char32_t{0x3002}, char32_t{0x1F642}})
        EXPECT_FALSE(Utf8WordChar(code)) << std::hex << static_cast<uint32_t>(code);
}

}  // namespace
