// Caret stops of UTF-8 lines: the steps forward and the steps back meet the
// same grapheme cluster boundaries, and every offset falls back to the last
// of them at or before it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<size_t> forward = {0};
    for (size_t col = 0; col < size;) {
        const size_t next = NextCaretStop(text, size, col);
        if (next <= col || next > size) {
            std::abort();
        }
        if (Utf8ClusterCells(text + col, next - col) < 1) {
            std::abort();
        }
        forward.push_back(col = next);
    }
    size_t k = forward.size() - 1;
    for (size_t col = size; col > 0; --k) {
        col = PrevCaretStop(text, size, col);
        if (k == 0 || col != forward[k - 1]) {
            std::abort();
        }
    }
    size_t stop = 0;
    for (size_t col = 0, i = 0; col <= size; ++col) {
        if (i < forward.size() && forward[i] == col) {
            stop = col;
            ++i;
        }
        if (CaretStopAtOrBefore(text, size, col) != stop) {
            std::abort();
        }
    }
    return 0;
}
