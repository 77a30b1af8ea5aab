// Strict whole-number parsing.
#include "platform/NumberText.h"

#include <limits>

namespace {

// Reads the sign, then an optional '$' that picks base 16, then gathers the digits in 64 bits,
// testing the limit after each one; the sign is applied last.
constexpr uint64_t kDecimalBase = 10;
constexpr uint64_t kHexBase = 16;
constexpr uint64_t kHexLimit = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kPositiveLimit = std::numeric_limits<int32_t>::max();
// One more than the positive limit, so that -2147483648 can be read.
constexpr uint64_t kNegativeLimit = kPositiveLimit + 1;
constexpr int kHexLetterValue = 10;

int DigitValue(char ch, uint64_t base) {
    if (base == kHexBase) {
        return HexDigit(ch);
    }
    return ch >= '0' && ch <= '9' ? ch - '0' : -1;
}

}  // namespace

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + kHexLetterValue;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + kHexLetterValue;
    }
    return -1;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t base = kDecimalBase;
    if (!text.empty() && text.front() == '$') {
        base = kHexBase;
        text.remove_prefix(1);
    }
    // Also catches a lone sign or '$', which leaves no digits.
    if (text.empty()) {
        return std::nullopt;
    }
    // The sign does not change the hexadecimal limit: "-$FFFFFFFF" passes and wraps to 1.
    const uint64_t limit =
        base == kHexBase ? kHexLimit : (negative ? kNegativeLimit : kPositiveLimit);
    uint64_t value = 0;
    for (const char ch : text) {
        const int digit = DigitValue(ch, base);
        if (digit < 0) {
            return std::nullopt;
        }
        // value is at most 4294967295 before this step, so 16 times it plus 15 fits easily in 64
        // bits, however long the text is.
        value = value * base + static_cast<uint64_t>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    // Two's complement wrap, done in unsigned arithmetic so it is defined.
    const uint32_t bits = static_cast<uint32_t>(negative ? (~value + 1) : value);
    return static_cast<int32_t>(bits);
}
