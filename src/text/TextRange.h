// A span of text between two (line, column) positions, end exclusive.
#pragma once

#include <cstdint>

struct TextRange {
    int32_t FromLine = 0;
    int32_t ToLine = 0;
    int32_t FromCol = 0;  // columns hold 0 .. 32,000; kept 32-bit so -1 marks "unset"
    int32_t ToCol = 0;

    bool Empty() const { return FromLine == ToLine && FromCol == ToCol; }
    bool operator==(const TextRange&) const = default;

    static constexpr TextRange Unset() { return {-1, -1, -1, -1}; }
};
