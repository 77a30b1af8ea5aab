// SearchOpts: the packed option word and the patterns a search uses.
#include "search/SearchOpts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Charset.h"
#include "search/BufferSearcher.h"

namespace {

// Tests how the search options become one flag word, how that word is written as hexadecimal text
// and read back, and which pattern a search gets from the options. The typed texts stay as
// entered; the DOS form is derived when a pattern is asked for. A hex search takes its own path
// through MakeHexSearchPattern, which overrides several options and reports an unusable string as
// length 0.
TEST(SearchOpts, PacksTheNineFlagsInOrder) {
    SearchOpts opts;
    EXPECT_EQ(opts.PackFlags(), kDefaultSearchFlags);
    EXPECT_EQ(kDefaultSearchFlags, 0x40);
    opts.UnpackFlags(0x41);
    EXPECT_TRUE(opts.FromCursor);
    EXPECT_TRUE(opts.ConfirmReplace);
    EXPECT_FALSE(opts.Backward || opts.CaseSensitive || opts.WholeWords || opts.AsciiChars ||
                 opts.SelectedText || opts.HexString || opts.Regex);
    opts.UnpackFlags(kOptRegex);
    EXPECT_TRUE(opts.Regex);
    // The top seven bits are set on each pass and must not come back: 0xFE41 goes in, 0x0041 comes
    // out.
    for (unsigned word = 0; word <= kSearchFlagMask; ++word) {
        opts.UnpackFlags(static_cast<uint16_t>(word | 0xFE00));
        EXPECT_EQ(opts.PackFlags(), word);
    }
    opts.UnpackFlags(kOptBackward | kOptCaseSensitive | kOptWholeWords | kOptAsciiChars);
    EXPECT_EQ(opts.SearcherMode(),
              kSearchBackward | kSearchCaseSensitive | kSearchWholeWords | kSearchDosChars);
}

TEST(SearchOpts, StoredFlagWords) {
    // Four hex digits and the terminating zero.
    char text[5];
    FormatFlagWord(0x41, text);
    EXPECT_STREQ(text, "0041");
    FormatFlagWord(0xBEEF, text);
    EXPECT_STREQ(text, "BEEF");
    // Short words need no leading zeros, and a longer one keeps its low 16 bits, so 10041 gives
    // 0x41. Text that is not purely hex digits gives 0, even for a single blank or sign.
    struct {
        const char* text;
        uint16_t word;
    } const cases[] = {{"41", 0x41}, {"0041", 0x41},  {"ff", 0xFF}, {"FFFF", 0xFFFF},
                       {"10000", 0}, {"10041", 0x41}, {"zz", 0},    {"", 0},
                       {" 41", 0},   {"41 ", 0},      {"-1", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFlagWord(c.text), c.word) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseFlagWord(nullptr), 0);
}

TEST(SearchOpts, TextsAreCutToTheirFields) {
    SearchOpts opts;
    // Longer than the field, whose last byte is kept for the terminating zero.
    const std::string longText(200, 'q');
    opts.SetFindText(longText.c_str());
    EXPECT_EQ(std::strlen(opts.FindText), kSearchTextSize - 1);
    opts.SetReplaceText(nullptr);
    EXPECT_STREQ(opts.ReplaceText, "");
}

TEST(SearchOpts, AsciiCharsSearchesTheDosFormOfTheTexts) {
    SearchOpts opts;
    opts.SetFindText("gr\xFC\xDF");
    opts.SetReplaceText("\xE4");
    EXPECT_STREQ(opts.TextPattern(), opts.FindText);
    opts.AsciiChars = true;
    const std::string oem = opts.TextPattern();
    // The conversion is byte for byte, so the 0xFC typed third is still found at index 2.
    ASSERT_EQ(oem.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(oem[2]), AnsiToOem(0xFC));
    EXPECT_EQ(static_cast<unsigned char>(opts.ReplacePattern()[0]), AnsiToOem(0xE4));
    EXPECT_STREQ(opts.FindText, "gr\xFC\xDF");  // the typed text stays
}

TEST(SearchOpts, HexSearchPatterns) {
    SearchOpts opts;
    opts.HexString = true;
    opts.CaseSensitive = false;
    opts.WholeWords = true;
    opts.AsciiChars = true;
    opts.Backward = true;
    opts.SetFindText("4D 5A");
    HexSearchPattern p = MakeHexSearchPattern(opts);
    ASSERT_EQ(p.length, 2u);
    EXPECT_EQ(p.bytes[0], 0x4D);
    EXPECT_EQ(p.bytes[1], 0x5A);
    // Of the options set above only the direction survives: bytes are compared exactly, without
    // whole words or DOS folding.
    EXPECT_EQ(p.mode, kSearchCaseSensitive | kSearchBackward);
    EXPECT_FALSE(p.textPane);
    // An invalid string finds nothing; it is not searched as text.
    opts.SetFindText("4D  5A");
    // Two blanks between the byte pairs are already enough to make the string invalid.
    EXPECT_EQ(MakeHexSearchPattern(opts).length, 0u);
    opts.SetFindText("MZ");
    EXPECT_EQ(MakeHexSearchPattern(opts).length, 0u);
    // Without HexString the text (in its DOS form with AsciiChars) is searched.
    opts.HexString = false;
    opts.AsciiChars = false;
    p = MakeHexSearchPattern(opts);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.bytes), p.length), "MZ");
    // Now the options count again: CaseSensitive is off, so its bit is absent, while WholeWords is
    // passed on.
    EXPECT_EQ(p.mode, kSearchBackward | kSearchWholeWords);
    EXPECT_TRUE(p.textPane);
    opts.SetFindText("");
    EXPECT_EQ(MakeHexSearchPattern(opts).length, 0u);
}

}  // namespace
