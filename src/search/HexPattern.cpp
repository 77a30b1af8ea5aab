// HexPattern: the token scan of a hexadecimal search string.
#include "search/HexPattern.h"

#include <cstring>

#include "platform/NumberText.h"

namespace {

constexpr const char* kSeparators = " ,;/-|";
constexpr size_t kMaxDigits = 2;
constexpr int kNotHex = -1;
constexpr int kRadix = 16;

bool IsSeparator(char c) {
    return c != '\0' && std::strchr(kSeparators, c) != nullptr;
}

}  // namespace

size_t HexPattern::Parse(const char* text, unsigned char* out, size_t outSize) {
    if (!text || !out) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    if (*p == '\0') {
        return 0;
    }
    size_t count = 0;
    for (;;) {
        // One token: the characters up to the next separator or the end.
        size_t digits = 0;
        int value = 0;
        for (; *p != '\0' && !IsSeparator(*p); ++p) {
            const int v = HexDigit(*p);
            if (v == kNotHex || ++digits > kMaxDigits) {
                return 0;
            }
            value = value * kRadix + v;
        }
        if (digits == 0 || count == outSize) {
            return 0;
        }
        out[count++] = static_cast<unsigned char>(value);
        if (*p == '\0') {
            return count;
        }
        ++p;  // the separator; a text ending here leaves an empty token
    }
}
