// The status line of the main window: pane geometry, pane texts and their
// formats, and the rules that choose the hint string of a menu item or
// toolbar button.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

// Where the panes of one mode stand along the status strip. The positions
// are those of the old system's fonts at the least; a pane is wider when the
// largest text it shows needs more room in the font actually used, and the
// panes after it move right.
struct PaneSpans {
    int paneLeft[3];  // sunken outlines, x from .. to (exclusive)
    int paneRight[3];
    int textLeft[3];  // where each pane's text is drawn
    int textRight[3];
    int hintLeft;  // the hint pane, up to W - 10
};

struct StatusLayout {
    PaneSpans text;
    PaneSpans hex;
    // The caret pane of text mode: the line number right-aligned up to
    // lineRight, the colon at colonX, the column from colLeft.
    int lineRight;
    int colonX;
    int colLeft;
    // The file information text needs this many pixels at its largest.
    int infoTextWidth;
};

// The layout for the two fonts of the panes (fixed: caret, address, byte;
// variable: the others).
StatusLayout MakeStatusLayout(const QFontMetrics& fixed, const QFontMetrics& variable);
// The layout of the fonts the status line paints with, made on first use.
const StatusLayout& CurrentStatusLayout();

// The largest texts the panes show: a line number of the last possible
// line, a column past the longest line, the file information of the
// largest file the hex mode shows, with a two-digit month, day and hour.
QString LargestCaretLineText();
QString LargestCaretColumnText();
QString LargestFileInfoText();
// The file information as it is drawn into a pane of the given width: the
// size's padding blanks go first, then the gaps between fields narrow.
QString FittedInfoText(const QString& text, int width);

// Geometry of a client area W x H, in client coordinates.
namespace StatusGeometry {
inline constexpr int kToolbarBottom = 24;
inline constexpr int kStripHeight = 23;
inline constexpr int kTextRow = 17;    // pane texts start at H - 17
inline constexpr int kTextBottom = 4;  // and end at H - 4
inline constexpr int kMaxHintLength = 78;

// The hint pane exists only when the client area is wide enough.
bool HintPaneShown(int width, bool hexMode);
// Rectangle the hint text is drawn in.
QRect HintTextRect(int width, int height, bool hexMode);
// The information pane's outline is drawn when 350 < W - 10, its text when
// 353 < W; the pane reaches further left when its largest text needs it.
bool InfoPaneShown(int width);
bool InfoTextShown(int width);
QRect InfoPaneRect(int width);
QRect InfoTextRect(int width);
// The sunken pane outlines of the mode (pane 1..3, hint when shown).
QRect PaneFrame(int index, int width, int height, bool hexMode);
QRect ChangedTextRect(int height, bool hexMode);
QRect InsertTextRect(int height);
QRect AddressTextRect(int height);
QRect ByteTextRect(int height);
QRect CaretLineRect(int height);
QRect CaretColumnRect(int height);
// Where the caret pane's colon is drawn.
QRect CaretColonRect(int height);
}  // namespace StatusGeometry

// Pane formats.
QString FormatCaretLine(int32_t line);      // right-aligned in 6 characters
QString FormatCaretColumn(int32_t col);     // no padding
QString FormatHexAddress(int64_t address);  // "%08llX" (8 digits or more), empty for -1
QString FormatHexByte(int byte);            // "%02X/%3d", empty for -1

// The string shown as a hint for id: command 147 in hex mode uses 148, the
// recent files 119..123 use 119, the tab widths 184..200 use 184.
int HintStringId(int id, bool hexMode);
// The hint of a command item of the menus (before HintStringId).
int MenuCommandHintId(int command, bool hexMode);
// The hint of a popup: a menu-bar popup at position barPos (0..5), or a
// submenu at subPos of the Options popup; nullopt shows nothing.
std::optional<int> PopupHintId(std::optional<int> barPos, std::optional<int> optionsSubPos,
                               bool hexMode);
// The hint of a toolbar button: its command, or 165 for the first button in
// hex mode.
int ToolbarHintId(int controlId, int command, bool hexMode);

// The remembered state of the caret pane, so an update redraws only the part
// that changed.
class CaretPane {
public:
    enum Parts { kNone = 0, kLinePart = 1, kColumnPart = 2 };
    // Returns the parts to redraw; full redraws both.
    int Update(int32_t line, int32_t col, bool full);
    int32_t Line() const { return line_; }
    int32_t Column() const { return col_; }
    QString Text() const {
        return FormatCaretLine(line_) + QStringLiteral(":") + FormatCaretColumn(col_);
    }

private:
    int32_t line_ = 1;
    int32_t col_ = 1;
};
