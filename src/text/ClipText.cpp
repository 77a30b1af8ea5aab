// ClipText: joining a range of lines with CR LF, and splitting a clipboard
// text into lines in the same chunks as the clipboard reader always used.
#include "text/ClipText.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/Memory.h"
#include "text/TextFile.h"

namespace {

constexpr int64_t kClipMemoryReserve = 200000;  // kept free beyond the text's size
constexpr size_t kBytesPerLineGuess = 20;       // the store starts with size / 20 + 20 slots
constexpr int32_t kExtraSlots = 20;
constexpr int32_t kClipGrowBy = 20;
constexpr char kCrLf[] = {'\r', '\n'};
constexpr size_t kCountBlock = 64;  // bytes counted per step of the line end count

int32_t ClampCol(int32_t col, size_t len) {
    if (col < 0) {
        return 0;
    }
    return static_cast<size_t>(col) > len ? static_cast<int32_t>(len) : col;
}

// The line ends in text: CR LF, a lone CR and a lone LF count one each.
int64_t CountLineEnds(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int64_t ends = 0;
    size_t i = 0;
    // Whole blocks with a byte after them go without branches, so that the
    // compiler counts many bytes at a time: every LF, and every CR that no
    // LF follows. A paste of a large text reads all of it here first.
    for (; i + kCountBlock < length; i += kCountBlock) {
        unsigned inBlock = 0;
        for (size_t k = 0; k < kCountBlock; ++k) {
            const unsigned char c = bytes[i + k];
            inBlock += static_cast<unsigned>(c == '\n') |
                       (static_cast<unsigned>(c == '\r') &
                        static_cast<unsigned>(bytes[i + k + 1] != '\n'));
        }
        ends += inBlock;
    }
    for (; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 == length || bytes[i + 1] != '\n'))) {
            ++ends;
        }
    }
    return ends;
}

}  // namespace

bool ClipTextFromStore(const LineStore* store, const TextRange* range, std::string& out) {
    out.clear();
    if (!store || store->Count() == 0) {
        return false;
    }
    const int32_t last = store->Count() - 1;
    TextRange r{0, last, 0, static_cast<int32_t>(store->LengthAt(last))};
    if (range) {
        r = *range;
        // A stale range must not read beyond the store or a line.
        r.FromLine = r.FromLine < 0 ? 0 : (r.FromLine > last ? last : r.FromLine);
        r.ToLine = r.ToLine < 0 ? 0 : (r.ToLine > last ? last : r.ToLine);
        r.FromCol = ClampCol(r.FromCol, store->LengthAt(r.FromLine));
        r.ToCol = ClampCol(r.ToCol, store->LengthAt(r.ToLine));
    }
    if (r.Empty() || r.FromLine > r.ToLine || (r.FromLine == r.ToLine && r.FromCol > r.ToCol)) {
        return false;
    }
    size_t size = 0;
    for (int32_t i = r.FromLine; i <= r.ToLine; ++i) {
        size += store->LengthAt(i) + sizeof kCrLf;
    }
    // Lines that stay in their file may add up to more than the memory holds.
    if (store->HasFileLines() && static_cast<int64_t>(size) + kClipMemoryReserve >= FreeMemory()) {
        return false;
    }
    try {
        out.reserve(size);
        for (int32_t i = r.FromLine; i <= r.ToLine; ++i) {
            const char* line = store->Get(i);
            const size_t len = line ? std::strlen(line) : 0;
            const size_t from = i == r.FromLine ? static_cast<size_t>(r.FromCol) : 0;
            if (i == r.ToLine) {
                const size_t to = static_cast<size_t>(r.ToCol);
                if (to > from) {
                    out.append(line + from, to - from);
                }
            } else {
                if (len > from) {
                    out.append(line + from, len - from);
                }
                out.append(kCrLf, sizeof kCrLf);
            }
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    return true;
}

std::unique_ptr<LineStore> StoreFromClipText(const char* data, size_t size) {
    if (!data || size == 0) {
        return nullptr;
    }
    if (size >= static_cast<uint64_t>(INT64_MAX - kClipMemoryReserve)) {
        return nullptr;
    }
    const void* nul = std::memchr(data, '\0', size);
    const size_t textLength =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
    // Each line end starts another line, which costs its slot on top of its
    // text: a text of short lines needs many times its size.
    const int64_t need =
        static_cast<int64_t>(size) + CountLineEnds(data, textLength) * kBlockLineOverheadBytes;
    if (need >= INT64_MAX - kClipMemoryReserve || need + kClipMemoryReserve >= FreeMemory()) {
        return nullptr;
    }
    const size_t slots = size / kBytesPerLineGuess + kExtraSlots;
    const int32_t capacity =
        slots > static_cast<size_t>(MaxLines) ? MaxLines : static_cast<int32_t>(slots);
    std::unique_ptr<LineStore> store = LineStore::Create(capacity, kClipGrowBy);
    if (!store) {
        return nullptr;
    }
    // The whole text is in memory and holds no NUL, so one pass gives the
    // lines the clipboard reader's chunks of 65,534 bytes always gave; the
    // lines keep to one block, as those of a loaded file do.
    SplitState state;
    if (AppendTextAsBlock(data, textLength, *store, state) != kSplitOk) {
        return nullptr;
    }
    return store;
}
