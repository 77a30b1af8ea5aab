// UTF-16 files: whatever decodes comes back byte for byte when encoded, and
// decoding in pieces gives what decoding at once gives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/Utf16Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Utf16Order order = Utf16Order::Le;
    const auto text = DecodeUtf16File(bytes, &order);
    if (!text) {
        return 0;
    }
    if (EncodeUtf16File(*text, order) != std::string(bytes)) {
        std::abort();
    }
    // Pieces of a length the first byte chooses.
    const size_t piece = size > 0 ? data[0] % 7 + 1 : 1;
    Utf16Decoder decoder(order);
    std::string pieces;
    for (size_t at = kUtf16MarkBytes; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        if (!decoder.Feed(bytes.data() + at, n, pieces)) {
            std::abort();
        }
    }
    if (!decoder.Finish() || pieces != *text) {
        std::abort();
    }
    return 0;
}
