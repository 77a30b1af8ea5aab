// CaretLogic: positions of the text view and the extension of its selection,
// as plain functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/TextRange.h"

struct TextPos {
    int32_t Line = 0;
    int32_t Col = 0;
    bool operator==(const TextPos&) const = default;
    bool operator<(const TextPos& o) const {
        return Line < o.Line || (Line == o.Line && Col < o.Col);
    }
};

// The range between two positions, start first.
TextRange RangeBetween(TextPos a, TextPos b);
TextPos RangeStart(const TextRange& r);
TextPos RangeEnd(const TextRange& r);

// The selection after the caret moved from oldCaret to newCaret with Shift:
// the anchor is the end of sel at which oldCaret does not stand (for an
// empty selection at the old caret, the old caret itself); the result runs
// from the anchor to the new caret, ordered.
TextRange ExtendSelection(const TextRange& sel, TextPos oldCaret, TextPos newCaret);
