// CodePage: the single-byte character sets an 8-bit file may be written in,
// each a table made from the system's iconv on first use and kept: the
// character of every byte, the byte of every character, letter case, case
// folding and word characters within the set.
//
// The old DOS and Windows conversions and case pairs, whose results must
// stay as they were, are Charset.h's own tables; these follow iconv and
// Unicode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The sets, in the order a menu lists them.
enum class CodePageId : uint8_t {
    Windows1252,  // the code page view of a file that is not UTF-8
    Ibm437,       // DOS mode
    Iso8859_1,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    Iso8859_10,
    Iso8859_11,
    Iso8859_13,  // there is no ISO 8859-12
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Windows1250,
    Windows1251,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    Koi8R,
    Koi8U,
};
inline constexpr size_t kCodePageCount = 27;

// Every set, in menu order.
std::span<const CodePageId> AllCodePages();
// The set's name for people and the settings file: "windows-1251",
// "ISO-8859-2", "KOI8-R", "IBM437".
const char* CodePageName(CodePageId id);
// The set a name stands for, case ignored: CodePageName's names and
// iconv's ("CP1251", "CP437").
std::optional<CodePageId> CodePageByName(std::string_view name);

// Letters, marks and digits of any script and the underscore (utf8proc's
// categories): the characters of a word, whatever the set.
bool UnicodeWordChar(char32_t code);

// The character a byte of the set is drawn as: code page 1252 and 437 as
// Charset.h draws them; in the other sets a control (C0, DEL, C1) as its
// control picture or U+FFFD, a byte the set leaves undefined as U+FFFD, so
// every byte has a visible cell of its own.
char32_t CodePageShown(CodePageId id, unsigned char byte);

class CodePage {
public:
    // What ToUnicode gives for a byte the set leaves undefined.
    static constexpr char32_t kUndefined = 0xFFFFFFFF;

    // The table of a set, made on the first call; nullptr when iconv cannot
    // convert the set. The tables live until the program ends.
    static const CodePage* Get(CodePageId id);

    CodePageId Id() const { return id_; }
    const char* Name() const { return CodePageName(id_); }

    // The character a byte stands for, or kUndefined.
    char32_t ToUnicode(unsigned char byte) const { return chars_[byte]; }
    // The byte that stands for a character (typing, pasting); none when the
    // set has no such character.
    std::optional<unsigned char> FromUnicode(char32_t code) const;

    // Letter case within the set: the byte of the character's other case,
    // or the byte itself when that case is not in the set.
    unsigned char Upper(unsigned char byte) const { return upper_[byte]; }
    unsigned char Lower(unsigned char byte) const { return lower_[byte]; }
    // Case folding for search without case: the byte of the character's
    // case folding when the set has it, else of its lower case, else the
    // byte itself. Two bytes match without case when their folds are equal.
    unsigned char Fold(unsigned char byte) const { return fold_[byte]; }
    bool WordChar(unsigned char byte) const { return word_[byte]; }

    // In place over n bytes.
    void UpperBuf(char* text, size_t n) const;
    void LowerBuf(char* text, size_t n) const;
    void FoldBuf(char* text, size_t n) const;

private:
    static constexpr size_t kBytes = 256;
    using ByteMap = std::array<unsigned char, kBytes>;

    explicit CodePage(CodePageId id) : id_(id) {}
    bool Build();
    // The byte of code, if the set holds it, else fallback.
    unsigned char ByteOr(char32_t code, unsigned char fallback) const;
    static void MapBuf(const ByteMap& map, char* text, size_t n);

    struct Entry {
        char32_t code;
        unsigned char byte;
    };

    CodePageId id_;
    std::array<char32_t, kBytes> chars_{};
    // The defined bytes by character, for FromUnicode.
    std::array<Entry, kBytes> byCode_{};
    size_t definedCount_ = 0;
    ByteMap upper_{};
    ByteMap lower_{};
    ByteMap fold_{};
    std::array<bool, kBytes> word_{};
};
