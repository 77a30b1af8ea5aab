// DumpLine formatting without printf: it runs for every painted, printed
// and dumped line.
#include "hex/DumpLine.h"

#include <cstring>

namespace {

// Builds the text of hex dump lines in a caller's buffer with a digit table and shifts. The line
// formatter blanks the line first, then places address, hex pairs and characters, the last two
// moved right by the same shift when the address is wider than 8 digits. Digit and byte counts are
// clamped first, which keeps the writes inside the buffer sizes the header asks for.
constexpr char kHexDigits[] = "0123456789ABCDEF";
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

int ClampDigits(int digits) {
    if (digits < kMinAddressDigits) {
        return kMinAddressDigits;
    }
    return digits > kMaxAddressDigits ? kMaxAddressDigits : digits;
}

}  // namespace

int AddressDigitsFor(int64_t size) {
    // An empty document counts as last address 0. A size of 4 GiB ends at FFFFFFFF, 8 digits; one
    // byte more needs 9.
    auto last = static_cast<uint64_t>(size > 1 ? size - 1 : 0);
    int digits = 0;
    do {
        ++digits;
        last >>= kNibbleBits;
    } while (last != 0);
    return ClampDigits(digits);
}

bool DumpColumns::Fits(int64_t lineOffset) const {
    if (lineOffset < 0) {
        return false;
    }
    // At 16 digits the shift would be 64, undefined for a 64-bit value, so that width is answered
    // first.
    return digits >= kMaxAddressDigits ||
           (static_cast<uint64_t>(lineOffset) >> (kNibbleBits * digits)) == 0;
}

bool ShowsAsItself(unsigned char byte, bool showAll) {
    if (byte == 0) {
        return false;
    }
    return showAll || (byte >= kFirstPlain && byte <= kLastPlain);
}

void FormatDumpLine(char* out, int64_t lineOffset, const unsigned char* bytes, int validBytes,
                    bool showAll, int digits) {
    validBytes = ClampValid(validBytes);
    const DumpColumns columns{ClampDigits(digits)};
    const int shift = columns.Shift();
    std::memset(out, ' ', static_cast<size_t>(columns.LineLength()));
    out[columns.LineLength()] = '\0';
    auto address = static_cast<uint64_t>(lineOffset);
    for (int d = columns.digits - 1; d >= 0; --d) {
        out[d] = kHexDigits[address & kNibbleMask];
        address >>= kNibbleBits;
    }
    out[columns.digits] = ':';
    for (int i = 0; i < validBytes; ++i) {
        const int column = HexColumnOf(i) + shift;
        // The hyphen goes to column 33 of the 8-digit layout; a line of 8 valid bytes or fewer
        // gets none.
        if (i == kDumpHyphenByte) {
            out[column - 1] = '-';
        }
        PutHexByte(out + column, bytes[i]);
        out[CharColumnOf(i) + shift] =
            ShowsAsItself(bytes[i], showAll) ? static_cast<char>(bytes[i]) : '.';
    }
}

void FormatHexPart(char* out, const unsigned char* bytes, int validBytes) {
    validBytes = ClampValid(validBytes);
    std::memset(out, ' ', kHexPartLength);
    out[kHexPartLength] = '\0';
    for (int i = 0; i < validBytes; ++i) {
        // Byte 15 starts at 45, so its second digit is the last of the 47 characters.
        PutHexByte(out + kDumpCellWidth * i, bytes[i]);
    }
}
