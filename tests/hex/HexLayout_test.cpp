// Cursor normalising, selection steps and bands, ranges and scroll-bar scaling.
#include <gtest/gtest.h>

#include "hex/HexLayout.h"

namespace {

TEST(HexLayout, ExtendSelectionFollowsTheCursorEnd) {
    struct Case {
        int64_t Old, New, Start, End;
        SelectionStep Want;
    };
    // Selection [10, 20); the cursor at its start (10) or its end (20).
    const Case cases[] = {
        {10, 5, 10, 20, {5, 10, 5, 20}},    {10, 15, 10, 20, {10, 15, 15, 20}},
        {10, 25, 10, 20, {10, 25, 20, 25}}, {20, 5, 10, 20, {5, 20, 5, 10}},
        {20, 15, 10, 20, {15, 20, 10, 15}}, {20, 25, 10, 20, {20, 25, 10, 25}},
        {7, 9, 7, 7, {7, 9, 7, 9}},         {7, 3, 7, 7, {3, 7, 3, 7}},
    };
    for (const Case& c : cases) {
        const SelectionStep got = ExtendSelection(c.Old, c.New, c.Start, c.End);
        EXPECT_EQ(got.InvertFrom, c.Want.InvertFrom) << c.Old << "->" << c.New;
        EXPECT_EQ(got.InvertTo, c.Want.InvertTo) << c.Old << "->" << c.New;
        EXPECT_EQ(got.NewStart, c.Want.NewStart) << c.Old << "->" << c.New;
        EXPECT_EQ(got.NewEnd, c.Want.NewEnd) << c.Old << "->" << c.New;
    }
}

TEST(HexLayout, SelectionBandsClipToTheVisibleLines) {
    // Within one line: one band in each pane.
    std::vector<CellBand> bands = SelectionBands(0x12, 0x15, 0, 10);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].FromColumn, HexColumnOf(2));
    EXPECT_EQ(bands[0].ToColumn, HexColumnOf(5));
    EXPECT_EQ(bands[1].FromColumn, CharColumnOf(2));
    EXPECT_EQ(bands[1].ToColumn, CharColumnOf(5));
    // From inside line 1 to inside line 4: head, tail, and lines 2 .. 3.
    bands = SelectionBands(0x18, 0x43, 0, 10);
    ASSERT_EQ(bands.size(), 6u);
    EXPECT_EQ(bands[0].ToColumn, kDumpHexEndColumn);
    EXPECT_EQ(bands[2].FirstLine, 4);
    EXPECT_EQ(bands[2].ToColumn, HexColumnOf(3));
    EXPECT_EQ(bands[4].FirstLine, 2);
    EXPECT_EQ(bands[4].LastLine, 3);
    // Starting above the view: full lines from the top of the view.
    bands = SelectionBands(0, 0x1000, 100, 10);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].FirstLine, 100);
    EXPECT_EQ(bands[0].LastLine, 111);
    // An empty selection or one out of view draws nothing.
    EXPECT_TRUE(SelectionBands(5, 5, 0, 10).empty());
    EXPECT_TRUE(SelectionBands(16 * 200, 16 * 201, 0, 10).empty());
    EXPECT_TRUE(SelectionBands(0, 16 * 5, 6, 10).empty());
}

TEST(HexLayout, ScrollBarsScaleLargeRanges) {
    EXPECT_EQ(HexBarMax(100), 100);
    EXPECT_EQ(HexBarValue(40, 100), 40);
    EXPECT_EQ(HexPosFromBar(40, 100), 40);
    const int64_t big = 134217690;
    EXPECT_EQ(HexBarMax(big), kHexScrollBarMax);
    EXPECT_EQ(HexBarValue(big, big), kHexScrollBarMax);
    EXPECT_EQ(HexPosFromBar(kHexScrollBarMax, big), big);
    EXPECT_EQ(HexPosFromBar(0, big), 0);
    for (int64_t pos : {int64_t{1}, big / 3, big / 2, big - 1}) {
        const int32_t value = HexBarValue(pos, big);
        EXPECT_LE(HexPosFromBar(value, big), pos);
        EXPECT_GT(HexPosFromBar(value + 1, big), pos);
    }
    EXPECT_EQ(HexBarMax(0), 0);
    EXPECT_EQ(HexBarValue(5, 0), 0);
}

TEST(HexLayout, RangesAndPages) {
    EXPECT_EQ(HexXRange(80, 8), 65);
    EXPECT_EQ(HexXRange(800, 8), 0);
    EXPECT_EQ(HexYRange(0, 160, 16), 0) << "an empty file";
    EXPECT_EQ(HexYRange(16 * 100, 160, 16), 91);
    EXPECT_EQ(HexYRange(16 * 100, 161, 16), 90);
    EXPECT_EQ(HexPage(160, 16), 9);
    EXPECT_EQ(HexPage(10, 16), 0);
}

TEST(HexLayout, NormaliseKeepsTheCursorInsideTheFile) {
    struct Case {
        HexCursor Start;
        int32_t Size;
        bool Extend;
        HexCursor Want;
    };
    const Case cases[] = {
        // Two bytes past the end of a 36-byte file: back on the last byte, or
        // one past it when extending.
        {{HexColumnOf(5), 2, false}, 36, false, {HexColumnOf(3), 2, false}},
        {{HexColumnOf(5), 2, false}, 36, true, {HexColumnOf(4), 2, false}},
        {{CharColumnOf(9), 2, true}, 36, false, {CharColumnOf(3), 2, true}},
        // Below the last line.
        {{HexColumnOf(1), 7, false}, 36, false, {HexColumnOf(1), 2, false}},
        // Wrapping in the character pane.
        {{kDumpCharFirstColumn - 1, 1, true}, 64, false, {kDumpCharLastColumn, 0, true}},
        {{kDumpCharLastColumn + 1, 1, true}, 64, false, {kDumpCharFirstColumn, 2, true}},
        {{kDumpCharFirstColumn - 1, 0, true}, 64, false, {kDumpCharFirstColumn, 0, true}},
        // An empty file keeps the cursor at offset 0 of line 0.
        {{HexColumnOf(2), 3, false}, 0, false, {HexColumnOf(0), 0, false}},
        {{CharColumnOf(2), 0, true}, 0, true, {CharColumnOf(0), 0, true}},
    };
    for (const Case& c : cases) {
        HexCursor cursor = c.Start;
        NormaliseCursor(cursor, c.Size, c.Extend);
        EXPECT_EQ(cursor.Column, c.Want.Column) << c.Start.Column << "," << c.Start.Line;
        EXPECT_EQ(cursor.Line, c.Want.Line) << c.Start.Column << "," << c.Start.Line;
    }
}

// Past 2^31 lines (files of 32 GiB and more) and up to the largest file:
// no line or position wraps, and the bar still spans the whole range.
TEST(HexLayout, LinesAndRangesOfHugeFiles) {
    const int64_t size = int64_t{1} << 40;
    const int64_t lastLine = size / 16 - 1;
    HexCursor cursor{HexColumnOf(15), lastLine + 5, false};
    NormaliseCursor(cursor, size, false);
    EXPECT_EQ(cursor.Line, lastLine);
    EXPECT_EQ(cursor.Offset(), size - 1);
    EXPECT_EQ(HexYRange(size, 160, 16), size / 16 - 10 + 1);

    const int64_t range = HexLineCount(int64_t{1} << 62);
    EXPECT_EQ(HexBarValue(range / 2, range), kHexScrollBarMax / 2);
    EXPECT_EQ(HexBarValue(range - 1, range), kHexScrollBarMax - 1);
    EXPECT_NEAR(static_cast<double>(HexPosFromBar(kHexScrollBarMax / 2, range)) / range, 0.5,
                0.0001);
    EXPECT_EQ(HexPosFromBar(kHexScrollBarMax, range), range);
}

// With nine address digits the line is one column longer, and the view
// scrolls to where the cursor's cell is drawn.
TEST(HexLayout, AWiderAddressShiftsTheDrawnColumns) {
    const DumpColumns nine{9};
    EXPECT_EQ(HexXRange(80, 8, nine.LineLength()), 66);
    EXPECT_EQ(HexXRange(80, 8), 65);
    const HexViewport view{0, 0, 60, 10};
    int64_t x = 0;
    int64_t y = 0;
    ScrollToCursor(HexCursor{CharColumnOf(15), 0, true}, view, &x, &y, nine);
    EXPECT_EQ(x, CharColumnOf(15) + 1 - 60);
    ScrollToCursor(HexCursor{CharColumnOf(15), 0, true}, view, &x, &y);
    EXPECT_EQ(x, CharColumnOf(15) - 60);
}

TEST(HexLayout, StepsSkipSeparators) {
    HexCursor cursor;
    StepCursor(cursor, -1, 0);
    EXPECT_EQ(cursor.Column, kDumpHexFirstColumn - 2);
    PlaceCursor(cursor, HexColumnOf(4) - 1, 3);
    EXPECT_EQ(cursor.Column, HexColumnOf(4));
    EXPECT_TRUE(cursor.OnHighNibble());
    EXPECT_EQ(cursor.Offset(), 3 * 16 + 4);
    cursor.CharPane = true;
    PlaceCursor(cursor, CharColumnOf(4) - 1, 3);
    EXPECT_EQ(cursor.Column, CharColumnOf(3)) << "the character pane has no separators";
}

}  // namespace
