// ViewScroller: scroll position, ranges, caret-in-view rule, scroll-bar scaling.
#include "textview/ViewScroller.h"

#include <algorithm>

namespace {

// Keeps the scroll position between 0 and its range and works out how far it should move, without
// touching a widget. SetRanges and SetPos store clamped positions, while CaretTarget and
// AutoScrollStep only compute and leave the move to the caller. Pages are counted in units, so
// SetUnits must come before SetClientSize.
constexpr int64_t kAutoScrollDivisor = 10;
constexpr int64_t kCaretQuarterPage = 4;

int64_t PageFor(int size, int unit) {
    if (unit <= 0)
        return 0;
    // 100 pixels with a unit of 16 give 101 / 16 - 1 = 5.
    return std::max<int64_t>(0, (static_cast<int64_t>(size) + 1) / unit - 1);
}

}  // namespace

void ViewScroller::SetUnits(int xUnit, int yUnit) {
    xUnit_ = xUnit;
    yUnit_ = yUnit;
}

void ViewScroller::SetRanges(int64_t xRange, int64_t yRange) {
    xRange_ = std::max<int64_t>(0, xRange);
    yRange_ = std::max<int64_t>(0, yRange);
    xPos_ = ClampX(xPos_);
    yPos_ = ClampY(yPos_);
}

void ViewScroller::SetClientSize(int width, int height) {
    xPage_ = PageFor(width, xUnit_);
    yPage_ = PageFor(height, yUnit_);
}

int64_t ViewScroller::ClampX(int64_t x) const {
    return std::clamp<int64_t>(x, 0, xRange_);
}
int64_t ViewScroller::ClampY(int64_t y) const {
    return std::clamp<int64_t>(y, 0, yRange_);
}

bool ViewScroller::SetPos(int64_t x, int64_t y) {
    x = ClampX(x);
    y = ClampY(y);
    if (x == xPos_ && y == yPos_)
        return false;
    xPos_ = x;
    yPos_ = y;
    return true;
}

ScrollTarget ViewScroller::CaretTarget(int64_t caretLine, int64_t caretX, int clientWidth) const {
    ScrollTarget t{xPos_, yPos_};
    if (caretLine > t.YPos + yPage_)
        t.YPos = caretLine - yPage_;
    if (caretLine < t.YPos)
        t.YPos = caretLine;
    if (xUnit_ > 0) {
        if (caretX > clientWidth + static_cast<int64_t>(xUnit_) * (t.XPos - 1))
            t.XPos = (caretX - clientWidth) / xUnit_ + xPage_ / kCaretQuarterPage;
        while (t.XPos > 0 && t.XPos * xUnit_ > caretX)
            --t.XPos;
    }
    return t;
}

int64_t ViewScroller::AutoScrollStep(int pos, int clientSize, int64_t page) {
    // At least 1, so the clamps below keep their bounds in order when the page is 0.
    const int64_t most = std::max<int64_t>(1, page);
    if (pos < 0)
        return -std::clamp<int64_t>(-static_cast<int64_t>(pos) / kAutoScrollDivisor, 1, most);
    if (pos > clientSize)
        return std::clamp<int64_t>((static_cast<int64_t>(pos) - clientSize) / kAutoScrollDivisor, 1,
                                   most);
    return 0;
}

int32_t ViewScroller::BarMax(int64_t range) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(range, 0), kScrollBarMax));
}

int32_t ViewScroller::BarValue(int64_t pos, int64_t range) {
    if (range <= kScrollBarMax)
        return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, std::max<int64_t>(range, 0)));
    // For a range of 65,534, positions 40,000 and 40,001 both show as 20,000, which PosFromBar
    // turns back into 40,000.
    return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, range) * kScrollBarMax / range);
}

int64_t ViewScroller::PosFromBar(int32_t barValue, int64_t range) {
    if (range <= kScrollBarMax)
        return std::clamp<int64_t>(barValue, 0, std::max<int64_t>(range, 0));
    return std::clamp<int64_t>(static_cast<int64_t>(barValue) * range / kScrollBarMax, 0, range);
}
