// The two 8-bit character sets of the editor: code page 437 (DOS, "OEM") and
// Windows code page 1252 ("ANSI"), their conversions and letter cases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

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

// The byte of code page 1252 that stands for a character, the inverse of
// Cp1252CodePoint; none when the code page has no such character. The five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) come
// back from the C1 control of the same value (U+0081 ...), since that is how
// they read as text where bytes pass through Latin-1; the other C1 controls
// stand for nothing, their bytes being other characters here.
std::optional<unsigned char> UnicodeToCp1252(char32_t code);
