// DumpLine: the 75-column text of one 16-byte line of a hex document, used
// for painting, printing and the hex-dump copy, and the geometry of its cells.
//
// Layout: columns 0-8 the address ("%08lX:"), column 9 + 3i the separator
// before byte i (a hyphen before byte 8), columns 10 + 3i and 11 + 3i the two
// hex digits of byte i, columns 57 and 58 blank, column 59 + i the character
// of byte i.
#pragma once

#include <cstdint>

inline constexpr int32_t kBytesPerLine = 16;
inline constexpr int kDumpLineLength = 75;
inline constexpr int kDumpLineBufferSize = kDumpLineLength + 1;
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

// Column of the high nibble of byte i of a line.
constexpr int HexColumnOf(int i) {
    return kDumpHexFirstColumn + kDumpCellWidth * i;
}
// Column of the character of byte i of a line.
constexpr int CharColumnOf(int i) {
    return kDumpCharFirstColumn + i;
}

// Whether a byte is shown as itself in the character area: never 0; with
// showAll every other value, else only 0x20 .. 0x7F.
bool ShowsAsItself(unsigned char byte, bool showAll);

// Writes the 75 characters and a terminating zero into out (at least
// kDumpLineBufferSize bytes) for the line starting at lineOffset. bytes holds
// the line's 16 bytes; only the first validBytes (0 .. 16) lie before the end
// of the file, the others are drawn blank.
void FormatDumpLine(char* out, int32_t lineOffset, const unsigned char* bytes, int validBytes,
                    bool showAll);

// Writes the 47-character hex part and a zero into out (at least
// kHexPartBufferSize bytes); missing bytes are blanks.
void FormatHexPart(char* out, const unsigned char* bytes, int validBytes);
