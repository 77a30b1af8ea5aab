// The 8-bit texts of the search options shown in and read from Qt widgets:
// each byte is the character of code page 1252 it stands for.
#pragma once

#include <QString>

#include <cstddef>

// The text of a zero-terminated 8-bit string. Bytes that code page 1252
// leaves undefined keep their value as a code point, so they read back.
QString AnsiToQString(const char* text);
// Writes text as 8-bit characters into out (outSize bytes, terminating zero
// included), cut to outSize - 1 characters; a character code page 1252 has
// not becomes '?'. Returns the length written.
size_t QStringToAnsi(const QString& text, char* out, size_t outSize);

// The same for the texts of the search fields, which are UTF-8 bytes when
// utf8 (the text view's UTF-8 view; cut at a whole character) and code page
// 1252 otherwise.
QString SearchTextToQString(const char* text, bool utf8);
size_t QStringToSearchText(const QString& text, char* out, size_t outSize, bool utf8);
