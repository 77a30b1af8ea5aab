// ViewScroller: the text view's scroll position, ranges and pages in units
// (columns of CharWidth pixels, lines), the caret-in-view rule, automatic
// scrolling amounts and the scaling onto scroll bars of at most 32,767.
#pragma once

#include <cstdint>

// Largest value a scroll bar shows; larger ranges are scaled onto it.
inline constexpr int32_t kScrollBarMax = 32767;

// Where the view must move so that a caret is visible.
struct ScrollTarget {
    int64_t XPos = 0;
    int64_t YPos = 0;
};

class ViewScroller {
public:
    int64_t XPos() const { return xPos_; }
    int64_t YPos() const { return yPos_; }
    int64_t XRange() const { return xRange_; }
    int64_t YRange() const { return yRange_; }
    int64_t XPage() const { return xPage_; }
    int64_t YPage() const { return yPage_; }
    int XUnit() const { return xUnit_; }
    int YUnit() const { return yUnit_; }

    void SetUnits(int xUnit, int yUnit);
    // Sets the ranges (negative taken as 0) and clamps the position to them.
    void SetRanges(int64_t xRange, int64_t yRange);
    // Pages from the client size: (size + 1) div unit - 1, at least 0.
    void SetClientSize(int width, int height);
    // Moves to (x, y) clamped to 0 .. range; returns true when it moved.
    bool SetPos(int64_t x, int64_t y);
    int64_t ClampX(int64_t x) const;
    int64_t ClampY(int64_t y) const;

    // The position that brings a caret on line caretLine, caretX pixels from
    // the line start, into a client area clientWidth wide: vertically just
    // enough; horizontally, when the caret lies right of the view, so that it
    // stands a quarter page from the right edge, and when left of it, the
    // nearest unit at or before it.
    ScrollTarget CaretTarget(int64_t caretLine, int64_t caretX, int clientWidth) const;

    // Units to scroll while selecting with the mouse at coordinate pos outside
    // 0 .. clientSize: (pos div 10) before, ((pos - size) div 10) after, at
    // least one and at most page units; 0 inside.
    static int64_t AutoScrollStep(int pos, int clientSize, int64_t page);

    // A position or range as shown on a scroll bar, and back.
    static int32_t BarValue(int64_t pos, int64_t range);
    static int32_t BarMax(int64_t range);
    static int64_t PosFromBar(int32_t barValue, int64_t range);

private:
    int64_t xPos_ = 0;
    int64_t yPos_ = 0;
    int64_t xRange_ = 0;
    int64_t yRange_ = 0;
    int64_t xPage_ = 0;
    int64_t yPage_ = 0;
    int xUnit_ = 8;
    int yUnit_ = 16;
};
