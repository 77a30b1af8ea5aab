// Status line geometry, formats and hint selection.
#include "app/StatusLine.h"

#include "app/AppIds.h"

namespace {

constexpr int kTextHintLeft = 246;
constexpr int kHexHintLeft = 222;
constexpr int kHintTextOffset = 4;  // text starts 4 pixels inside the pane
constexpr int kHintTextRightInset = 14;
constexpr int kPaneRightInset = 10;
constexpr int kHintMinRoom = 10;
constexpr int kInfoLeft = 340;
constexpr int kInfoMinRoom = 10;
constexpr int kInfoTextLeft = 343;
constexpr int kInfoTextTop = 6;
constexpr int kInfoTextBottom = 21;
constexpr int kPaneTop = 19;    // panes reach from H - 19
constexpr int kPaneBottom = 3;  // to H - 3
constexpr int kLineWidth = 6;
constexpr int kOptionsColorsInHex = 1;
constexpr int kOptionsTabsInText = 1;
constexpr int kOptionsColorsInText = 4;
constexpr int kHexFirstButtonHint = kCmdTextModeNew;

struct Span {
    int left;
    int right;
};
constexpr Span kTextPanes[] = {{10, 116}, {120, 179}, {183, 242}};
constexpr Span kHexPanes[] = {{10, 88}, {92, 155}, {159, 218}};

QRect FromCorners(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

namespace StatusGeometry {

bool HintPaneShown(int width, bool hexMode) {
    return (hexMode ? kHexHintLeft : kTextHintLeft) + kHintMinRoom < width - kPaneRightInset;
}

QRect HintTextRect(int width, int height, bool hexMode) {
    const int left = (hexMode ? kHexHintLeft : kTextHintLeft) + kHintTextOffset;
    return FromCorners(left, height - kTextRow, width - kHintTextRightInset, height - kTextBottom);
}

bool InfoPaneShown(int width) {
    return kInfoLeft + kInfoMinRoom < width - kPaneRightInset;
}

QRect InfoTextRect(int width) {
    return FromCorners(kInfoTextLeft, kInfoTextTop, width - kPaneRightInset, kInfoTextBottom);
}

QRect PaneFrame(int index, int width, int height, bool hexMode) {
    const int top = height - kPaneTop;
    const int bottom = height - kPaneBottom;
    if (index == 3) {
        return FromCorners(hexMode ? kHexHintLeft : kTextHintLeft, top, width - kPaneRightInset,
                           bottom);
    }
    const Span s = hexMode ? kHexPanes[index] : kTextPanes[index];
    return FromCorners(s.left, top, s.right, bottom);
}

QRect ChangedTextRect(int height, bool hexMode) {
    return hexMode ? FromCorners(163, height - kTextRow, 214, height - kTextBottom)
                   : FromCorners(187, height - kTextRow, 238, height - kTextBottom);
}
QRect InsertTextRect(int height) {
    return FromCorners(124, height - kTextRow, 175, height - kTextBottom);
}
QRect AddressTextRect(int height) {
    return FromCorners(13, height - kTextRow, 86, height - kTextBottom);
}
QRect ByteTextRect(int height) {
    return FromCorners(95, height - kTextRow, 153, height - kTextBottom);
}
QRect CaretLineRect(int height) {
    return FromCorners(11, height - kTextRow, 66, height - kTextBottom);
}
QRect CaretColumnRect(int height) {
    return FromCorners(72, height - kTextRow, 116, height - kTextBottom);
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
        .arg(static_cast<quint32>(address), 8, 16, QLatin1Char('0'))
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
