// HexLayout: cursor normalising, selection steps and scroll scaling.
#include "hex/HexLayout.h"

namespace {

// Scroll positions times the bar's range need more than 64 bits.
__extension__ typedef __int128 WideProduct;

int32_t PaneStep(bool charPane) {
    return charPane ? 1 : kDumpCellWidth;
}
bool IsSeparator(bool charPane, int32_t column) {
    return !charPane && column % kDumpCellWidth == 0;
}

}  // namespace

// In the hex pane both digits of a byte divide down to the same index: columns first + 3 and first
// + 4 both give 1.
int32_t HexCursor::ByteIndex() const {
    if (CharPane) {
        return Column - kDumpCharFirstColumn;
    }
    return (Column - kDumpHexFirstColumn) / kDumpCellWidth;
}

int32_t PaneFirstColumn(bool charPane) {
    return charPane ? kDumpCharFirstColumn : kDumpHexFirstColumn;
}

int32_t PaneColumnOf(bool charPane, int32_t byteIndex) {
    return charPane ? CharColumnOf(byteIndex) : HexColumnOf(byteIndex);
}

int64_t HexLineCount(int64_t size) {
    return size <= 0 ? 0 : (size + kBytesPerLine - 1) / kBytesPerLine;
}

void StepCursor(HexCursor& cursor, int32_t dx, int64_t dy) {
    cursor.Column += dx;
    if (IsSeparator(cursor.CharPane, cursor.Column)) {
        // The skip goes on in the direction of the move, so a step left from a high digit lands on
        // the low digit of the byte before.
        cursor.Column += dx <= 0 ? -1 : 1;
    }
    cursor.Line += dy;
}

void PlaceCursor(HexCursor& cursor, int32_t column, int64_t line) {
    cursor.Column = IsSeparator(cursor.CharPane, column) ? column + 1 : column;
    cursor.Line = line;
}

// The order matters: the line is clamped first, since the end-of-file test applies to the last
// line, and columns are wrapped after that test has moved them.
void NormaliseCursor(HexCursor& cursor, int64_t size, bool extend) {
    const int64_t lineCount = HexLineCount(size);
    // An empty file keeps the cursor on line 0, which then counts as the last.
    const int64_t lastLine = lineCount > 0 ? lineCount - 1 : 0;
    const int32_t step = PaneStep(cursor.CharPane);
    if (cursor.Line > lastLine) {
        cursor.Line = lastLine;
    }
    if (cursor.Line == lastLine) {
        const int64_t offset = cursor.Offset();
        if (offset > size) {
            cursor.Column -= static_cast<int32_t>(offset + 1 - size) * step;
            if (extend) {
                cursor.Column += step;
            }
        }
    }
    const int32_t first = PaneFirstColumn(cursor.CharPane);
    const int32_t last = cursor.CharPane ? kDumpCharLastColumn : kDumpHexLastColumn;
    if (cursor.Column < first) {
        if (cursor.Line <= 0) {
            cursor.Column = first;
        } else {
            cursor.Column = last;
            --cursor.Line;
        }
    } else if (cursor.Column > last && cursor.Line < lastLine) {
        cursor.Column = first;
        ++cursor.Line;
    }
    if (cursor.Line < 0) {
        cursor.Line = 0;
    }
    if (lineCount > 0 && cursor.Line > lastLine) {
        cursor.Line = lastLine;
    }
}

void ScrollToCursor(const HexCursor& cursor, const HexViewport& view, int64_t* xPos, int64_t* yPos,
                    const DumpColumns& columns) {
    // The cursor counts in columns of the 8-digit layout but the view in drawn ones, so the column
    // is converted before the two are compared.
    const int64_t column = columns.Drawn(cursor.Column);
    *xPos = view.XPos;
    if (column > view.XPos + view.XPage) {
        *xPos = column - view.XPage;
    } else if (column < view.XPos) {
        *xPos = column;
    }
    *yPos = view.YPos;
    if (cursor.Line > view.YPos + view.YPage) {
        *yPos = cursor.Line - view.YPage;
    } else if (cursor.Line < view.YPos) {
        *yPos = cursor.Line;
    }
}

int64_t HexXRange(int clientWidth, int charWidth, int lineLength) {
    if (charWidth <= 0) {
        return 0;
    }
    // For 75 columns, a width of 400 and cells of 8, 50 columns fit and the range is 25.
    const int64_t range = lineLength - clientWidth / charWidth;
    return range < 0 ? 0 : range;
}

int64_t HexYRange(int64_t size, int clientHeight, int lineHeight) {
    if (lineHeight <= 0) {
        return 0;
    }
    const int64_t visible = (static_cast<int64_t>(clientHeight) + lineHeight - 1) / lineHeight;
    const int64_t range = HexLineCount(size) - visible + 1;
    return range < 0 ? 0 : range;
}

int64_t HexPage(int clientSize, int unit) {
    if (unit <= 0) {
        return 0;
    }
    const int64_t page = (static_cast<int64_t>(clientSize) + 1) / unit - 1;
    return page < 0 ? 0 : page;
}

int32_t HexBarMax(int64_t range) {
    if (range <= 0) {
        return 0;
    }
    return range > kHexScrollBarMax ? kHexScrollBarMax : static_cast<int32_t>(range);
}

int32_t HexBarValue(int64_t pos, int64_t range) {
    if (range <= 0 || pos <= 0) {
        return 0;
    }
    if (pos >= range) {
        return HexBarMax(range);
    }
    if (range <= kHexScrollBarMax) {
        return static_cast<int32_t>(pos);
    }
    // The largest document has 2^58 lines, and that times 32767 overflows 64 bits. The division
    // rounds down, so several positions share one bar value.
    return static_cast<int32_t>(static_cast<WideProduct>(pos) * kHexScrollBarMax / range);
}

int64_t HexPosFromBar(int32_t value, int64_t range) {
    if (range <= 0 || value <= 0) {
        return 0;
    }
    if (range <= kHexScrollBarMax) {
        return value > range ? range : value;
    }
    if (value >= kHexScrollBarMax) {
        return range;
    }
    // Not an exact inverse of HexBarValue: with range 65534, position 3 shows as 1, which comes
    // back as 2.
    return static_cast<int64_t>(static_cast<WideProduct>(value) * range / kHexScrollBarMax);
}

// The old offset must be one bound of the selection; the other bound stays fixed as the anchor.
// Any old offset other than start is treated as end.
SelectionStep ExtendSelection(int64_t oldOffset, int64_t newOffset, int64_t start, int64_t end) {
    const int64_t n = newOffset;
    if (oldOffset == start) {
        if (n <= start) {
            return {n, start, n, end};
        }
        if (n <= end) {
            return {start, n, n, end};
        }
        // The cursor crossed the anchor. From [10, 20) with the cursor going from 10 to 25,
        // flipping [10, 25) clears the old highlight and lights [20, 25) in one pass.
        return {start, n, end, n};
    }
    if (n <= start) {
        return {n, end, n, start};
    }
    if (n <= end) {
        return {n, end, start, n};
    }
    return {end, n, start, n};
}

std::vector<CellBand> SelectionBands(int64_t start, int64_t end, int64_t yPos, int64_t yPage) {
    std::vector<CellBand> bands;
    const int64_t firstLine = start / kBytesPerLine;
    const int64_t endLine = end / kBytesPerLine;  // holds the first byte after the selection
    const int64_t lastVisible = yPos + yPage + 1;
    if (start >= end || firstLine > lastVisible || endLine < yPos) {
        return bands;
    }
    const auto startByte = static_cast<int32_t>(start % kBytesPerLine);
    const auto endByte = static_cast<int32_t>(end % kBytesPerLine);
    auto addLine = [&bands](int64_t line, int32_t fromByte, int32_t toByte, bool toLineEnd) {
        bands.push_back({line, line, HexColumnOf(fromByte),
                         toLineEnd ? kDumpHexEndColumn : HexColumnOf(toByte)});
        bands.push_back({line, line, CharColumnOf(fromByte),
                         toLineEnd ? kDumpCharEndColumn : CharColumnOf(toByte)});
    };
    int64_t fullFrom = yPos;
    if (firstLine >= yPos) {
        if (endLine == firstLine) {
            addLine(firstLine, startByte, endByte, false);
            return bands;
        }
        addLine(firstLine, startByte, 0, true);
        fullFrom = firstLine + 1;
    }
    int64_t fullTo = lastVisible;
    if (endLine <= lastVisible) {
        // With end on a line boundary, endLine holds no selected byte and the full block stops on
        // the line before it.
        if (endByte > 0) {
            addLine(endLine, 0, endByte, false);
        }
        fullTo = endLine - 1;
    }
    if (fullFrom <= fullTo) {
        bands.push_back({fullFrom, fullTo, kDumpHexFirstColumn, kDumpHexEndColumn});
        bands.push_back({fullFrom, fullTo, kDumpCharFirstColumn, kDumpCharEndColumn});
    }
    return bands;
}
