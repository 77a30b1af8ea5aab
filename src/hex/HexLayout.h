// HexLayout: the hex view's cursor model, its movement and normalising
// rules, selection steps and highlight bands, scroll ranges and the scaling
// of 64-bit positions onto 16-bit scroll bars. Plain values, no painting.
// Columns are those of the 8-digit dump line (see DumpColumns); only the
// scroll position and the ranges count in drawn columns.
//
// Cursor invariants after Normalise:
//  1. 0 <= Line <= max(LineCount - 1, 0).
//  2. In the hex pane Column is never a separator (Column mod 3 != 0).
//  3. The cursor's offset is at most Size: it may rest one byte past the
//     last byte (so that a selection can include it), never further.
#pragma once

#include <cstdint>
#include <vector>

#include "hex/DumpLine.h"

// Largest value a scroll bar shows; larger ranges are scaled onto it.
inline constexpr int32_t kHexScrollBarMax = 32767;

struct HexCursor {
    int32_t Column = kDumpHexFirstColumn;
    int64_t Line = 0;
    bool CharPane = false;

    // Index of the cursor's byte in its line; may lie outside 0 .. 15 while
    // a move is being normalised.
    int32_t ByteIndex() const;
    bool OnHighNibble() const {
        return !CharPane && (Column - kDumpHexFirstColumn) % kDumpCellWidth == 0;
    }
    int64_t Offset() const { return Line * kBytesPerLine + ByteIndex(); }
};

// The first column of the cursor's pane, and the column of byte index i in it.
int32_t PaneFirstColumn(bool charPane);
int32_t PaneColumnOf(bool charPane, int32_t byteIndex);

// Column += dx, skipping a separator in the hex pane; Line += dy.
void StepCursor(HexCursor& cursor, int32_t dx, int64_t dy);
// Column = column (the next one when it is a separator in the hex pane); Line = line.
void PlaceCursor(HexCursor& cursor, int32_t column, int64_t line);
// Clamps the line, keeps the offset at most one byte past the end (exactly
// one past only when extending), and wraps columns across line ends.
void NormaliseCursor(HexCursor& cursor, int64_t size, bool extend);

int64_t HexLineCount(int64_t size);

// Visible area in cells: columns XPos .. XPos + XPage, lines YPos .. YPos + YPage.
struct HexViewport {
    int64_t XPos = 0;
    int64_t YPos = 0;
    int64_t XPage = 0;
    int64_t YPage = 0;
};
// The scroll position that shows the cursor's cell, moving as little as
// possible; columns shows where the cursor's column is drawn.
void ScrollToCursor(const HexCursor& cursor, const HexViewport& view, int64_t* xPos, int64_t* yPos,
                    const DumpColumns& columns = DumpColumns{});

// Ranges: XRange = lineLength (75 with 8-digit addresses) - width /
// charWidth, YRange = LineCount - ceil(height / lineHeight) + 1, both at
// least 0.
int64_t HexXRange(int clientWidth, int charWidth, int lineLength = kDumpLineLength);
int64_t HexYRange(int64_t size, int clientHeight, int lineHeight);
// Pages: (size + 1) / unit - 1, at least 0.
int64_t HexPage(int clientSize, int unit);

// A position as shown on a 16-bit scroll bar, and back.
int32_t HexBarMax(int64_t range);
int32_t HexBarValue(int64_t pos, int64_t range);
int64_t HexPosFromBar(int32_t value, int64_t range);

// One step of extending the selection [start, end) from the cursor's old
// offset to its new one: the range whose highlight flips and the new bounds.
struct SelectionStep {
    int64_t InvertFrom = 0;
    int64_t InvertTo = 0;
    int64_t NewStart = 0;
    int64_t NewEnd = 0;
};
SelectionStep ExtendSelection(int64_t oldOffset, int64_t newOffset, int64_t start, int64_t end);

// A rectangle of cells: lines FirstLine .. LastLine, columns [FromColumn, ToColumn).
struct CellBand {
    int64_t FirstLine = 0;
    int64_t LastLine = 0;
    int32_t FromColumn = 0;
    int32_t ToColumn = 0;
};
// The highlight of selection [start, end) in both panes, clipped to the
// lines YPos .. YPos + YPage + 1; empty when nothing of it is visible.
std::vector<CellBand> SelectionBands(int64_t start, int64_t end, int64_t yPos, int64_t yPage);
