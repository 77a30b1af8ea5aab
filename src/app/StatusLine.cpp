// Status line geometry, formats and hint selection.
#include "app/StatusLine.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "app/AppIds.h"
#include "editor/ui/Resources.h"
#include "platform/ui/FontRecord.h"
#include "text/LineStore.h"

namespace {

constexpr int kHintTextOffset = 4;  // text starts 4 pixels inside the pane
constexpr int kHintTextRightInset = 14;
constexpr int kPaneRightInset = 10;
constexpr int kHintMinRoom = 10;
constexpr int kInfoLeft = 340;
constexpr int kInfoMinRoom = 10;
constexpr int kInfoTextInset = 3;       // the text starts 3 pixels inside its pane
constexpr int kInfoTextMinWidth = 353;  // the text is drawn when W is above this
constexpr int kInfoPaneTop = 2;
constexpr int kInfoTextTop = 6;
constexpr int kInfoTextBottom = 21;
constexpr int kToolbarRight = 283;  // the last toolbar button ends here
constexpr int kToolbarGap = 8;
constexpr int kPaneTop = 19;    // panes reach from H - 19
constexpr int kPaneBottom = 3;  // to H - 3
constexpr int kPaneGap = 4;     // between two panes
constexpr int kTextInset = 4;   // a pane's text starts this far inside it
constexpr int kTextSlack = 2;   // room kept after the widest text
constexpr int kLineWidth = 6;
constexpr int kOptionsColorsInHex = 1;
constexpr int kOptionsTabsInText = 1;
constexpr int kOptionsColorsInText = 4;
constexpr int kHexFirstButtonHint = kCmdTextModeNew;

// The old system's spans, the least each pane gets.
constexpr int kFirstPaneLeft = 10;
constexpr int kTextPaneRight[] = {116, 179, 242};
constexpr int kHexPaneRight[] = {88, 155, 218};
constexpr int kHexAddressTextLeft = 13;
constexpr int kHexByteTextLeft = 95;
// Caret pane of text mode.
constexpr int kLineLeft = 11;
constexpr int kColonX = 62;
constexpr int kColumnLeft = 72;
constexpr int kColonGap = 3;                           // blank pixels on either side of the colon
constexpr int32_t kLargestLine = kMaxFileBackedLines;  // lines count from 1
constexpr int32_t kLargestColumn = MaxLineLength + 1;  // behind the longest line
constexpr int64_t kLargestFileSize = INT32_MAX;
// The address pane has room for nine digits: every address of a file of up
// to 64 GiB.
constexpr int64_t kWidestPaneAddress = 0xFFFFFFFFF;

QRect FromCorners(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int Widest(const QFontMetrics& metrics, std::initializer_list<QString> texts) {
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

// Lays out three panes from the first one's right edge: each later pane
// starts kPaneGap after the one before and is at least as wide as the old
// system's, or as its widest text needs.
void LayOut(PaneSpans& spans, const int (&oldRight)[3], const int (&needed)[3]) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            spans.paneLeft[i] = spans.paneRight[i - 1] + kPaneGap;
            spans.textLeft[i] = spans.paneLeft[i] + kTextInset;
        }
        const int oldTextWidth = (oldRight[i] - kTextInset) - spans.textLeft[i];
        spans.textRight[i] = spans.textLeft[i] + std::max(oldTextWidth, needed[i] + kTextSlack);
        spans.paneRight[i] = std::max(oldRight[i], spans.textRight[i] + kTextInset);
    }
    spans.hintLeft = spans.paneRight[2] + kPaneGap;
}

const PaneSpans& Spans(bool hexMode) {
    return hexMode ? CurrentStatusLayout().hex : CurrentStatusLayout().text;
}

}  // namespace

StatusLayout MakeStatusLayout(const QFontMetrics& fixed, const QFontMetrics& variable) {
    StatusLayout layout{};
    // The caret pane: the line field holds the largest line number, the
    // colon keeps a gap on both sides, the column field the largest column.
    layout.lineRight =
        std::max(kColonX - kColonGap, kLineLeft + fixed.horizontalAdvance(LargestCaretLineText()));
    layout.colonX = layout.lineRight + kColonGap;
    layout.colLeft = std::max(
        kColumnLeft, layout.colonX + fixed.horizontalAdvance(QStringLiteral(":")) + kColonGap);
    const int changed = variable.horizontalAdvance(ResString(kStrChanged));
    const int textNeeded[3] = {
        layout.colLeft + fixed.horizontalAdvance(LargestCaretColumnText()) - kLineLeft,
        Widest(variable, {ResString(kStrInsert), ResString(kStrOverwrite)}), changed};
    layout.text.paneLeft[0] = kFirstPaneLeft;
    layout.text.textLeft[0] = kLineLeft;
    LayOut(layout.text, kTextPaneRight, textNeeded);

    const int hexNeeded[3] = {fixed.horizontalAdvance(FormatHexAddress(kWidestPaneAddress)),
                              fixed.horizontalAdvance(FormatHexByte(0xFF)), changed};
    layout.hex.paneLeft[0] = kFirstPaneLeft;
    layout.hex.textLeft[0] = kHexAddressTextLeft;
    LayOut(layout.hex, kHexPaneRight, hexNeeded);
    // The byte text keeps its own start inside its pane.
    layout.hex.textLeft[1] = std::max(layout.hex.textLeft[1], kHexByteTextLeft);
    layout.infoTextWidth = variable.horizontalAdvance(LargestFileInfoText()) + kTextSlack;
    return layout;
}

const StatusLayout& CurrentStatusLayout() {
    static const StatusLayout layout =
        MakeStatusLayout(QFontMetrics(SystemFixedFont()), QFontMetrics(SystemVariableFont()));
    return layout;
}

QString LargestCaretLineText() {
    return FormatCaretLine(kLargestLine);
}

QString LargestCaretColumnText() {
    return FormatCaretColumn(kLargestColumn);
}

QString LargestFileInfoText() {
    constexpr int kSizeWidth = 8;
    return QStringLiteral("%1").arg(static_cast<qlonglong>(kLargestFileSize), kSizeWidth) +
           ResString(kStrBytes) + QStringLiteral("   ") + QStringLiteral("12/28/2026") +
           QStringLiteral("      ") + QStringLiteral("23:58") + QStringLiteral("      R/O") +
           // the encoding and the line end that the title adds in text mode
           QStringLiteral("   UTF-8") + QStringLiteral("   CR LF");
}

namespace StatusGeometry {

bool HintPaneShown(int width, bool hexMode) {
    return Spans(hexMode).hintLeft + kHintMinRoom < width - kPaneRightInset;
}

QRect HintTextRect(int width, int height, bool hexMode) {
    const int left = Spans(hexMode).hintLeft + kHintTextOffset;
    return FromCorners(left, height - kTextRow, width - kHintTextRightInset, height - kTextBottom);
}

bool InfoPaneShown(int width) {
    return kInfoLeft + kInfoMinRoom < width - kPaneRightInset;
}

bool InfoTextShown(int width) {
    return kInfoTextMinWidth < width;
}

// The information pane reaches further left, up to the toolbar, when its
// largest text needs the room.
int InfoPaneLeft(int width) {
    const int wanted =
        width - kPaneRightInset - CurrentStatusLayout().infoTextWidth - kInfoTextInset;
    return std::max(kToolbarRight + kToolbarGap, std::min(kInfoLeft, wanted));
}

QRect InfoPaneRect(int width) {
    return FromCorners(InfoPaneLeft(width), kInfoPaneTop, width - kPaneRightInset, kInfoTextBottom);
}

QRect InfoTextRect(int width) {
    return FromCorners(InfoPaneLeft(width) + kInfoTextInset, kInfoTextTop, width - kPaneRightInset,
                       kInfoTextBottom);
}

QRect PaneFrame(int index, int width, int height, bool hexMode) {
    const int top = height - kPaneTop;
    const int bottom = height - kPaneBottom;
    const PaneSpans& spans = Spans(hexMode);
    if (index == 3) {
        return FromCorners(spans.hintLeft, top, width - kPaneRightInset, bottom);
    }
    return FromCorners(spans.paneLeft[index], top, spans.paneRight[index], bottom);
}

namespace {
QRect PaneText(const PaneSpans& spans, int index, int height) {
    return FromCorners(spans.textLeft[index], height - kTextRow, spans.textRight[index],
                       height - kTextBottom);
}
}  // namespace

QRect ChangedTextRect(int height, bool hexMode) {
    return PaneText(Spans(hexMode), 2, height);
}
QRect InsertTextRect(int height) {
    return PaneText(Spans(false), 1, height);
}
QRect AddressTextRect(int height) {
    return PaneText(Spans(true), 0, height);
}
QRect ByteTextRect(int height) {
    return PaneText(Spans(true), 1, height);
}
QRect CaretLineRect(int height) {
    return FromCorners(kLineLeft, height - kTextRow, CurrentStatusLayout().lineRight,
                       height - kTextBottom);
}
QRect CaretColonRect(int height) {
    const StatusLayout& layout = CurrentStatusLayout();
    return FromCorners(layout.colonX, height - kTextRow, layout.colLeft, height - kTextBottom);
}
QRect CaretColumnRect(int height) {
    return FromCorners(CurrentStatusLayout().colLeft, height - kTextRow, Spans(false).textRight[0],
                       height - kTextBottom);
}

}  // namespace StatusGeometry

QString FormatCaretLine(int32_t line) {
    return QStringLiteral("%1").arg(line, kLineWidth);
}

QString FormatCaretColumn(int32_t col) {
    return QString::number(col);
}

QString FormatHexAddress(int64_t address) {
    if (address == -1) {
        return {};
    }
    return QStringLiteral("%1")
        .arg(static_cast<quint64>(address), 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString FormatHexByte(int byte) {
    if (byte == -1) {
        return {};
    }
    return QStringLiteral("%1/%2").arg(byte, 2, 16, QLatin1Char('0')).toUpper().arg(byte, 3);
}

int HintStringId(int id, bool hexMode) {
    if (id == kCmdGoTo && hexMode) {
        return kStrHintGoToAddress;
    }
    if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
        return kStrHintOpenRecent;
    }
    if (id >= kCmdTabBase && id <= kCmdTabLast) {
        return kStrHintSetTab;
    }
    return id;
}

int MenuCommandHintId(int command, bool hexMode) {
    if (command == kCmdUndo && hexMode) {
        return kStrHintUndoAll;
    }
    return command;
}

std::optional<int> PopupHintId(std::optional<int> barPos, std::optional<int> optionsSubPos,
                               bool hexMode) {
    if (barPos) {
        return kStrHintPopupFirst + *barPos;
    }
    if (!optionsSubPos) {
        return std::nullopt;
    }
    if (hexMode) {
        if (*optionsSubPos == kOptionsColorsInHex) {
            return kStrHintColors;
        }
        return std::nullopt;
    }
    if (*optionsSubPos == kOptionsTabsInText) {
        return kStrHintTabs;
    }
    if (*optionsSubPos == kOptionsColorsInText) {
        return kStrHintColors;
    }
    return std::nullopt;
}

int ToolbarHintId(int controlId, int command, bool hexMode) {
    if (controlId == kToolbarFirstId && hexMode) {
        return kHexFirstButtonHint;
    }
    return command;
}

int CaretPane::Update(int32_t line, int32_t col, bool full) {
    int parts = kNone;
    if (full || line != line_) {
        line_ = line;
        parts |= kLinePart;
    }
    if (full || col != col_) {
        col_ = col;
        parts |= kColumnPart;
    }
    return parts;
}
