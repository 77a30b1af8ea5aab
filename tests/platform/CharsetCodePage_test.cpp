// The single-byte sets of CodePage against the iconv program, their letter
// case and word characters, and the own 1252 and 437 tables against them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/CodePage.h"
#include "support/IconvTool.h"

namespace {

constexpr int kFirstChecked = 0x20;
constexpr int kByteValues = 256;

TEST(CodePage, EveryByteIsTheCharacterIconvNamesAndComesBack) {
    if (!HaveIconvTool())
        GTEST_SKIP() << "the iconv program is not installed: the tables are not checked";
    ASSERT_EQ(AllCodePages().size(), kCodePageCount);
    for (const CodePageId id : AllCodePages()) {
        SCOPED_TRACE(CodePageName(id));
        const CodePage* page = CodePage::Get(id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Id(), id);
        EXPECT_EQ(CodePageByName(page->Name()), id);
        const std::optional<std::vector<char32_t>> reading = IconvByteReading(page->Name());
        ASSERT_TRUE(reading);
        ASSERT_EQ(reading->size(), static_cast<size_t>(kByteValues - kFirstChecked));
        int defined = 0;
        for (int b = kFirstChecked; b < kByteValues; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const char32_t code = page->ToUnicode(byte);
            EXPECT_EQ(code, (*reading)[static_cast<size_t>(b - kFirstChecked)]) << b;
            if (code == CodePage::kUndefined)
                continue;
            ++defined;
            EXPECT_EQ(page->FromUnicode(code), byte) << b;
        }
        // ASCII is the same in every set, and every set holds more.
        for (int b = kFirstChecked; b < 0x7F; ++b)
            EXPECT_EQ(page->ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
        EXPECT_GT(defined, 0x7F - kFirstChecked + 32);
    }
}

TEST(CodePage, CharactersOutsideTheSetHaveNoByte) {
    const CodePage* latin1 = CodePage::Get(CodePageId::Iso8859_1);
    const CodePage* cyrillic = CodePage::Get(CodePageId::Windows1251);
    ASSERT_NE(latin1, nullptr);
    ASSERT_NE(cyrillic, nullptr);
    EXPECT_EQ(latin1->FromUnicode(0x20AC), std::nullopt);  // euro sign
    EXPECT_EQ(latin1->FromUnicode(0x0410), std::nullopt);  // Cyrillic A
    EXPECT_EQ(cyrillic->FromUnicode(0x0410), 0xC0);
    EXPECT_EQ(cyrillic->FromUnicode(0x00E9), std::nullopt);  // e acute
    EXPECT_EQ(cyrillic->FromUnicode(CodePage::kUndefined), std::nullopt);
}

struct CaseCase {
    CodePageId set;
    unsigned char byte;
    unsigned char upper;
    unsigned char lower;
    unsigned char fold;
    bool word;
};

// Letters of each kind of set; a letter whose other case the set lacks
// keeps its byte.
const CaseCase kCaseCases[] = {
    {CodePageId::Windows1251, 0xE0, 0xC0, 0xE0, 0xE0, true},   // a
    {CodePageId::Windows1251, 0xA8, 0xA8, 0xB8, 0xB8, true},   // capital io
    {CodePageId::Windows1251, 0xAB, 0xAB, 0xAB, 0xAB, false},  // guillemet
    {CodePageId::Koi8R, 0xC1, 0xE1, 0xC1, 0xC1, true},         // a
    {CodePageId::Koi8R, 0xB3, 0xB3, 0xA3, 0xA3, true},         // capital io
    {CodePageId::Koi8U, 0xA4, 0xB4, 0xA4, 0xA4, true},         // Ukrainian ie
    {CodePageId::Koi8U, 0xBD, 0xBD, 0xAD, 0xAD, true},         // capital ghe with upturn
    {CodePageId::Iso8859_2, 0xB1, 0xA1, 0xB1, 0xB1, true},     // a with ogonek
    {CodePageId::Iso8859_2, 0xA9, 0xA9, 0xB9, 0xB9, true},     // capital s with caron
    {CodePageId::Windows1250, 0x9A, 0x8A, 0x9A, 0x9A, true},   // s with caron
    {CodePageId::Iso8859_5, 0xD0, 0xB0, 0xD0, 0xD0, true},     // a
    {CodePageId::Iso8859_7, 0xF3, 0xD3, 0xF3, 0xF3, true},     // sigma
    {CodePageId::Iso8859_7, 0xF2, 0xD3, 0xF2, 0xF3, true},     // final sigma folds to sigma
    {CodePageId::Iso8859_7, 0xD3, 0xD3, 0xF3, 0xF3, true},     // capital sigma
    {CodePageId::Windows1253, 0xE1, 0xC1, 0xE1, 0xE1, true},   // alpha
    // Turkish: dotless i is upper case I, whose lower case is i; dotted
    // capital I lower-cases and folds to i.
    {CodePageId::Iso8859_9, 0xFD, 'I', 0xFD, 0xFD, true},
    {CodePageId::Iso8859_9, 0xDD, 0xDD, 'i', 'i', true},
    {CodePageId::Windows1254, 'I', 'I', 'i', 'i', true},
    {CodePageId::Iso8859_16, 0xBA, 0xAA, 0xBA, 0xBA, true},  // s with comma below
    {CodePageId::Iso8859_1, 0xFF, 0xFF, 0xFF, 0xFF, true},   // y diaeresis: no capital here
    {CodePageId::Iso8859_1, 0xB5, 0xB5, 0xB5, 0xB5, true},   // micro sign: no capital mu
    {CodePageId::Windows1252, 0xFF, 0x9F, 0xFF, 0xFF, true},
    {CodePageId::Windows1252, 0xDF, 0xDF, 0xDF, 0xDF, true},   // sharp s
    {CodePageId::Windows1252, 0x80, 0x80, 0x80, 0x80, false},  // euro sign
    {CodePageId::Ibm437, 0x81, 0x9A, 0x81, 0x81, true},        // u diaeresis
    {CodePageId::Ibm437, 0x87, 0x80, 0x87, 0x87, true},        // c cedilla
    {CodePageId::Iso8859_8, 0xE0, 0xE0, 0xE0, 0xE0, true},     // alef: no case
    {CodePageId::Windows1256, 0xC7, 0xC7, 0xC7, 0xC7, true},   // alef
    {CodePageId::Iso8859_11, 0xA1, 0xA1, 0xA1, 0xA1, true},    // ko kai
};

TEST(CodePage, CaseFoldingAndWordsFollowTheSet) {
    for (const CaseCase& c : kCaseCases) {
        SCOPED_TRACE(std::string(CodePageName(c.set)) + " byte " + std::to_string(c.byte));
        const CodePage* page = CodePage::Get(c.set);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Upper(c.byte), c.upper);
        EXPECT_EQ(page->Lower(c.byte), c.lower);
        EXPECT_EQ(page->Fold(c.byte), c.fold);
        EXPECT_EQ(page->WordChar(c.byte), c.word);
    }
    // The conversions over a buffer keep bytes without case; undefined bytes
    // stay as they are.
    const CodePage* page = CodePage::Get(CodePageId::Windows1251);
    ASSERT_NE(page, nullptr);
    std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2, world 1\x98";  // "Privet", 0x98 undefined
    page->UpperBuf(text.data(), text.size());
    EXPECT_EQ(text, "\xCF\xD0\xC8\xC2\xC5\xD2, WORLD 1\x98");
    page->LowerBuf(text.data(), text.size());
    EXPECT_EQ(text, "\xEF\xF0\xE8\xE2\xE5\xF2, world 1\x98");
    // A fold is its own fold in every set, so pattern and text meet.
    for (const CodePageId id : AllCodePages()) {
        const CodePage* set = CodePage::Get(id);
        ASSERT_NE(set, nullptr);
        for (int b = 0; b < kByteValues; ++b) {
            const unsigned char fold = set->Fold(static_cast<unsigned char>(b));
            EXPECT_EQ(set->Fold(fold), fold) << CodePageName(id) << " byte " << b;
        }
    }
}

// The old DOS and Windows tables, kept for their conversions, are the same
// sets iconv knows.
TEST(CodePage, TheOwnTablesAgreeWithIconv) {
    const CodePage* ansi = CodePage::Get(CodePageId::Windows1252);
    const CodePage* dos = CodePage::Get(CodePageId::Ibm437);
    ASSERT_NE(ansi, nullptr);
    ASSERT_NE(dos, nullptr);
    for (int b = 0; b < kByteValues; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t own = Cp1252CodePoint(byte);
        EXPECT_EQ(own == 0 && b != 0 ? CodePage::kUndefined : own, ansi->ToUnicode(byte)) << b;
        EXPECT_EQ(Cp437CodePoint(byte), dos->ToUnicode(byte)) << b;
    }
}

TEST(CodePage, NamesOfTheSets) {
    EXPECT_EQ(CodePageByName("WINDOWS-1251"), CodePageId::Windows1251);
    EXPECT_EQ(CodePageByName("cp1251"), CodePageId::Windows1251);
    EXPECT_EQ(CodePageByName("koi8-u"), CodePageId::Koi8U);
    EXPECT_EQ(CodePageByName("CP437"), CodePageId::Ibm437);
    EXPECT_EQ(CodePageByName("ISO-8859-16"), CodePageId::Iso8859_16);
    EXPECT_EQ(CodePageByName("ISO-8859-12"), std::nullopt);
    EXPECT_EQ(CodePageByName("ISO-8859-1 "), std::nullopt);
    EXPECT_EQ(CodePageByName("UTF-8"), std::nullopt);
    EXPECT_STREQ(CodePageName(CodePageId::Iso8859_13), "ISO-8859-13");
}

}  // namespace
