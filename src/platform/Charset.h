// The two 8-bit character sets of the editor: code page 437 (DOS, "OEM") and
// Windows code page 1252 ("ANSI"), their conversions and letter cases.
#pragma once

#include <cstddef>
#include <cstdint>

// One character from the DOS to the Windows set: the character with the same
// Unicode code point, else a best fit (the letter without its accent), else '?'.
unsigned char OemToAnsi(unsigned char ch);
// One character from the Windows to the DOS set, by the same rule.
unsigned char AnsiToOem(unsigned char ch);
// Letter case by the letter pairs of code page 1252.
unsigned char AnsiUpper(unsigned char ch);
unsigned char AnsiLower(unsigned char ch);
// The letters beyond a-z whose case DOS mode changes: the umlauts of code
// page 437 (lower 129/132/148, upper 154/142/153). The searchers fold by the
// same pairs.
struct DosLetterPair {
    unsigned char upper;
    unsigned char lower;
};
inline constexpr DosLetterPair kDosLetterPairs[] = {{154, 129}, {142, 132}, {153, 148}};

// Letter case in DOS mode: a-z and kDosLetterPairs only.
unsigned char DosUpper(unsigned char ch);
unsigned char DosLower(unsigned char ch);

// In-place conversion of n bytes.
void OemToAnsiBuf(char* text, size_t n);
void AnsiToOemBuf(char* text, size_t n);
void AnsiUpperBuf(char* text, size_t n);
void AnsiLowerBuf(char* text, size_t n);
void DosUpperBuf(char* text, size_t n);
void DosLowerBuf(char* text, size_t n);

// The Unicode code point a byte stands for, for display. Bytes that the code
// page leaves undefined and control characters map to a visible placeholder
// (the control pictures U+2400.. for 0..31 and 127, U+FFFD otherwise), so
// every byte has a cell of its own.
char32_t Cp1252ToUnicode(unsigned char ch);
char32_t Cp437ToUnicode(unsigned char ch);
// Same, but with the true mapping: nothing replaced (0..31 map to themselves
// in code page 1252; undefined bytes of 1252 yield 0).
char32_t Cp1252CodePoint(unsigned char ch);
char32_t Cp437CodePoint(unsigned char ch);
