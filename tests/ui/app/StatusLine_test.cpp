// Status line formats, geometry thresholds and hint selection.
#include "app/StatusLine.h"

#include <gtest/gtest.h>

#include "app/AppIds.h"

namespace {

TEST(StatusFormats, PaneTexts) {
    EXPECT_EQ(FormatCaretLine(12) + ":" + FormatCaretColumn(7), "    12:7");
    EXPECT_EQ(FormatCaretLine(1234567), "1234567");
    EXPECT_EQ(FormatHexAddress(0x1A2B), "00001A2B");
    EXPECT_EQ(FormatHexAddress(0x7FFFFFFF), "7FFFFFFF");
    EXPECT_EQ(FormatHexAddress(-1), "");
    EXPECT_EQ(FormatHexByte(0x41), "41/ 65");
    EXPECT_EQ(FormatHexByte(0x0A), "0A/ 10");
    EXPECT_EQ(FormatHexByte(0xFF), "FF/255");
    EXPECT_EQ(FormatHexByte(-1), "");
}

TEST(StatusGeometryTest, HintPaneNeedsRoom) {
    EXPECT_FALSE(StatusGeometry::HintPaneShown(266, false));
    EXPECT_TRUE(StatusGeometry::HintPaneShown(267, false));
    EXPECT_FALSE(StatusGeometry::HintPaneShown(242, true));
    EXPECT_TRUE(StatusGeometry::HintPaneShown(243, true));
    EXPECT_EQ(StatusGeometry::HintTextRect(600, 400, false).left(), 250);
    EXPECT_EQ(StatusGeometry::HintTextRect(600, 400, true).left(), 226);
}

TEST(StatusCaretPane, RedrawsOnlyChangedPart) {
    CaretPane pane;
    EXPECT_EQ(pane.Update(1, 1, true), CaretPane::kLinePart | CaretPane::kColumnPart);
    EXPECT_EQ(pane.Update(1, 5, false), CaretPane::kColumnPart);
    EXPECT_EQ(pane.Update(3, 5, false), CaretPane::kLinePart);
    EXPECT_EQ(pane.Update(3, 5, false), CaretPane::kNone);
    EXPECT_EQ(pane.Text(), "     3:5");
}

TEST(StatusHints, Substitutions) {
    struct Case {
        int id;
        bool hex;
        int expected;
    };
    const Case cases[] = {
        {kCmdGoTo, false, kCmdGoTo}, {kCmdGoTo, true, 148},
        {121, false, 119},           {123, true, 119},
        {186, false, 184},           {191, false, 184},
        {200, false, 184},           {kCmdSave, true, kCmdSave},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HintStringId(c.id, c.hex), c.expected) << c.id;
    }
    EXPECT_EQ(MenuCommandHintId(kCmdUndo, true), 138);
    EXPECT_EQ(MenuCommandHintId(kCmdUndo, false), kCmdUndo);
    EXPECT_EQ(ToolbarHintId(501, kCmdNew, true), kCmdTextModeNew);
    EXPECT_EQ(ToolbarHintId(501, kCmdNew, false), kCmdNew);
    EXPECT_EQ(ToolbarHintId(502, kCmdOpen, true), kCmdOpen);
}

TEST(StatusHints, Popups) {
    EXPECT_EQ(PopupHintId(0, std::nullopt, false), 1008);
    EXPECT_EQ(PopupHintId(5, std::nullopt, true), 1013);
    EXPECT_EQ(PopupHintId(std::nullopt, 1, false), 1015);  // Tabs of menu 200
    EXPECT_EQ(PopupHintId(std::nullopt, 4, false), 1014);  // Colors of menu 200
    EXPECT_EQ(PopupHintId(std::nullopt, 1, true), 1014);   // Colors of menu 201
    EXPECT_EQ(PopupHintId(std::nullopt, 4, true), std::nullopt);
    EXPECT_EQ(PopupHintId(std::nullopt, std::nullopt, false), std::nullopt);
}

}  // namespace
