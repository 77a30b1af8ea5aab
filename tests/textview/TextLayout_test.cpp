// Measuring, scrolling and redraw geometry of the text view, without painting.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "text/LineStore.h"
#include "text/StoreLines.h"
#include "text/TextRange.h"
#include "textview/CaretLogic.h"
#include "textview/TextLayout.h"
#include "textview/ViewGeometry.h"
#include "textview/ViewScroller.h"

// Failures show the area's numbers.
inline void PrintTo(const PixelRect& area, std::ostream* out) {
    *out << "{" << area.X << ", " << area.Y << ", " << area.Width << ", " << area.Height << "}";
}

namespace {

// Layout widths and horizontal scroll units both use this width, so one scroll unit is one
// fixed-pitch cell and the expected pixels below can be written as cells times 8.
constexpr int kCw = 8;

std::unique_ptr<LineStore> MakeStore(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(static_cast<int32_t>(lines.size()) + 1, 4);
    for (const std::string& text : lines) {
        Line line = nullptr;
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so only compile in functions returning void.
        EXPECT_TRUE(MakeLine(text.data(), text.size(), &line));
        store->Append(line);
    }
    return store;
}

// Tabs are given twice: in characters, which DisplayColumn counts by, and in pixels, which
// TextWidth advances by. The two must agree, so the distance is derived here: Fixed(4) gives stops
// every 32 pixels.
TextLayout Fixed(int tabSize = 8) {
    TextLayout layout;
    layout.SetFixedPitch(kCw);
    layout.SetTabs(tabSize, tabSize * kCw);
    return layout;
}

// N is how many bytes to measure and may exceed the text, in which case the whole text is
// measured.
struct WidthCase {
    const char* Text;
    size_t N;
    int64_t Width;
};

// A tab moves to the next multiple of 64 pixels and never by zero. "ab" ends at 16, its first tab
// goes to 64 and its second to 128, while seven letters end at 56 and their tab adds just 8.
TEST(TextLayout, TextWidthExpandsTabsToOneRepeatingDistance) {
    const TextLayout layout = Fixed();
    const WidthCase cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"abc", 2, 16},
        {"abc", 99, 24},
        {"\tx", 1, 64},
        {"\tx", 2, 72},
        {"abcdefgh\t", 9, 128},  // a tab at a stop moves
                                 // a full distance
        {"ab\t\t", 4, 128},
        {"abcdefg\tx", 8, 64},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(layout.TextWidth(c.Text, std::strlen(c.Text), c.N), c.Width)
            << c.Text << " n=" << c.N;
    EXPECT_EQ(layout.TextWidth(nullptr, 0, 5), 0);
}

// The column edges of "ab\tc" lie at 0, 8, 16, 64 and 72. The result is the first edge at or
// beyond X, so 8 still gives column 1, 9 gives 2, and 17, inside the tab, gives 3. Beyond the last
// edge the line's length is returned.
TEST(TextLayout, CharsFittingIsTheFirstColumnReachingX) {
    const TextLayout layout = Fixed();
    const std::string text = "ab\tc";
    struct Case {
        int64_t X;
        size_t Col;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {8, 1}, {9, 2}, {17, 3}, {64, 3}, {65, 4}, {1000, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(layout.CharsFitting(text.data(), text.size(), c.X), c.Col) << c.X;
    EXPECT_EQ(layout.CharsFitting(nullptr, 0, 100), 0u);
}

// With stops every 4 columns, "a" ends at 1, the tab goes to 4, "bc" ends at 6, the two tabs go to
// 8 and 12, and "d" ends at 13.
TEST(TextLayout, DisplayColumnCountsTabsByTabSize) {
    const TextLayout layout = Fixed(4);
    const std::string text = "a\tbc\t\td";
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 0), 0);
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 1), 1);
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 2), 4);
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 4), 6);
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 6), 12);
    EXPECT_EQ(layout.DisplayColumn(text.data(), text.size(), 99), 13);  // stops at the line's end
}

TEST(TextLayout, LineUnitsCountTabsAsOneWithFixedPitchOnly) {
    TextLayout layout = Fixed();
    const std::string tabs(10, '\t');
    EXPECT_EQ(layout.LineUnits(tabs.data(), tabs.size()), 10);
    TextLayout::WidthTable widths{};
    widths.fill(kCw);
    // The tab distance set by Fixed survives the change to a width table: ten tabs of 64 pixels
    // make 640, which is 80 units of 8.
    layout.SetWidths(widths, kCw, false);
    EXPECT_EQ(layout.LineUnits(tabs.data(), tabs.size()), 80);
}

TEST(TextLayout, ProportionalWidthsComeFromTheTable) {
    TextLayout layout;
    TextLayout::WidthTable widths{};
    widths.fill(6);
    widths['i'] = 3;
    widths['W'] = 12;
    layout.SetWidths(widths, 7, false);
    layout.SetTabs(8, 56);
    const std::string text = "iW\tx";
    EXPECT_EQ(layout.TextWidth(text.data(), text.size(), 2), 15);
    EXPECT_EQ(layout.TextWidth(text.data(), text.size(), 3), 56);
    // The x after the tab ends at 56 + 6 = 62 pixels, and the part of a unit left over is dropped,
    // giving 8.
    EXPECT_EQ(layout.LineUnits(text.data(), text.size()), 62 / 7);
    EXPECT_EQ(layout.CharsFitting(text.data(), text.size(), 4), 2u);
}

TEST(ViewScroller, CaretInViewScrollsOnlyPastTheLastFullRow) {
    ViewScroller s;
    s.SetUnits(kCw, 15);
    s.SetRanges(100, 1000);
    s.SetClientSize(400, 300);  // YPage = 301 / 15 - 1 = 19
    ASSERT_EQ(s.YPage(), 19);
    EXPECT_EQ(s.CaretTarget(19, 0, 400).YPos, 0);
    EXPECT_EQ(s.CaretTarget(20, 0, 400).YPos, 1);
    s.SetPos(0, 50);
    EXPECT_EQ(s.CaretTarget(49, 0, 400).YPos, 49);
    EXPECT_EQ(s.CaretTarget(60, 0, 400).YPos, 50);
}

TEST(ViewScroller, CaretRightOfTheViewStandsAQuarterPageFromTheRightEdge) {
    ViewScroller s;
    s.SetUnits(kCw, 15);
    s.SetRanges(1000, 10);
    s.SetClientSize(400, 300);  // XPage = 401 / 8 - 1 = 49
    const int64_t x = 200 * kCw;
    const ScrollTarget t = s.CaretTarget(0, x, 400);
    // Here (1600 - 400) / 8 + 12 = 162, which leaves the caret 96 pixels from the right edge. Both
    // divisions round down, hence the tolerance of one cell below.
    EXPECT_EQ(t.XPos, (x - 400) / kCw + 49 / 4);
    const int64_t fromRight = 400 - (x - t.XPos * kCw);
    EXPECT_NEAR(fromRight, 49 / 4 * kCw, kCw);
    s.SetPos(t.XPos, 0);
    EXPECT_EQ(s.CaretTarget(0, 3 * kCw + 2, 400).XPos,
              3);                                      // back left: the unit at or before the caret
    EXPECT_EQ(s.CaretTarget(0, x, 400).XPos, t.XPos);  // already visible: stays
}

// Ranges that fit the bar pass unchanged, larger ones are scaled both ways. The ends must map
// exactly, or dragging the thumb to the bottom would not reach the last position.
TEST(ViewScroller, ScrollBarsScaleRangesAbove32767) {
    EXPECT_EQ(ViewScroller::BarMax(100), 100);
    EXPECT_EQ(ViewScroller::BarValue(40, 100), 40);
    EXPECT_EQ(ViewScroller::BarMax(99999), kScrollBarMax);
    EXPECT_EQ(ViewScroller::BarValue(99999, 99999), kScrollBarMax);
    EXPECT_EQ(ViewScroller::BarValue(0, 99999), 0);
    EXPECT_EQ(ViewScroller::PosFromBar(kScrollBarMax, 99999), 99999);
    EXPECT_EQ(ViewScroller::PosFromBar(kScrollBarMax / 2, 99999),
              int64_t{kScrollBarMax / 2} * 99999 / kScrollBarMax);
    const int64_t huge = MaxLines - 1;
    EXPECT_EQ(ViewScroller::PosFromBar(kScrollBarMax, huge), huge);
    EXPECT_EQ(ViewScroller::BarValue(huge / 2, huge), kScrollBarMax / 2);
}

// From 0 to 300, both included, the pointer is inside and nothing scrolls. Outside, the distance
// is divided by ten, then held between 1 and the page of 19: 301 is 1 past and is raised to 1, 345
// is 45 past and gives 4, 9000 is cut to 19.
TEST(ViewScroller, AutoScrollStepsAreTenthsOfTheDistanceWithinOneAndAPage) {
    struct Case {
        int Pos;
        int64_t Step;
    } cases[] = {{-1, -1}, {-35, -3}, {-5000, -19}, {0, 0},    {150, 0},
                 {300, 0}, {301, 1},  {345, 4},     {9000, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(ViewScroller::AutoScrollStep(c.Pos, 300, 19), c.Step) << c.Pos;
}

TEST(ViewScroller, RangesClampThePosition) {
    ViewScroller s;
    s.SetRanges(10, 10);
    s.SetPos(10, 10);
    s.SetRanges(4, 2);
    EXPECT_EQ(s.XPos(), 4);
    EXPECT_EQ(s.YPos(), 2);
    // SetPos tells whether the position changed: 99 is clamped to the ends where it already
    // stands.
    EXPECT_FALSE(s.SetPos(99, 99));
    EXPECT_TRUE(s.SetPos(-3, 0));
    EXPECT_EQ(s.XPos(), 0);
}

class GeometryTest : public ::testing::Test {
protected:
    GeometryTest()
        : store_(MakeStore({"line0", "line1", "line2", "abcdefghij", "xyz", "", "last"})) {
        layout_.SetFixedPitch(kCw);
        layout_.SetTabs(8, 64);
        scroller_.SetUnits(kCw, 15);
        // The vertical range is the last line's index, 6 for the seven lines of the store.
        scroller_.SetRanges(100, 6);
        scroller_.SetClientSize(400, 300);
    }
    // Made anew for each call, so a test can move scroller_ first. The client size must repeat the
    // one given to scroller_.
    ViewGeometry Geometry() const {
        return ViewGeometry(layout_, scroller_, store_.get(), 15, 400, 300);
    }

    std::unique_ptr<LineStore> store_;
    TextLayout layout_;
    ViewScroller scroller_;
};

TEST_F(GeometryTest, HighlightOfAnEmptyRangeIsNothing) {
    EXPECT_TRUE(Geometry().Highlight(Range(3, 5, 3, 5)).empty());
}

TEST_F(GeometryTest, HighlightToColumnZeroOfTheNextLineCoversTheFirstRowToTheRightEdgeOnly) {
    const auto areas = Geometry().Highlight(Range(3, 5, 4, 0));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (PixelRect{5 * kCw, 3 * 15, 400 - 5 * kCw, 15}));
}

TEST_F(GeometryTest, HighlightAcrossLinesHasFirstRowMiddleRowsAndLastRow) {
    const auto areas = Geometry().Highlight(Range(1, 2, 4, 3));
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0], (PixelRect{2 * kCw, 15, 400 - 2 * kCw, 15}));
    EXPECT_EQ(areas[1], (PixelRect{0, 4 * 15, 3 * kCw, 15}));
    EXPECT_EQ(areas[2], (PixelRect{0, 2 * 15, 400, 2 * 15}));
    const auto within = Geometry().Highlight(Range(3, 2, 3, 7));
    ASSERT_EQ(within.size(), 1u);
    EXPECT_EQ(within[0], (PixelRect{2 * kCw, 45, 5 * kCw, 15}));
}

TEST_F(GeometryTest, HighlightFollowsTheScrollPosition) {
    scroller_.SetPos(1, 2);
    const auto areas = Geometry().Highlight(Range(0, 0, 3, 4));  // starts above the view
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (PixelRect{0, 15, 3 * kCw, 15}));  // line 3, shifted one unit left
    EXPECT_EQ(areas[1], (PixelRect{0, 0, 400, 15}));       // line 2
}

// The redraw starts two cells early but not left of the view: column 5 starts at 40 - 16 = 24,
// column 1 at 0. A negative line or column gives an empty area.
TEST_F(GeometryTest, RedrawAreas) {
    const ViewGeometry g = Geometry();
    EXPECT_EQ(g.LineFromColumn(3, 5),
              (PixelRect{3 * kCw, 45, 400 - 3 * kCw, 15}));  // two cells before the column
    EXPECT_EQ(g.LineFromColumn(3, 1), (PixelRect{0, 45, 400, 15}));
    EXPECT_TRUE(g.LineFromColumn(-1, 0).Empty());
    EXPECT_TRUE(g.LineFromColumn(2, -1).Empty());
    EXPECT_EQ(g.LinesDown(2), (PixelRect{0, 30, 400, 270}));
    EXPECT_EQ(g.LineRows(1, 2), (PixelRect{0, 15, 400, 30}));
    EXPECT_EQ(g.Caret(3, 4, 2), (PixelRect{4 * kCw, 45, 2, 15}));
}

// A range holds no direction, so the old caret, the second argument, tells which end moves; the
// other end is the anchor. From 2:1 to 2:4 with the caret at 2:4, moving to 2:0 keeps 2:1 and
// swaps the ends, and the next step starts from the caret at the range's start.
TEST(CaretLogic, ExtendSelectionKeepsTheAnchorAndSwapsWhenCrossing) {
    const TextRange none = Range(2, 1, 2, 1);
    EXPECT_EQ(ExtendSelection(none, {2, 1}, {2, 4}), Range(2, 1, 2, 4));
    EXPECT_EQ(ExtendSelection(Range(2, 1, 2, 4), {2, 4}, {2, 0}), Range(2, 0, 2, 1));
    EXPECT_EQ(ExtendSelection(Range(2, 0, 2, 1), {2, 0}, {1, 5}), Range(1, 5, 2, 1));
    // An empty selection away from the old caret anchors at the selection.
    EXPECT_EQ(ExtendSelection(Range(0, 3, 0, 3), {4, 2}, {4, 2}), Range(0, 3, 4, 2));
}

}  // namespace
