// Clipboard text to a store and back: every line end becomes CR LF and no
// other byte changes; the text ends at its first NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/ClipText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    auto store = StoreFromClipText(text, size);
    if (!store) {
        return 0;
    }
    const size_t length = strnlen(text, size);
    std::string expected;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            expected += "\r\n";
            if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            expected += text[i];
        }
    }
    std::string back;
    ClipTextFromStore(store.get(), nullptr, back);
    if (back != expected) {
        std::abort();
    }
    return 0;
}
