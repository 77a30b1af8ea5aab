// DumpLine: the text of one 16-byte line of a hex document, used for
// painting, printing and the hex-dump copy, and the geometry of its cells.
//
// Layout with 8-digit addresses (75 columns): columns 0-8 the address
// ("%08lX:"), column 9 + 3i the separator before byte i (a hyphen before
// byte 8), columns 10 + 3i and 11 + 3i the two hex digits of byte i, columns
// 57 and 58 blank, column 59 + i the character of byte i.
//
// A document whose last address needs more than 8 hex digits gets a wider
// address field; everything after it moves right by the extra digits. The
// cursor and the selection keep the columns of the 8-digit layout (see
// DumpColumns), so only drawing and hit testing see the wider line.
#pragma once

#include <cstdint>

inline constexpr int32_t kBytesPerLine = 16;
inline constexpr int kDumpLineLength = 75;
inline constexpr int kDumpAddressLength = 9;
inline constexpr int kDumpHexFirstColumn = 10;
inline constexpr int kDumpHexLastColumn = 56;
inline constexpr int kDumpHexEndColumn = 57;  // first column after the hex area
inline constexpr int kDumpCellWidth = 3;      // separator and two digits
inline constexpr int kDumpHyphenByte = 8;
inline constexpr int kDumpCharFirstColumn = 59;
inline constexpr int kDumpCharLastColumn = 74;
inline constexpr int kDumpCharEndColumn = 75;  // first column after the character area
// The hex part of a line: columns 10 .. 56 with the hyphen as a space.
inline constexpr int kHexPartLength = kDumpHexLastColumn - kDumpHexFirstColumn + 1;
inline constexpr int kHexPartBufferSize = kHexPartLength + 1;

// Addresses have at least 8 digits, at most the 16 of a 64-bit offset.
inline constexpr int kMinAddressDigits = 8;
inline constexpr int kMaxAddressDigits = 16;
inline constexpr int kDumpLineMaxLength = kDumpLineLength + kMaxAddressDigits - kMinAddressDigits;
// Holds a line of any address width and its terminating zero.
inline constexpr int kDumpLineBufferSize = kDumpLineMaxLength + 1;

// Column of the high nibble of byte i of a line.
constexpr int HexColumnOf(int i) {
    return kDumpHexFirstColumn + kDumpCellWidth * i;
}
// Column of the character of byte i of a line.
constexpr int CharColumnOf(int i) {
    return kDumpCharFirstColumn + i;
}

// The address digits of a document of size bytes: as many as its last
// address needs, at least 8 (so every file of up to 4 GiB keeps 8).
int AddressDigitsFor(int64_t size);

// Where the columns of the 8-digit layout stand in a line whose address has
// digits digits: the address field is digits + 1 columns wide, and every
// column behind it moves right by Shift().
struct DumpColumns {
    int digits = kMinAddressDigits;

    int Shift() const { return digits - kMinAddressDigits; }
    int AddressLength() const { return digits + 1; }
    int LineLength() const { return kDumpLineLength + Shift(); }
    // The drawn column of a column of the 8-digit layout; the address
    // columns (0 .. 8) stay where they are.
    int64_t Drawn(int64_t column) const {
        return column < kDumpAddressLength ? column : column + Shift();
    }
    // The column of the 8-digit layout under a drawn column; a column of the
    // address field gives one below 9.
    int64_t Logical(int64_t drawn) const {
        const int64_t column = drawn - Shift();
        return column < 0 ? 0 : column;
    }
    // Whether a line offset can be written in the address field.
    bool Fits(int64_t lineOffset) const;
};

// Whether a byte is shown as itself in the character area: never 0; with
// showAll every other value, else only 0x20 .. 0x7F.
bool ShowsAsItself(unsigned char byte, bool showAll);

// Writes the line (kDumpLineLength + digits - 8 characters) and a
// terminating zero into out (at least kDumpLineBufferSize bytes) for the
// line starting at lineOffset, its address in digits hexadecimal digits (8
// .. 16). bytes holds the line's 16 bytes; only the first validBytes (0 ..
// 16) lie before the end of the file, the others are drawn blank.
void FormatDumpLine(char* out, int64_t lineOffset, const unsigned char* bytes, int validBytes,
                    bool showAll, int digits = kMinAddressDigits);

// Writes the 47-character hex part and a zero into out (at least
// kHexPartBufferSize bytes); missing bytes are blanks.
void FormatHexPart(char* out, const unsigned char* bytes, int validBytes);
