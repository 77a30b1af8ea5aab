// Documents for the editing tests: a store made from strings, and the
// strings of a store (failing the test when an empty line is stored as ""
// instead of as no line).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/LineStore.h"
#include "text/TextRange.h"

namespace {

using Lines = std::vector<std::string>;

// capacity 0: room for the lines and one more; growth 4.
inline std::unique_ptr<LineStore> Make(const Lines& lines, int32_t capacity = 0) {
    auto store =
        LineStore::Create(capacity > 0 ? capacity : static_cast<int32_t>(lines.size()) + 1, 4);
    for (const std::string& s : lines) {
        Line line = nullptr;
        EXPECT_TRUE(MakeLine(s.data(), s.size(), &line));
        store->Append(line);
    }
    return store;
}

inline Lines Text(const LineStore& store) {
    Lines out;
    for (int32_t i = 0; i < store.Count(); ++i) {
        const char* s = store.Get(i);
        EXPECT_TRUE(s == nullptr || s[0] != '\0') << "line " << i << " is an empty string";
        out.emplace_back(s ? s : "");
    }
    return out;
}

// A small generator of the random edits, the same sequence everywhere.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int32_t Below(int32_t n) {
        return n <= 0 ? 0 : static_cast<int32_t>(Next() % static_cast<uint32_t>(n));
    }
};

// The range from one corner to the other.
inline TextRange Range(int32_t fromLine, int32_t fromCol, int32_t toLine, int32_t toCol) {
    return TextRange{fromLine, toLine, fromCol, toCol};
}

}  // namespace
