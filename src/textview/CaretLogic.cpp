// CaretLogic: positions and selection extension.
#include "textview/CaretLogic.h"

#include <algorithm>

// Orders caret positions into ranges and extends a selection by keeping its far end fixed.
TextRange RangeBetween(TextPos a, TextPos b) {
    if (b < a)
        std::swap(a, b);
    return TextRange{a.Line, b.Line, a.Col, b.Col};
}

TextPos RangeStart(const TextRange& r) {
    return {r.FromLine, r.FromCol};
}
TextPos RangeEnd(const TextRange& r) {
    return {r.ToLine, r.ToCol};
}

TextRange ExtendSelection(const TextRange& sel, TextPos oldCaret, TextPos newCaret) {
    // Selection 3..8 with the caret at 8 moving to 1 keeps 3, giving 1..3.
    const TextPos anchor = RangeStart(sel) == oldCaret ? RangeEnd(sel) : RangeStart(sel);
    return RangeBetween(anchor, newCaret);
}
