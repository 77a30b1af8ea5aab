// ViewGeometry: where the text view's rows, selection highlight, caret and
// redraw areas lie in client pixels, computed without a painter.
#pragma once

#include <cstdint>
#include <vector>

#include "text/LineStore.h"
#include "text/TextRange.h"
#include "textview/TextLayout.h"
#include "textview/ViewScroller.h"

// An area in client pixels: X, Y of its top left corner, Width, Height.
struct PixelRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class ViewGeometry {
public:
    ViewGeometry(const TextLayout& layout, const ViewScroller& scroller, const LineStore* lines,
                 int lineHeight, int clientWidth, int clientHeight)
        : layout_(layout),
          scroller_(scroller),
          lines_(lines),
          lineHeight_(lineHeight),
          clientWidth_(clientWidth),
          clientHeight_(clientHeight) {}

    // Pixel x in the client area of column col of line (shifted by XPos).
    int64_t ColumnX(int32_t line, int32_t col) const;
    // Pixel y of the top of the row that shows line (may lie outside).
    int64_t RowTop(int64_t line) const;

    // The row of line l from column c on, c first reduced by 1 twice (never
    // below 0), to the right edge; empty for a negative line or column.
    PixelRect LineFromColumn(int32_t line, int32_t col) const;
    // From the top of line's row to the client bottom, full width.
    PixelRect LinesDown(int32_t line) const;
    // The rows of lines first .. last, clipped to the view, full width.
    PixelRect LineRows(int32_t first, int32_t last) const;
    // The areas inverted to highlight range: its first row from the start
    // column to the right edge (or to the end column within one line), its
    // last row from the left edge to the end column, the rows between over
    // the full width; only what is visible. Empty for an empty range.
    std::vector<PixelRect> Highlight(const TextRange& range) const;
    // The caret: width pixels wide at column col of line, one row high.
    PixelRect Caret(int32_t line, int32_t col, int width) const;
    // The rows a paint of the area from top to bottom draws, counted from YPos.
    static void RowsToPaint(int top, int bottom, int lineHeight, int64_t& firstRow,
                            int64_t& lastRow);

private:
    PixelRect ClipRect(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    int64_t TextX(int32_t line, int32_t col) const;

    const TextLayout& layout_;
    const ViewScroller& scroller_;
    const LineStore* lines_;
    int lineHeight_;
    int clientWidth_;
    int clientHeight_;
};
