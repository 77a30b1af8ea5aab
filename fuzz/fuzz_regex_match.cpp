// A fuzzed pattern matched on fuzzed lines: the store's line searcher must
// give, match by match, what the same pattern gives on each line alone, and
// the raw-byte scanner must stay inside its buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "search/BufferSearcher.h"
#include "search/RegexByteScanner.h"
#include "search/RegexLineSearcher.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

// Input: a flag byte, the pattern up to the first NUL, then the text.
struct Input {
    uint16_t mode = 0;
    std::string pattern;
    std::string text;
};

Input Split(const uint8_t* data, size_t size) {
    Input in;
    const uint8_t flags = data[0];
    in.mode = static_cast<uint16_t>(
        ((flags & 1) ? kSearchUtf8 : 0) | ((flags & 2) ? kSearchDosChars : 0) |
        ((flags & 4) ? kSearchCaseSensitive : 0) | ((flags & 8) ? kSearchWholeWords : 0) |
        ((flags & 16) ? kSearchBackward : 0));
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    const void* nul = std::memchr(rest, '\0', n);
    const size_t patLen = nul ? static_cast<size_t>(static_cast<const char*>(nul) - rest) : n;
    in.pattern.assign(rest, patLen);
    if (patLen < n) {
        in.text.assign(rest + patLen + 1, n - patLen - 1);
    }
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const Input in = Split(data, size);
    // The text as a loaded document: its lines live in one block.
    std::string text = in.text;
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    auto store = LineStore::Create(16, 16);
    SplitState state;
    if (!store || AppendTextAsBlock(text.data(), text.size(), *store, state) != kSplitOk) {
        return 0;
    }
    RegexLineSearcher searcher(store.get(), in.pattern.data(), in.pattern.size(), -1, -1, in.mode);
    if (searcher.Status() != kSearchUsable) {
        return 0;
    }
    const bool backward = (in.mode & kSearchBackward) != 0;
    RegexMatcher alone(searcher.Pattern());
    const int32_t count = store->Count();
    int32_t line = backward ? count - 1 : 0;
    int32_t col = backward ? static_cast<int32_t>(store->LengthAt(count - 1)) : 0;
    bool refuse = false;
    LineMatch m;
    int steps = 0;
    while (searcher.Find(line, col, refuse, m) && ++steps < 10000) {
        const char* t = store->Get(m.line);
        const size_t len = store->LengthAt(m.line);
        if (m.col < 0 || m.length < 0 || static_cast<size_t>(m.col + m.length) > len) {
            std::abort();
        }
        // The same match on the line alone, bounded by its own end: a search
        // that passed over an empty match at its start does so again.
        const size_t from = static_cast<size_t>(m.col);
        const size_t to = from + static_cast<size_t>(m.length);
        const bool again = !backward && refuse && m.line == line && m.col == col;
        const RegexResult r =
            alone.Find(t, len, from, backward ? to : len, again ? kRegexNotEmptyAtStart : 0);
        if (r != RegexResult::Match || alone.MatchStart() != from || alone.MatchEnd() != to) {
            std::abort();
        }
        line = m.line;
        col = backward ? m.col : m.col + m.length;
        refuse = m.length == 0;
    }

    const RegexPattern raw(in.pattern.data(), in.pattern.size(),
                           RegexOptionsOfMode(in.mode, RegexSubject::Bytes));
    RegexByteScanner scanner(raw);
    if (!scanner.Usable()) {
        return 0;
    }
    size_t from = 0;
    size_t start = 0;
    size_t length = 0;
    refuse = false;
    steps = 0;
    while (scanner.Next(in.text.data(), in.text.size(), from, refuse, start, length) ==
               RegexResult::Match &&
           ++steps < 10000) {
        if (start < from || start + length > in.text.size()) {
            std::abort();
        }
        from = start + length;
        refuse = length == 0;
    }
    return 0;
}
