// ClipConvert: the clipboard text other programs exchange (UTF-8, LF line
// ends) made from a view's bytes, and read back into a view's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/CodePage.h"

// How a view's bytes stand for characters: as UTF-8, or each byte for one
// character of a set of CodePage.h.
struct TextCharset {
    bool utf8 = false;
    CodePageId page = CodePageId::Windows1252;  // when not utf8

    static const TextCharset Ansi;  // code page 1252, the code page view
    static const TextCharset Dos;   // code page 437, DOS mode
    static const TextCharset Utf8;
    static constexpr TextCharset Of(CodePageId id) { return TextCharset{false, id}; }
    bool operator==(const TextCharset&) const = default;
};
inline constexpr TextCharset TextCharset::Ansi{false, CodePageId::Windows1252};
inline constexpr TextCharset TextCharset::Dos{false, CodePageId::Ibm437};
inline constexpr TextCharset TextCharset::Utf8{true, CodePageId::Windows1252};

// The bytes of a copy (lines joined with CR LF) as UTF-8 text with LF line
// ends: a CR LF or a lone CR becomes LF, and each byte of a code page view
// becomes its character (code page 1252's five undefined bytes as the C1
// controls of the same value, another set's undefined bytes as U+FFFD).
// The UTF-8 view's bytes go as they are.
std::string ClipBytesToUtf8(std::string_view bytes, TextCharset charset);

// UTF-8 text from another program as the bytes of a view, line ends kept
// (the line splitter takes CR LF, LF and CR alike). Into a code page view
// every character is converted; nullopt when one of them has no byte there
// or the text is not valid UTF-8, so nothing of it is pasted.
std::optional<std::string> Utf8ToClipBytes(std::string_view text, TextCharset charset);

// The byte of a code page view's set that stands for a character; none when
// the set has no such character.
std::optional<unsigned char> CharsetByte(char32_t code, TextCharset charset);

// UTF-8 bytes as the bytes of a code page view's set, for the conversion
// between the DOS set and a view: a character the set has not, or an
// invalid byte, becomes '?'. Line ends and ASCII stay as they are.
std::string Utf8ToCharsetBytes(std::string_view text, TextCharset charset);
// The same into code page 437.
std::string Utf8ToDosBytes(std::string_view text);
