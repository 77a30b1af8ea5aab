// Utf8Text: reading, measuring, moving over and changing the case of UTF-8
// text held as bytes, for the UTF-8 view of the text control and its search.
// The character data (widths, grapheme clusters, case, categories) is
// utf8proc's.
//
// A byte that does not begin a valid sequence (a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF, a cut sequence) is a
// character of its own, one byte long, so every byte belongs to exactly one
// character and nothing is lost or changed by reading. Such a byte is also a
// grapheme cluster of its own.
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

// The number of bytes before the first one above 127 (len when there is
// none): fast, for the plain text that makes most of most files.
size_t Utf8AsciiPrefix(const char* text, size_t len);

// Cells one character takes on screen: 0 for combining marks and zero-width
// characters, 2 for wide characters (East Asian wide and full-width forms,
// emoji), 1 for the others.
int Utf8CharCells(char32_t code);
// Cells of one grapheme cluster of len bytes (as CaretStepFrom delimits it):
// the widest of its characters, at least 1; a flag (two regional
// indicators) and an emoji asking for its emoji form (U+FE0F) take 2.
int Utf8ClusterCells(const char* cluster, size_t len);

// Caret positions are the boundaries of the extended grapheme clusters: a
// letter with its marks, a Hangul syllable of jamo, an emoji sequence joined
// by zero-width joiners, a flag are each one step. col is a byte offset;
// these clamp it to 0 .. len.
//
// The caret position after the one at or before col.
size_t NextCaretStop(const char* text, size_t len, size_t col);
// The caret position after stop, which must be one (a faster NextCaretStop
// for walks along a line): the end of the cluster that starts at stop.
size_t CaretStepFrom(const char* text, size_t len, size_t stop);
// The caret position before col (0 at 0).
size_t PrevCaretStop(const char* text, size_t len, size_t col);
// col when it is a caret position, else the caret position before it.
size_t CaretStopAtOrBefore(const char* text, size_t len, size_t col);
// The number of caret steps from the line's start to col (the clusters that
// start before it).
int64_t Utf8CharCount(const char* text, size_t len, size_t col);

// Letter case. The store's lines keep their byte length through a case
// conversion, so each character is mapped on its own (the simple case
// mapping) and only where its two forms have the same UTF-8 length; a letter
// whose other form is longer or shorter (sharp s and its capital, dotted
// capital I, the Kelvin sign) stays as it is.
char32_t Utf8Upper(char32_t code);
char32_t Utf8Lower(char32_t code);
// Converts n bytes in place to upper or lower case; lengths never change and
// invalid bytes stay as they are.
void Utf8CaseBuf(char* text, size_t n, bool upper);

// Case folding for search without case, by the same rule: a character folds
// to its case folding when that is one character of the same length, else
// to its lower case when that has the same length, else to itself. A match
// in folded text therefore lies at the same offsets in the text.
char32_t Utf8Fold(char32_t code);
void Utf8FoldBuf(char* text, size_t n);

// Letters, marks and digits of any script and the underscore: the
// characters of a word for whole-word search and the word at the caret.
bool Utf8WordChar(char32_t code);
