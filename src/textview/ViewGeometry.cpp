// ViewGeometry: client-pixel areas of rows, highlight, caret and redraws.
#include "textview/ViewGeometry.h"

#include <algorithm>

namespace {

// Maps lines and columns to client pixels and cuts the resulting areas to the view. TextX measures
// from the start of the line, ColumnX and RowTop subtract the scroll position, and the area
// methods pass their edges to ClipRect. Coordinates stay 64-bit until they are clipped, so rows
// far outside the view do not overflow an int. The layout and scroller are held by reference and
// must outlive the object.
constexpr int32_t kRedrawColumnsBefore = 2;  // italic overhangs reach back into the cells before

}  // namespace

int64_t ViewGeometry::TextX(int32_t line, int32_t col) const {
    // A line outside the store measures 0, so its columns fall on the text's left edge.
    if (lines_ == nullptr || line < 0 || line >= lines_->Count() || col <= 0)
        return 0;
    const char* text = lines_->Get(line);
    const size_t len = lines_->LengthAt(line);
    return layout_.TextWidth(text, len, static_cast<size_t>(col));
}

int64_t ViewGeometry::ColumnX(int32_t line, int32_t col) const {
    return TextX(line, col) - scroller_.XPos() * layout_.CharWidth();
}

int64_t ViewGeometry::RowTop(int64_t line) const {
    return (line - scroller_.YPos()) * lineHeight_;
}

PixelRect ViewGeometry::ClipRect(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, clientWidth_);
    bottom = std::min<int64_t>(bottom, clientHeight_);
    if (right <= left || bottom <= top)
        return {};
    // The casts fit, because all four edges now lie between 0 and the client size.
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

PixelRect ViewGeometry::LineFromColumn(int32_t line, int32_t col) const {
    if (line < 0 || col < 0)
        return {};
    const int32_t from = std::max<int32_t>(0, col - kRedrawColumnsBefore);
    const int64_t top = RowTop(line);
    return ClipRect(ColumnX(line, from), top, clientWidth_, top + lineHeight_);
}

PixelRect ViewGeometry::LinesDown(int32_t line) const {
    return ClipRect(0, RowTop(std::max<int32_t>(line, 0)), clientWidth_, clientHeight_);
}

PixelRect ViewGeometry::LineRows(int32_t first, int32_t last) const {
    if (last < first)
        return {};
    return ClipRect(0, RowTop(first), clientWidth_, RowTop(last) + lineHeight_);
}

std::vector<PixelRect> ViewGeometry::Highlight(const TextRange& range) const {
    std::vector<PixelRect> areas;
    if (range.Empty())
        return areas;
    const int64_t firstVisible = scroller_.YPos();
    // YPage leaves out the last row: 100 pixels of 16-pixel rows give a page of 5, yet rows 0 to 6
    // show, the last one partly.
    const int64_t lastVisible = scroller_.YPos() + scroller_.YPage() + 1;
    const int64_t l1 = range.FromLine;
    const int64_t l2 = range.ToLine;
    if (l1 > lastVisible || l2 < firstVisible)
        return areas;
    auto add = [&areas](const PixelRect& r) {
        if (!r.Empty())
            areas.push_back(r);
    };
    if (l1 >= firstVisible) {
        const int64_t top = RowTop(l1);
        const int64_t right = l2 == l1 ? ColumnX(range.ToLine, range.ToCol) : clientWidth_;
        add(ClipRect(ColumnX(range.FromLine, range.FromCol), top, right, top + lineHeight_));
        if (l2 == l1)
            return areas;
    }
    if (l2 <= lastVisible && l2 != l1) {
        const int64_t top = RowTop(l2);
        add(ClipRect(0, top, ColumnX(range.ToLine, range.ToCol), top + lineHeight_));
    }
    const int64_t midFirst = std::max(l1 + 1, firstVisible);
    const int64_t midLast = std::min(l2 - 1, lastVisible);
    if (midFirst <= midLast)
        add(ClipRect(0, RowTop(midFirst), clientWidth_, RowTop(midLast) + lineHeight_));
    return areas;
}

PixelRect ViewGeometry::Caret(int32_t line, int32_t col, int width) const {
    const int64_t top = RowTop(line);
    const int64_t left = ColumnX(line, col);
    return ClipRect(left, top, left + width, top + lineHeight_);
}

void ViewGeometry::RowsToPaint(int top, int bottom, int lineHeight, int64_t& firstRow,
                               int64_t& lastRow) {
    if (lineHeight <= 0) {
        // A last row before the first makes the range empty and avoids the division by zero below.
        firstRow = 0;
        lastRow = -1;
        return;
    }
    firstRow = std::max(top, 0) / lineHeight;
    // Rounds up and adds a row: an area from 20 to 40 with 15-pixel rows gives rows 1 to 4.
    lastRow = (static_cast<int64_t>(bottom) + lineHeight - 1) / lineHeight + 1;
}
