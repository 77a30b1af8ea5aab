// Utf8Text: reading, measuring, moving over and changing the case of UTF-8
// text held as bytes, for the UTF-8 view of the text control and its search.
//
// A byte that does not begin a valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF, a cut sequence) is a
// character of its own, one byte long, so every byte belongs to exactly one
// character and nothing is lost or changed by reading.
#pragma once

#include <cstddef>
#include <cstdint>

// One character read from the bytes.
struct Utf8Char {
    char32_t code = 0;   // the code point; for an invalid byte the byte's value
    uint8_t length = 0;  // bytes taken, 1 to 4; 0 at or past the end
    bool valid = false;  // false for an invalid byte
};

// The character at text[pos] (len bytes in all).
Utf8Char DecodeUtf8(const char* text, size_t len, size_t pos);
// The UTF-8 bytes of code into out (at least 4 bytes); their number, 0 for a
// surrogate or a value above U+10FFFF.
size_t EncodeUtf8(char32_t code, char* out);

// Cells a character takes on screen: 0 for combining marks and zero-width
// characters (they join the character before), 2 for wide characters (East
// Asian wide and full-width forms, emoji), 1 for the others.
int Utf8CharCells(char32_t code);

// Caret positions are the starts of characters that are not zero-width
// (a combining mark moves with the character before it), the line's start
// and its end. col is a byte offset; these clamp it to 0 .. len.
//
// The caret position after the one at or before col.
size_t NextCaretStop(const char* text, size_t len, size_t col);
// The caret position after stop, which must be one (a faster NextCaretStop
// for walks along a line).
size_t CaretStepFrom(const char* text, size_t len, size_t stop);
// The caret position before col (0 at 0).
size_t PrevCaretStop(const char* text, size_t len, size_t col);
// col when it is a caret position, else the caret position before it.
size_t CaretStopAtOrBefore(const char* text, size_t len, size_t col);
// The number of caret steps from the line's start to col (the characters
// before it, a character with its marks counting once).
int64_t Utf8CharCount(const char* text, size_t len, size_t col);

// Letter case of the letters whose upper- and lower-case forms have the same
// UTF-8 length (ASCII, Latin, Greek, Cyrillic, Armenian, full-width Latin);
// every other character is its own case.
char32_t Utf8Upper(char32_t code);
char32_t Utf8Lower(char32_t code);
// Converts n bytes in place to upper or lower case; lengths never change and
// invalid bytes stay as they are.
void Utf8CaseBuf(char* text, size_t n, bool upper);
// Letters and digits of any script, the underscore and combining marks: the
// characters of a word for whole-word search.
bool Utf8WordChar(char32_t code);
