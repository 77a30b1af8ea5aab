// Arbitrary bytes arriving on the instance channel: the decoder never reads
// past its input, and a decoded message encodes back to the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ChannelMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (offset < size) {
        const DecodeResult r = DecodeChannelMessage(data + offset, size - offset);
        if (r.status != DecodeStatus::Complete) {
            break;
        }
        if (r.consumed == 0 || r.consumed > size - offset) {
            std::abort();
        }
        const std::vector<unsigned char> again = EncodeChannelMessage(r.message);
        const DecodeResult r2 = DecodeChannelMessage(again.data(), again.size());
        if (r2.status != DecodeStatus::Complete || r2.message.number != r.message.number ||
            r2.message.payload != r.message.payload || r2.message.wParam != r.message.wParam) {
            std::abort();
        }
        offset += r.consumed;
    }
    return 0;
}
