// Code page 437 and 1252 tables, the conversions between them and letter case.
#include "platform/Charset.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kByteValues = 256;
constexpr int kFirstHighByte = 0x80;
constexpr int kControlCount = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUndefined = 0;
constexpr unsigned char kNoFit = '?';
constexpr unsigned char kCaseOffset = 0x20;

using CodeTable = std::array<char32_t, kByteValues - kFirstHighByte>;

// Code page 1252, bytes 0x80..0xFF. 0 marks the five bytes it leaves undefined.
constexpr CodeTable kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// Code page 437, bytes 0x80..0xFF.
constexpr CodeTable kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The glyphs a DOS screen shows for bytes 0..31 and 127 of code page 437.
// Byte 0 shows blank there; it gets its control picture so it stays visible.
constexpr std::array<char32_t, kControlCount> kCp437ControlGlyphs = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kCp437HouseGlyph = 0x2302;

struct Fit {
    char32_t from;
    char32_t to;
};

// Best fits for characters that one code page has and the other lacks: the
// letter without its accent, and plain stand-ins for symbols and lines where
// one is obvious. A fit may point at a character that only the target has
// (the target is looked up after fitting).
constexpr Fit kFits[] = {
    // Latin letters with accents (in 1252, not in 437).
    {0x00C0, 'A'},
    {0x00C1, 'A'},
    {0x00C2, 'A'},
    {0x00C3, 'A'},
    {0x00C8, 'E'},
    {0x00CA, 'E'},
    {0x00CB, 'E'},
    {0x00CC, 'I'},
    {0x00CD, 'I'},
    {0x00CE, 'I'},
    {0x00CF, 'I'},
    {0x00D0, 'D'},
    {0x00D2, 'O'},
    {0x00D3, 'O'},
    {0x00D4, 'O'},
    {0x00D5, 'O'},
    {0x00D8, 'O'},
    {0x00D9, 'U'},
    {0x00DA, 'U'},
    {0x00DB, 'U'},
    {0x00DD, 'Y'},
    {0x00E3, 'a'},
    {0x00F0, 'd'},
    {0x00F5, 'o'},
    {0x00F8, 'o'},
    {0x00FD, 'y'},
    {0x0160, 'S'},
    {0x0161, 's'},
    {0x017D, 'Z'},
    {0x017E, 'z'},
    {0x0178, 'Y'},
    {0x0152, 'O'},
    {0x0153, 'o'},
    // Punctuation and symbols of 1252.
    {0x201A, ','},
    {0x201E, '"'},
    {0x2026, '.'},
    {0x2020, '+'},
    {0x2021, '+'},
    {0x02C6, '^'},
    {0x2030, '%'},
    {0x2039, '<'},
    {0x203A, '>'},
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201C, '"'},
    {0x201D, '"'},
    {0x2022, 0x2219},
    {0x2013, '-'},
    {0x2014, '-'},
    {0x02DC, '~'},
    {0x2122, 'T'},
    {0x20AC, 'E'},
    {0x00A6, '|'},
    {0x00A8, '"'},
    {0x00A9, 'c'},
    {0x00AD, '-'},
    {0x00AE, 'R'},
    {0x00AF, '-'},
    {0x00B3, '3'},
    {0x00B4, '\''},
    {0x00B8, ','},
    {0x00B9, '1'},
    {0x00D7, 'x'},
    // Greek letters and symbols of 437.
    {0x03B1, 'a'},
    {0x0393, 'G'},
    {0x03C0, 'p'},
    {0x03A3, 'S'},
    {0x03C3, 's'},
    {0x03C4, 't'},
    {0x03A6, 'F'},
    {0x0398, 'T'},
    {0x03A9, 'O'},
    {0x03B4, 'd'},
    {0x03C6, 'f'},
    {0x03B5, 'e'},
    {0x20A7, 'P'},
    {0x2310, 0x00AC},
    {0x221E, '8'},
    {0x2229, 'n'},
    {0x2261, '='},
    {0x2265, '>'},
    {0x2264, '<'},
    {0x2320, '('},
    {0x2321, ')'},
    {0x2248, '~'},
    {0x2219, 0x00B7},
    {0x221A, 'v'},
    {0x207F, 'n'},
    // Line drawing and blocks of 437.
    {0x2502, '|'},
    {0x2551, '|'},
    {0x2500, '-'},
    {0x2550, '='},
    {0x2591, '#'},
    {0x2592, '#'},
    {0x2593, '#'},
    {0x2588, '#'},
    {0x2584, '#'},
    {0x258C, '#'},
    {0x2590, '#'},
    {0x2580, '#'},
    {0x25A0, '#'},
};

constexpr char32_t kBoxFirst = 0x2500;
constexpr char32_t kBoxLast = 0x257F;

constexpr char32_t FitOf(char32_t cp) {
    for (const Fit& fit : kFits) {
        if (fit.from == cp) {
            return fit.to;
        }
    }
    // Corners, tees and crossings of the line-drawing set.
    if (cp >= kBoxFirst && cp <= kBoxLast) {
        return '+';
    }
    return kUndefined;
}

// The byte of a code page for a code point; bytes below 0x80 are ASCII in
// both pages, control characters included, so text structure survives.
constexpr int ByteOf(const CodeTable& table, char32_t cp) {
    if (cp < kFirstHighByte) {
        return static_cast<int>(cp);
    }
    for (int i = 0; i < kByteValues - kFirstHighByte; ++i) {
        if (table[i] == cp) {
            return kFirstHighByte + i;
        }
    }
    return -1;
}

constexpr std::array<unsigned char, kByteValues> MakeConversion(const CodeTable& from,
                                                                const CodeTable& to) {
    std::array<unsigned char, kByteValues> result{};
    for (int b = 0; b < kByteValues; ++b) {
        if (b < kFirstHighByte) {
            result[b] = static_cast<unsigned char>(b);
            continue;
        }
        const char32_t cp = from[b - kFirstHighByte];
        int target = cp == kUndefined ? -1 : ByteOf(to, cp);
        // A fit may chain once (0x2022 -> 0x2219 -> 0x00B7 depending on the
        // target), so follow fits until a byte is found or they run out.
        char32_t fit = cp;
        for (int step = 0; target < 0 && step < 2; ++step) {
            fit = fit == kUndefined ? kUndefined : FitOf(fit);
            if (fit == kUndefined) {
                break;
            }
            target = ByteOf(to, fit);
        }
        result[b] = target < 0 ? kNoFit : static_cast<unsigned char>(target);
    }
    return result;
}

constexpr auto kOemToAnsi = MakeConversion(kCp437High, kCp1252High);
constexpr auto kAnsiToOem = MakeConversion(kCp1252High, kCp437High);

// Code page 1252 letter pairs: a-z, à-þ without ÷, and four pairs in 0x80..0x9F.
constexpr unsigned char kLowerAGrave = 0xE0;
constexpr unsigned char kLowerThorn = 0xFE;
constexpr unsigned char kDivision = 0xF7;
constexpr unsigned char kUpperAGrave = 0xC0;
constexpr unsigned char kUpperThorn = 0xDE;
constexpr unsigned char kMultiplication = 0xD7;

// The code page 1252 letters outside the two shifted ranges.
constexpr DosLetterPair kAnsiExtraPairs[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

constexpr bool IsAsciiLower(unsigned char ch) {
    return ch >= 'a' && ch <= 'z';
}
constexpr bool IsAsciiUpper(unsigned char ch) {
    return ch >= 'A' && ch <= 'Z';
}

// A letter of a shifted range moves by kCaseOffset; any other character
// changes only when it is one side of a pair.
template <size_t N>
unsigned char ToUpperBy(unsigned char ch, bool shifted, const DosLetterPair (&pairs)[N]) {
    if (shifted) {
        return static_cast<unsigned char>(ch - kCaseOffset);
    }
    for (const DosLetterPair& pair : pairs) {
        if (pair.lower == ch) {
            return pair.upper;
        }
    }
    return ch;
}

template <size_t N>
unsigned char ToLowerBy(unsigned char ch, bool shifted, const DosLetterPair (&pairs)[N]) {
    if (shifted) {
        return static_cast<unsigned char>(ch + kCaseOffset);
    }
    for (const DosLetterPair& pair : pairs) {
        if (pair.upper == ch) {
            return pair.lower;
        }
    }
    return ch;
}

}  // namespace

unsigned char OemToAnsi(unsigned char ch) {
    return kOemToAnsi[ch];
}

unsigned char AnsiToOem(unsigned char ch) {
    return kAnsiToOem[ch];
}

unsigned char AnsiUpper(unsigned char ch) {
    return ToUpperBy(
        ch, IsAsciiLower(ch) || (ch >= kLowerAGrave && ch <= kLowerThorn && ch != kDivision),
        kAnsiExtraPairs);
}

unsigned char AnsiLower(unsigned char ch) {
    return ToLowerBy(
        ch, IsAsciiUpper(ch) || (ch >= kUpperAGrave && ch <= kUpperThorn && ch != kMultiplication),
        kAnsiExtraPairs);
}

unsigned char DosUpper(unsigned char ch) {
    return ToUpperBy(ch, IsAsciiLower(ch), kDosLetterPairs);
}

unsigned char DosLower(unsigned char ch) {
    return ToLowerBy(ch, IsAsciiUpper(ch), kDosLetterPairs);
}

namespace {

template <unsigned char (*Map)(unsigned char)>
void MapBuf(char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        text[i] = static_cast<char>(Map(static_cast<unsigned char>(text[i])));
    }
}

}  // namespace

void OemToAnsiBuf(char* text, size_t n) {
    MapBuf<OemToAnsi>(text, n);
}
void AnsiToOemBuf(char* text, size_t n) {
    MapBuf<AnsiToOem>(text, n);
}
void AnsiUpperBuf(char* text, size_t n) {
    MapBuf<AnsiUpper>(text, n);
}
void AnsiLowerBuf(char* text, size_t n) {
    MapBuf<AnsiLower>(text, n);
}
void DosUpperBuf(char* text, size_t n) {
    MapBuf<DosUpper>(text, n);
}
void DosLowerBuf(char* text, size_t n) {
    MapBuf<DosLower>(text, n);
}

char32_t Cp1252CodePoint(unsigned char ch) {
    return ch < kFirstHighByte ? static_cast<char32_t>(ch) : kCp1252High[ch - kFirstHighByte];
}

char32_t Cp437CodePoint(unsigned char ch) {
    return ch < kFirstHighByte ? static_cast<char32_t>(ch) : kCp437High[ch - kFirstHighByte];
}

char32_t Cp1252ToUnicode(unsigned char ch) {
    if (ch < kControlCount) {
        return kControlPictures + ch;
    }
    if (ch == kDelete) {
        return kDeletePicture;
    }
    const char32_t cp = Cp1252CodePoint(ch);
    return cp == kUndefined ? kReplacement : cp;
}

char32_t Cp437ToUnicode(unsigned char ch) {
    if (ch < kControlCount) {
        return kCp437ControlGlyphs[ch];
    }
    if (ch == kDelete) {
        return kCp437HouseGlyph;
    }
    return Cp437CodePoint(ch);
}

std::optional<unsigned char> UnicodeToCp1252(char32_t code) {
    if (code < kFirstHighByte) {
        return static_cast<unsigned char>(code);
    }
    for (int b = kFirstHighByte; b < kByteValues; ++b) {
        const char32_t cp = kCp1252High[b - kFirstHighByte];
        if (cp == code || (cp == kUndefined && code == static_cast<char32_t>(b))) {
            return static_cast<unsigned char>(b);
        }
    }
    return std::nullopt;
}
