// Code page tables, conversions and letter case.
#include "platform/Charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int kAllByteValues = 256;
constexpr int kFirstHigh = 0x80;

TEST(Charset, AsciiIsUnchangedByEveryConversion) {
    for (int b = 0; b < kFirstHigh; ++b) {
        const auto ch = static_cast<unsigned char>(b);
        EXPECT_EQ(OemToAnsi(ch), ch) << b;
        EXPECT_EQ(AnsiToOem(ch), ch) << b;
    }
}

// Every DOS character that the Windows set also has must come back unchanged,
// and the character reached must be the same Unicode character.
TEST(Charset, SharedCharactersRoundTripBothWays) {
    int shared = 0;
    for (int b = kFirstHigh; b < kAllByteValues; ++b) {
        const auto oem = static_cast<unsigned char>(b);
        const unsigned char ansi = OemToAnsi(oem);
        if (Cp1252CodePoint(ansi) == Cp437CodePoint(oem)) {
            ++shared;
            EXPECT_EQ(AnsiToOem(ansi), oem) << b;
        }
        const auto win = static_cast<unsigned char>(b);
        const unsigned char dos = AnsiToOem(win);
        if (Cp437CodePoint(dos) == Cp1252CodePoint(win)) {
            EXPECT_EQ(OemToAnsi(dos), win) << b;
        }
    }
    // 0x80..0xA8 without the peseta sign, 0xAA..0xAF, sharp s, micro, and
    // plus-minus, division, degree, middle dot, superscript two, no-break space.
    EXPECT_EQ(shared, 54);
}

struct ConversionCase {
    unsigned char from;
    unsigned char to;
};

class OemToAnsiTable : public testing::TestWithParam<ConversionCase> {};
TEST_P(OemToAnsiTable, Maps) {
    EXPECT_EQ(OemToAnsi(GetParam().from), GetParam().to);
}
INSTANTIATE_TEST_SUITE_P(Charset, OemToAnsiTable,
                         testing::Values(ConversionCase{0x81, 0xFC},   // u umlaut
                                         ConversionCase{0x8E, 0xC4},   // A umlaut
                                         ConversionCase{0xE1, 0xDF},   // sharp s
                                         ConversionCase{0x9F, 0x83},   // florin
                                         ConversionCase{0xFF, 0xA0},   // no-break space
                                         ConversionCase{0xB3, '|'},    // light vertical
                                         ConversionCase{0xBA, '|'},    // double vertical
                                         ConversionCase{0xC4, '-'},    // light horizontal
                                         ConversionCase{0xCD, '='},    // double horizontal
                                         ConversionCase{0xDA, '+'},    // corner
                                         ConversionCase{0xCE, '+'},    // double crossing
                                         ConversionCase{0xB0, '#'},    // light shade
                                         ConversionCase{0xDB, '#'},    // full block
                                         ConversionCase{0xE0, 'a'},    // alpha
                                         ConversionCase{0xA9, 0xAC},   // reversed not sign
                                         ConversionCase{0xF9, 0xB7},   // bullet operator
                                         ConversionCase{0xEC, '8'}));  // infinity

class AnsiToOemTable : public testing::TestWithParam<ConversionCase> {};
TEST_P(AnsiToOemTable, Maps) {
    EXPECT_EQ(AnsiToOem(GetParam().from), GetParam().to);
}
INSTANTIATE_TEST_SUITE_P(Charset, AnsiToOemTable,
                         testing::Values(ConversionCase{0xFC, 0x81},  // u umlaut
                                         ConversionCase{0xE9, 0x82},  // e acute
                                         ConversionCase{0xC0, 'A'},   // A grave
                                         ConversionCase{0xC9, 0x90},  // E acute exists
                                         ConversionCase{0xC8, 'E'},   // E grave does not
                                         ConversionCase{0xF5, 'o'},   // o tilde
                                         ConversionCase{0xD8, 'O'},   // O stroke
                                         ConversionCase{0x8A, 'S'},   // S caron
                                         ConversionCase{0x9F, 'Y'},   // Y diaeresis
                                         ConversionCase{0xFF, 0x98},  // y diaeresis
                                         ConversionCase{0x93, '"'},   // left double quote
                                         ConversionCase{0x92, '\''},  // right single quote
                                         ConversionCase{0x96, '-'},   // en dash
                                         ConversionCase{0x95, 0xF9},  // bullet
                                         ConversionCase{0xA0, 0xFF},  // no-break space
                                         ConversionCase{0xA7, '?'},   // section sign
                                         ConversionCase{0xBE, '?'},   // three quarters
                                         ConversionCase{0x81, '?'},   // undefined bytes
                                         ConversionCase{0x8D, '?'}, ConversionCase{0x8F, '?'},
                                         ConversionCase{0x90, '?'}, ConversionCase{0x9D, '?'}));

TEST(Charset, ConversionNeverYieldsAControlCharacter) {
    // Tabs and line ends in converted text must come only from the same
    // characters, never from a fit.
    for (int b = kFirstHigh; b < kAllByteValues; ++b) {
        const auto ch = static_cast<unsigned char>(b);
        EXPECT_GE(OemToAnsi(ch), 0x20) << b;
        EXPECT_GE(AnsiToOem(ch), 0x20) << b;
        EXPECT_NE(OemToAnsi(ch), 0x7F) << b;
        EXPECT_NE(AnsiToOem(ch), 0x7F) << b;
    }
}

TEST(Charset, AnsiCasePairs) {
    for (int b = 0; b < kAllByteValues; ++b) {
        const auto ch = static_cast<unsigned char>(b);
        const bool lowerLetter = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7) ||
                                 b == 0x9A || b == 0x9C || b == 0x9E || b == 0xFF;
        const bool upperLetter = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7) ||
                                 b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9F;
        if (lowerLetter) {
            EXPECT_NE(AnsiUpper(ch), ch) << b;
            EXPECT_EQ(AnsiLower(AnsiUpper(ch)), ch) << b;
        } else {
            EXPECT_EQ(AnsiUpper(ch), ch) << b;
        }
        if (upperLetter) {
            EXPECT_NE(AnsiLower(ch), ch) << b;
            EXPECT_EQ(AnsiUpper(AnsiLower(ch)), ch) << b;
        } else {
            EXPECT_EQ(AnsiLower(ch), ch) << b;
        }
    }
    EXPECT_EQ(AnsiUpper(0xFF), 0x9F);
    EXPECT_EQ(AnsiUpper(0x9C), 0x8C);
    EXPECT_EQ(AnsiUpper(0xDF), 0xDF);  // sharp s has no single upper case
    EXPECT_EQ(AnsiUpper(0xB5), 0xB5);  // micro sign
}

TEST(Charset, DosCaseKnowsOnlyTheUmlauts) {
    // 97, 129, 225 (a, u umlaut, sharp s) become 65, 154, 225.
    EXPECT_EQ(DosUpper(97), 65);
    EXPECT_EQ(DosUpper(129), 154);
    EXPECT_EQ(DosUpper(225), 225);
    EXPECT_EQ(DosUpper(132), 142);
    EXPECT_EQ(DosUpper(148), 153);
    EXPECT_EQ(DosLower(154), 129);
    EXPECT_EQ(DosLower(142), 132);
    EXPECT_EQ(DosLower(153), 148);
    int changed = 0;
    for (int b = kFirstHigh; b < kAllByteValues; ++b) {
        changed += DosUpper(static_cast<unsigned char>(b)) != b;
        changed += DosLower(static_cast<unsigned char>(b)) != b;
    }
    EXPECT_EQ(changed, 6);
}

TEST(Charset, BufferVariantsConvertEveryByteInPlace) {
    std::string text =
        "Gr\xFC\xDF"
        "e\tA\r\n\xE9";
    std::string copy = text;
    AnsiToOemBuf(text.data(), text.size());
    EXPECT_EQ(text,
              "Gr\x81\xE1"
              "e\tA\r\n\x82");
    OemToAnsiBuf(text.data(), text.size());
    EXPECT_EQ(text, copy);
    AnsiUpperBuf(text.data(), text.size());
    EXPECT_EQ(text,
              "GR\xDC\xDF"
              "E\tA\r\n\xC9");
    AnsiLowerBuf(text.data(), text.size());
    EXPECT_EQ(text,
              "gr\xFC\xDF"
              "e\ta\r\n\xE9");
    std::string dos = "a\x81\xE1\x84z";
    DosUpperBuf(dos.data(), dos.size());
    EXPECT_EQ(dos, "A\x9A\xE1\x8EZ");
    DosLowerBuf(dos.data(), dos.size());
    EXPECT_EQ(dos, "a\x81\xE1\x84z");
    // Embedded NUL bytes are characters like any other.
    std::string withNul("a\0b", 3);
    AnsiUpperBuf(withNul.data(), withNul.size());
    EXPECT_EQ(withNul, std::string("A\0B", 3));
}

TEST(Charset, DisplayGivesEveryByteAVisibleCell) {
    for (int b = 0; b < kAllByteValues; ++b) {
        const auto ch = static_cast<unsigned char>(b);
        for (const char32_t cp : {Cp1252ToUnicode(ch), Cp437ToUnicode(ch)}) {
            EXPECT_GE(cp, U' ') << b;
            EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << b;
        }
    }
    EXPECT_EQ(Cp1252ToUnicode(0x00), U'\u2400');
    EXPECT_EQ(Cp1252ToUnicode(0x09), U'\u2409');
    EXPECT_EQ(Cp1252ToUnicode(0x1F), U'\u241F');
    EXPECT_EQ(Cp1252ToUnicode(0x7F), U'\u2421');
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    for (const unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(Cp1252ToUnicode(undefined), U'\uFFFD');
        EXPECT_EQ(Cp1252CodePoint(undefined), 0u);
    }
    EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(Cp437ToUnicode(0x03), U'\u2665');
    EXPECT_EQ(Cp437ToUnicode(0x0D), U'\u266A');
    EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
    EXPECT_EQ(Cp437ToUnicode(0xFE), U'\u25A0');
    EXPECT_EQ(Cp1252CodePoint(0x0A), U'\n');
    EXPECT_EQ(Cp437CodePoint(0x0A), U'\n');
}

TEST(Charset, Cp437HasNoDuplicateCharacters) {
    for (int a = 0; a < kAllByteValues; ++a) {
        for (int b = a + 1; b < kAllByteValues; ++b) {
            EXPECT_NE(Cp437ToUnicode(static_cast<unsigned char>(a)),
                      Cp437ToUnicode(static_cast<unsigned char>(b)))
                << a << " " << b;
        }
    }
}

// Every byte comes back from the character it stands for, an undefined one
// from the C1 control of its own value.
TEST(Charset, UnicodeToCp1252InvertsEveryByte) {
    for (int b = 0; b < kAllByteValues; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t code =
            Cp1252CodePoint(byte) == 0 && b != 0 ? static_cast<char32_t>(b) : Cp1252CodePoint(byte);
        EXPECT_EQ(UnicodeToCp1252(code), std::optional<unsigned char>(byte)) << b;
    }
}

struct ReverseCase {
    char32_t code;
    std::optional<unsigned char> byte;
};

class UnicodeToCp1252Table : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(UnicodeToCp1252Table, Maps) {
    EXPECT_EQ(UnicodeToCp1252(GetParam().code), GetParam().byte)
        << std::hex << static_cast<uint32_t>(GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Charset, UnicodeToCp1252Table,
    ::testing::Values(ReverseCase{U'\0', 0x00}, ReverseCase{U'\r', 0x0D}, ReverseCase{U'A', 'A'},
                      ReverseCase{0x7F, 0x7F}, ReverseCase{0x20AC, 0x80}, ReverseCase{0x0178, 0x9F},
                      ReverseCase{0x00A0, 0xA0}, ReverseCase{0x00FF, 0xFF},
                      // The undefined bytes from their C1 controls.
                      ReverseCase{0x0081, 0x81}, ReverseCase{0x008D, 0x8D},
                      ReverseCase{0x008F, 0x8F}, ReverseCase{0x0090, 0x90},
                      ReverseCase{0x009D, 0x9D},
                      // C1 controls whose bytes are other characters here.
                      ReverseCase{0x0080, std::nullopt}, ReverseCase{0x009F, std::nullopt},
                      // Not in the code page: the placeholders of the display
                      // among them.
                      ReverseCase{0xFFFD, std::nullopt}, ReverseCase{0x2400, std::nullopt},
                      ReverseCase{0x0100, std::nullopt}, ReverseCase{0x4E2D, std::nullopt},
                      ReverseCase{0x1F600, std::nullopt}));

}  // namespace
