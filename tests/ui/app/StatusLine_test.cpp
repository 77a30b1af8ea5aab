// Status line formats, geometry thresholds and hint selection.
#include "app/StatusLine.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "app/AppIds.h"
#include "editor/ui/Resources.h"
#include "platform/ui/FontRecord.h"

namespace {

TEST(StatusFormats, PaneTexts) {
    EXPECT_EQ(FormatCaretLine(12) + ":" + FormatCaretColumn(7), "    12:7");
    EXPECT_EQ(FormatCaretLine(1234567), "1234567");
    EXPECT_EQ(FormatHexAddress(0x1A2B), "00001A2B");
    EXPECT_EQ(FormatHexAddress(0x7FFFFFFF), "7FFFFFFF");
    EXPECT_EQ(FormatHexAddress(0x140000000), "140000000");  // past 4 GiB, never cut to 32 bits
    EXPECT_EQ(FormatHexAddress(-1), "");
    EXPECT_EQ(FormatHexByte(0x41), "41/ 65");
    EXPECT_EQ(FormatHexByte(0x0A), "0A/ 10");
    EXPECT_EQ(FormatHexByte(0xFF), "FF/255");
    EXPECT_EQ(FormatHexByte(-1), "");
}

TEST(StatusGeometryTest, HintPaneNeedsRoom) {
    for (const bool hex : {false, true}) {
        const int hintLeft =
            hex ? CurrentStatusLayout().hex.hintLeft : CurrentStatusLayout().text.hintLeft;
        EXPECT_FALSE(StatusGeometry::HintPaneShown(hintLeft + 20, hex));
        EXPECT_TRUE(StatusGeometry::HintPaneShown(hintLeft + 21, hex));
        EXPECT_EQ(StatusGeometry::HintTextRect(600, 400, hex).left(), hintLeft + 4);
    }
}

// With fonts as narrow as the old system's the panes stand where they did
// there: 10 .. 116, 120 .. 179, 183 .. 242 and the hint from 246 in text
// mode, 10 .. 88, 92 .. 155, 159 .. 218 and 222 in hex mode.
TEST(StatusGeometryTest, OldFontSizesKeepTheOldPanes) {
    QFont narrow(QStringLiteral("monospace"));
    narrow.setPixelSize(6);
    const QFontMetrics metrics(narrow);
    ASSERT_LE(metrics.horizontalAdvance(LargestCaretLineText()), 51);
    const StatusLayout layout = MakeStatusLayout(metrics, metrics);
    EXPECT_EQ(layout.text.paneRight[0], 116);
    EXPECT_EQ(layout.text.paneLeft[1], 120);
    EXPECT_EQ(layout.text.paneRight[2], 242);
    EXPECT_EQ(layout.text.hintLeft, 246);
    EXPECT_EQ(layout.colonX, 62);
    EXPECT_EQ(layout.colLeft, 72);
    EXPECT_EQ(layout.hex.paneRight[0], 88);
    EXPECT_EQ(layout.hex.paneRight[1], 155);
    EXPECT_EQ(layout.hex.hintLeft, 222);
}

// Every pane's largest text fits its pane in the font the status line
// paints with, and the caret pane keeps a gap before and after the colon
// even for the last possible line.
TEST(StatusGeometryTest, EveryPaneTextFitsInTheFontUsed) {
    const QFontMetrics fixed(SystemFixedFont());
    const QFontMetrics variable(SystemVariableFont());
    constexpr int kHeight = 400;
    struct Case {
        const char* name;
        QRect rect;
        const QFontMetrics& metrics;
        QString text;
    };
    const Case cases[] = {
        {"line", StatusGeometry::CaretLineRect(kHeight), fixed, LargestCaretLineText()},
        {"column", StatusGeometry::CaretColumnRect(kHeight), fixed, LargestCaretColumnText()},
        {"colon", StatusGeometry::CaretColonRect(kHeight), fixed, QStringLiteral(":")},
        {"insert", StatusGeometry::InsertTextRect(kHeight), variable, ResString(kStrInsert)},
        {"overwrite", StatusGeometry::InsertTextRect(kHeight), variable, ResString(kStrOverwrite)},
        {"changed", StatusGeometry::ChangedTextRect(kHeight, false), variable,
         ResString(kStrChanged)},
        {"changed (hex)", StatusGeometry::ChangedTextRect(kHeight, true), variable,
         ResString(kStrChanged)},
        {"address", StatusGeometry::AddressTextRect(kHeight), fixed, FormatHexAddress(0x7FFFFFFF)},
        {"address past 4 GiB", StatusGeometry::AddressTextRect(kHeight), fixed,
         FormatHexAddress(0xFFFFFFFFF)},
        {"byte", StatusGeometry::ByteTextRect(kHeight), fixed, FormatHexByte(0xFF)},
        {"file information", StatusGeometry::InfoTextRect(1000), variable, LargestFileInfoText()},
    };
    for (const Case& c : cases) {
        EXPECT_LE(c.metrics.horizontalAdvance(c.text), c.rect.width()) << c.name;
        EXPECT_LE(c.metrics.height(), c.rect.height() + 2) << c.name;
    }
    // The panes of a mode follow one another without overlapping.
    for (const bool hex : {false, true}) {
        for (int i = 0; i < 3; ++i) {
            const QRect pane = StatusGeometry::PaneFrame(i, 1000, kHeight, hex);
            const QRect next = StatusGeometry::PaneFrame(i + 1, 1000, kHeight, hex);
            EXPECT_LT(pane.right(), next.left()) << hex << i;
        }
    }
    EXPECT_LT(StatusGeometry::CaretLineRect(kHeight).right(),
              StatusGeometry::CaretColonRect(kHeight).left());
    EXPECT_LE(StatusGeometry::CaretColonRect(kHeight).left() +
                  fixed.horizontalAdvance(QStringLiteral(":")),
              StatusGeometry::CaretColumnRect(kHeight).left() - 1);
    // At the default 600 pixels the information pane reaches as far left as
    // its text needs, or up to the toolbar.
    EXPECT_LE(StatusGeometry::InfoTextRect(600).left(), 343);
    EXPECT_GE(StatusGeometry::InfoPaneRect(600).left(), 291);
}

// A large file's information, with its encoding and line end, fits the
// default 600-pixel window whole: the padding and the gaps give way first.
TEST(StatusGeometryTest, LargeFileInformationFitsTheDefaultWidth) {
    const QFontMetrics variable(SystemVariableFont());
    const int width = StatusGeometry::InfoTextRect(600).width();
    const QString info = QStringLiteral("%1").arg(123456789, 8) + ResString(kStrBytes) +
                         QStringLiteral("   12/28/2026      23:58   ANSI   CR LF");
    ASSERT_GT(variable.horizontalAdvance(info), width);  // as composed it does not fit
    const QString shown = FittedInfoText(info, width);
    EXPECT_LE(variable.horizontalAdvance(shown), width);
    EXPECT_EQ(shown.simplified(), info.simplified());  // every field kept, in order
    // Text that fits is drawn as it is.
    EXPECT_EQ(FittedInfoText(QStringLiteral("  12 Bytes   ANSI"), width),
              QStringLiteral("  12 Bytes   ANSI"));
}

// The information text is drawn from 353 pixels on; its outline from 361.
TEST(StatusGeometryTest, InformationTextFrom353Pixels) {
    EXPECT_FALSE(StatusGeometry::InfoTextShown(353));
    EXPECT_TRUE(StatusGeometry::InfoTextShown(354));
    EXPECT_FALSE(StatusGeometry::InfoPaneShown(360));
    EXPECT_TRUE(StatusGeometry::InfoPaneShown(361));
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
