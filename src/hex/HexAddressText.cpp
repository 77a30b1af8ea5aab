// Hexadecimal address text.
#include "hex/HexAddressText.h"

#include "platform/NumberText.h"

namespace {

// Turns typed hexadecimal digits into a file offset, four bits per digit, and gives up at the
// first character that is no digit.
constexpr size_t kMostDigits = 16;
constexpr int kNibbleBits = 4;

}  // namespace

std::optional<int64_t> ParseHexAddress(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits || text.size() > kMostDigits) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << kNibbleBits) | static_cast<uint64_t>(digit);
    }
    // Sixteen digits just fill value, so 8000000000000000 arrives intact and is refused here.
    if (value > static_cast<uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}
