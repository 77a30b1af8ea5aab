// The 8-bit texts of the search options shown in and read from Qt widgets:
// each byte is the character of code page 1252 it stands for.
#pragma once

#include <QString>

#include <cstddef>

#include "text/ClipConvert.h"

// The text of a zero-terminated 8-bit string. Bytes that code page 1252
// leaves undefined keep their value as a code point, so they read back.
QString AnsiToQString(const char* text);
// Writes text as 8-bit characters into out (outSize bytes, terminating zero
// included), cut to outSize - 1 characters; a character code page 1252 has
// not becomes '?'. Returns the length written.
size_t QStringToAnsi(const QString& text, char* out, size_t outSize);

// The same for the texts of the search fields, which are in the charset of
// the text view: UTF-8 bytes in the UTF-8 view (cut at a whole character),
// else bytes of its code page (a character the set has not becomes '?').
QString SearchTextToQString(const char* text, TextCharset charset);
size_t QStringToSearchText(const QString& text, char* out, size_t outSize, TextCharset charset);
