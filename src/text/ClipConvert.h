// ClipConvert: the clipboard text other programs exchange (UTF-8, LF line
// ends) made from a view's bytes, and read back into a view's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a view's bytes stand for characters.
enum class TextCharset { Ansi, Dos, Utf8 };

// The bytes of a copy (lines joined with CR LF) as UTF-8 text with LF line
// ends: a CR LF or a lone CR becomes LF, and each byte of a code page view
// becomes its character (Ansi: code page 1252, Dos: code page 437). The
// UTF-8 view's bytes go as they are.
std::string ClipBytesToUtf8(std::string_view bytes, TextCharset charset);

// UTF-8 text from another program as the bytes of a view, line ends kept
// (the line splitter takes CR LF, LF and CR alike). Into a code page view
// every character is converted; nullopt when one of them has no byte there
// or the text is not valid UTF-8, so nothing of it is pasted.
std::optional<std::string> Utf8ToClipBytes(std::string_view text, TextCharset charset);

// UTF-8 bytes as code page 437, for the conversion of the UTF-8 view to the
// DOS set: a character the code page has not, or an invalid byte, becomes
// '?'. Line ends and ASCII stay as they are.
std::string Utf8ToDosBytes(std::string_view text);
