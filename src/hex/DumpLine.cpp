// DumpLine formatting without printf: it runs for every painted, printed
// and dumped line.
#include "hex/DumpLine.h"

#include <cstring>

namespace {

// Turns up to 16 bytes into fixed-width text in a buffer supplied by the caller. Both formatters
// limit the byte count, fill the line with blanks and then write only the cells of valid bytes, so
// short lines keep their columns. Nothing is allocated or kept between calls.
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kAddressDigits = 8;
constexpr int kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;
constexpr unsigned char kFirstPlain = 0x20;
constexpr unsigned char kLastPlain = 0x7F;

void PutHexByte(char* out, unsigned char byte) {
    out[0] = kHexDigits[byte >> kNibbleBits];
    out[1] = kHexDigits[byte & kNibbleMask];
}

int ClampValid(int validBytes) {
    if (validBytes < 0) {
        return 0;
    }
    return validBytes > kBytesPerLine ? kBytesPerLine : validBytes;
}

}  // namespace

bool ShowsAsItself(unsigned char byte, bool showAll) {
    if (byte == 0) {
        return false;
    }
    return showAll || (byte >= kFirstPlain && byte <= kLastPlain);
}

void FormatDumpLine(char* out, int32_t lineOffset, const unsigned char* bytes, int validBytes,
                    bool showAll) {
    validBytes = ClampValid(validBytes);
    std::memset(out, ' ', kDumpLineLength);
    out[kDumpLineLength] = '\0';
    // Unsigned, so the shifts bring in zeros; the digits are written from the right, and 0x1A0
    // becomes 000001A0.
    auto address = static_cast<uint32_t>(lineOffset);
    for (int d = kAddressDigits - 1; d >= 0; --d) {
        out[d] = kHexDigits[address & kNibbleMask];
        address >>= kNibbleBits;
    }
    out[kAddressDigits] = ':';
    for (int i = 0; i < validBytes; ++i) {
        const int column = HexColumnOf(i);
        // The hyphen replaces the blank at column 10 + 24 - 1 = 33, and only when byte 8 is valid.
        if (i == kDumpHyphenByte) {
            out[column - 1] = '-';
        }
        PutHexByte(out + column, bytes[i]);
        out[CharColumnOf(i)] = ShowsAsItself(bytes[i], showAll) ? static_cast<char>(bytes[i]) : '.';
    }
}

void FormatHexPart(char* out, const unsigned char* bytes, int validBytes) {
    validBytes = ClampValid(validBytes);
    std::memset(out, ' ', kHexPartLength);
    out[kHexPartLength] = '\0';
    for (int i = 0; i < validBytes; ++i) {
        // Byte 15 fills columns 45 and 46, the last of the 47.
        PutHexByte(out + kDumpCellWidth * i, bytes[i]);
    }
}
