// RegexTables: the table layout of the regular-expression library (the one
// its maketables function writes), filled from our character definitions.
#include "search/RegexTables.h"

#include <cstring>

#include "search/SearchChars.h"

namespace {

// Offsets inside the table set.
constexpr size_t kLowerCase = 0;
constexpr size_t kFlipCase = 256;
constexpr size_t kClassBits = 512;
constexpr size_t kTypes = kClassBits + 320;
static_assert(kTypes + 256 == kRegexTablesLength);

// Offsets of the class bitmaps (32 bytes each) inside the class bits.
constexpr size_t kBitsSpace = 0;
constexpr size_t kBitsXdigit = 32;
constexpr size_t kBitsDigit = 64;
constexpr size_t kBitsUpper = 96;
constexpr size_t kBitsLower = 128;
constexpr size_t kBitsWord = 160;
constexpr size_t kBitsGraph = 192;
constexpr size_t kBitsPrint = 224;
constexpr size_t kBitsPunct = 256;
constexpr size_t kBitsCntrl = 288;

// Bits of a character type.
constexpr uint8_t kTypeSpace = 0x01;
constexpr uint8_t kTypeLetter = 0x02;
constexpr uint8_t kTypeLower = 0x04;
constexpr uint8_t kTypeDigit = 0x08;
constexpr uint8_t kTypeWord = 0x10;

bool AsciiSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool AsciiDigit(int c) {
    return c >= '0' && c <= '9';
}
bool AsciiXdigit(int c) {
    return AsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool AsciiCntrl(int c) {
    return c < ' ' || c == 0x7F;
}

struct Tables {
    uint8_t bytes[kRegexTablesLength];
    explicit Tables(bool dos) {
        RegexCharDefinition def{};
        const unsigned char* fold = FoldTable(dos);
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            def.partner[c] = FoldPartner(b, dos);
            // The fold table folds to the upper case.
            def.upper[c] = def.partner[c] != b && fold[c] == b;
            def.lower[c] = def.partner[c] != b && fold[c] != b;
            def.word[c] = WordChar(b, dos);
            def.letter[c] = def.word[c] && !AsciiDigit(c) && c != '_';
        }
        BuildRegexTables(def, bytes);
    }
};

}  // namespace

void BuildRegexTables(const RegexCharDefinition& def, uint8_t* out) {
    std::memset(out, 0, kRegexTablesLength);
    for (int c = 0; c < 256; ++c) {
        const unsigned char partner = def.partner[c];
        out[kLowerCase + c] = def.upper[c] ? partner : static_cast<uint8_t>(c);
        out[kFlipCase + c] = partner;
        const auto set = [out, c](size_t bits) {
            out[kClassBits + bits + c / 8] |= static_cast<uint8_t>(1u << (c & 7));
        };
        const bool digit = AsciiDigit(c);
        const bool print = c >= ' ' && c < 0x7F;
        if (digit) {
            set(kBitsDigit);
        }
        if (def.upper[c]) {
            set(kBitsUpper);
        }
        if (def.lower[c]) {
            set(kBitsLower);
        }
        if (def.word[c]) {
            set(kBitsWord);
        }
        if (AsciiSpace(c)) {
            set(kBitsSpace);
        }
        if (AsciiXdigit(c)) {
            set(kBitsXdigit);
        }
        // Bytes beyond ASCII that are letters print and are graphic; the
        // other high bytes are in no class but the word ones they belong to.
        if ((print && c != ' ') || (c >= 0x80 && def.letter[c])) {
            set(kBitsGraph);
        }
        if (print || (c >= 0x80 && def.letter[c])) {
            set(kBitsPrint);
        }
        if (print && c != ' ' && !def.letter[c] && !digit) {
            set(kBitsPunct);
        }
        if (AsciiCntrl(c)) {
            set(kBitsCntrl);
        }
        uint8_t type = 0;
        type |= AsciiSpace(c) ? kTypeSpace : 0;
        type |= def.letter[c] ? kTypeLetter : 0;
        type |= def.lower[c] ? kTypeLower : 0;
        type |= digit ? kTypeDigit : 0;
        type |= def.word[c] ? kTypeWord : 0;
        out[kTypes + c] = type;
    }
}

const uint8_t* RegexCodePageTables(bool dos) {
    static const Tables ansi(false);
    static const Tables oem(true);
    return dos ? oem.bytes : ansi.bytes;
}
