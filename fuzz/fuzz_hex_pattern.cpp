// Arbitrary hexadecimal search strings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/HexPattern.h"

// Parses the input, up to its first NUL, as a hexadecimal pattern and checks the length returned.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    unsigned char out[kHexPatternMaxBytes + 1];
    // A guard byte just past the size given to Parse; a changed value shows a write beyond it.
    out[kHexPatternMaxBytes] = 0xA5;
    const size_t n = HexPattern::Parse(text.c_str(), out, kHexPatternMaxBytes);
    if (n > kHexPatternMaxBytes || out[kHexPatternMaxBytes] != 0xA5) {
        std::abort();
    }
    return 0;
}
