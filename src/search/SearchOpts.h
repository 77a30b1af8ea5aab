// SearchOpts: the find and replace texts and the option flags of the search
// commands, with the packed option word S_FL that the settings file keeps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/ClipConvert.h"

// Size of each text field, the terminating zero included.
inline constexpr size_t kSearchTextSize = 80;

// Bits of the packed option word S_FL.
inline constexpr uint16_t kOptFromCursor = 0x01;
inline constexpr uint16_t kOptBackward = 0x02;
inline constexpr uint16_t kOptCaseSensitive = 0x04;
inline constexpr uint16_t kOptWholeWords = 0x08;
inline constexpr uint16_t kOptAsciiChars = 0x10;
inline constexpr uint16_t kOptSelectedText = 0x20;
inline constexpr uint16_t kOptConfirmReplace = 0x40;
inline constexpr uint16_t kOptHexString = 0x80;
// Added to the eight of old: a settings file written before it has the bit
// clear, so the box starts unchecked.
inline constexpr uint16_t kOptRegex = 0x100;
// The bits S_FL holds; the settings file keeps no others.
inline constexpr uint16_t kSearchFlagMask = 0x1FF;
// The options when they are not restored from the settings file.
inline constexpr uint16_t kDefaultSearchFlags = kOptConfirmReplace;

struct SearchOpts {
    char FindText[kSearchTextSize] = {};     // as typed (ANSI)
    char ReplaceText[kSearchTextSize] = {};  // as typed (ANSI)
    char FindTextOem[kSearchTextSize] =
        {};  // FindText in the DOS set, made per search with AsciiChars
    char ReplaceTextOem[kSearchTextSize] =
        {};  // ReplaceText in the DOS set, made per replace with AsciiChars
    bool FromCursor = false;
    bool Backward = false;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool AsciiChars = false;  // search in the DOS character set with its case and word tables
    bool SelectedText = false;
    bool ConfirmReplace = true;
    bool HexString = false;  // FindText is a list of hexadecimal byte values (hex mode)
    // "Re&gular expression": FindText is a regular expression and ReplaceText
    // may refer to its groups (text mode).
    bool Regex = false;
    // The text view shows UTF-8: the texts are typed and kept as UTF-8 bytes.
    // Not an option of the dialogs; the main window sets it with the view.
    bool Utf8 = false;
    // Otherwise the texts are in the set of the text view's code page view
    // (code page 1252 in DOS mode and hex mode); the main window sets it too.
    CodePageId CodePage = CodePageId::Windows1252;
    TextCharset TextsCharset() const {
        return Utf8 ? TextCharset::Utf8 : TextCharset::Of(CodePage);
    }

    // S_FL: bit i set when option i (in the order above) is on.
    uint16_t PackFlags() const;
    // Sets the nine options from bits 0..8; higher bits are ignored.
    void UnpackFlags(uint16_t word);

    // Copies text into FindText / ReplaceText, cut to 79 characters.
    void SetFindText(const char* text);
    void SetReplaceText(const char* text);

    // The mode bits of a text searcher for these options.
    uint16_t SearcherMode() const;
    // The text a text-mode search looks for: FindText, or with AsciiChars
    // FindTextOem, made from FindText now.
    const char* TextPattern();
    // The replacement of a replace: ReplaceText, or with AsciiChars
    // ReplaceTextOem, made from ReplaceText now.
    const char* ReplacePattern();
};

// What a hex-mode search looks for.
struct HexSearchPattern {
    unsigned char bytes[kSearchTextSize] = {};
    size_t length = 0;      // 0: nothing can be found
    uint16_t mode = 0;      // searcher mode bits
    bool textPane = false;  // the match is shown in the character pane (a text, not a hex string)
};

// The pattern of a hex-mode search: with HexString, FindText parsed as
// hexadecimal bytes, searched case-sensitively without DOS characters or
// whole words (an invalid string gives length 0 and is never searched as
// text); otherwise FindText, or FindTextOem with AsciiChars, with the
// options of a text search.
HexSearchPattern MakeHexSearchPattern(SearchOpts& opts);

// The stored form of S_FL (and G_FL): four upper-case hexadecimal digits.
// out must hold 5 bytes.
void FormatFlagWord(uint16_t word, char* out);
// Reads a stored flag word: the whole text must be a hexadecimal number of
// up to 32 bits, of which the word takes the low 16 ("10041" gives 0x41);
// anything else gives 0.
uint16_t ParseFlagWord(const char* text);
