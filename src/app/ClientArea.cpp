// Painting of the main window's frame and status line.
#include "app/ClientArea.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <utility>

#include "app/Frame3D.h"
#include "editor/ui/Resources.h"
#include "platform/ui/FontRecord.h"

namespace {

// Draws the toolbar strip, the nested frame and the panes around the editor view, and tells which
// rectangle is left for that view. State flows one way: the owner changes the StatusState held
// here by reference, then calls the matching Update method, which only marks a rectangle for
// repainting. Qt later calls paintEvent, which reads the state afresh and draws the panes through
// PaintStatus. Update requests and painting take their rectangles from the same StatusGeometry
// functions, so a pane that moves there moves for both.
constexpr int kViewTop = 31;
constexpr int kViewHeightInset = 58;
constexpr int kTextViewLeft = 9;
constexpr int kTextViewWidthInset = 15;
// Both modes end at the same right edge: 9 - 15 and 6 - 12 both give width - 6. Change a left
// value and its inset together, or the view runs over the frame.
constexpr int kHexViewLeft = 6;
constexpr int kHexViewWidthInset = 12;
constexpr int kPaneCount = 3;
// Panes 0 to 2 are framed at every width; index 3 follows them and is framed only when
// HintPaneShown allows it.
constexpr int kHintPane = 3;

}  // namespace

// The size is padded with blanks to line the figures up; in a pane too
// narrow for the whole text those blanks go first, then the gaps between the
// fields narrow, the widest first, down to one blank, so the date, time and
// marks at its end stay readable.
QString FittedInfoText(const QString& text, int width) {
    const QFontMetrics metrics(SystemVariableFont());
    QString shown = text;
    // Stops as soon as the text fits, so a pane that is wide enough keeps the padding.
    while (shown.startsWith(QLatin1Char(' ')) && metrics.horizontalAdvance(shown) > width) {
        shown.remove(0, 1);
    }
    // Each pass removes one blank and measures again. The loop ends when the text fits or no run
    // longer than one blank is left; in that case the text returned is still wider than the pane.
    while (metrics.horizontalAdvance(shown) > width) {
        // The widest run of blanks between two fields.
        qsizetype best = -1;
        // Starting at 1 keeps single blanks out of the choice, so two fields never run together.
        // With gaps of 2 and 3 blanks the second shrinks to 2 first; then, on a tie, the leftmost
        // goes to 1, and the other last.
        qsizetype bestLength = 1;
        for (qsizetype i = 0; i < shown.size();) {
            qsizetype j = i;
            while (j < shown.size() && shown[j] == QLatin1Char(' ')) {
                ++j;
            }
            if (j - i > bestLength) {
                best = i;
                bestLength = j - i;
            }
            // A character that is no blank moves the scan on by one; a run is skipped as a whole,
            // so it is measured once and at its full length.
            i = j == i ? i + 1 : j;
        }
        if (best < 0) {
            break;
        }
        shown.remove(best, 1);
    }
    return shown;
}

namespace {

void SunkenPane(QPainter& painter, const QRect& r) {
    Bevel(painter, r.left(), r.top(), r.right(), r.bottom(), 1, false);
}

}  // namespace

// The state is kept by reference and must outlive this widget. hexPanes is a function rather than
// a flag, so each request and each paint asks for the mode of that moment. The auto-filled
// background gives the face colour to what paintEvent leaves undrawn.
ClientArea::ClientArea(QWidget* parent, const StatusState& state, std::function<bool()> hexPanes)
    : QWidget(parent), state_(state), hexPanes_(std::move(hexPanes)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFaceColor);
    setPalette(pal);
}

// Static, so that a view's place can be worked out before the view exists. The innermost bevel
// starts at 4, 29 and is 2 thick, hence the top at 31. For 800 by 600, text mode gives 785 by 542
// at 9, 31 and hex mode 788 by 542 at 6, 31.
QRect ClientArea::ViewRect(int width, int height, bool hexMode) {
    if (hexMode) {
        return QRect(kHexViewLeft, kViewTop, width - kHexViewWidthInset, height - kViewHeightInset);
    }
    return QRect(kTextViewLeft, kViewTop, width - kTextViewWidthInset, height - kViewHeightInset);
}

// parts is a bit mask; line and column are requested separately, so moving along one line repaints
// the column field alone.
void ClientArea::UpdateCaretParts(int parts) {
    if (parts & CaretPane::kLinePart) {
        update(StatusGeometry::CaretLineRect(height()));
    }
    if (parts & CaretPane::kColumnPart) {
        update(StatusGeometry::CaretColumnRect(height()));
    }
}

void ClientArea::UpdateInsertPane() {
    update(StatusGeometry::InsertTextRect(height()));
}

void ClientArea::UpdateChangedPane() {
    update(StatusGeometry::ChangedTextRect(height(), hexPanes_()));
}

void ClientArea::UpdateHexPanes() {
    update(StatusGeometry::AddressTextRect(height()));
    update(StatusGeometry::ByteTextRect(height()));
}

// A hidden hint pane gets no request; its text stays in the state and is drawn once the pane is
// shown again.
void ClientArea::UpdateHint() {
    if (StatusGeometry::HintPaneShown(width(), hexPanes_())) {
        update(StatusGeometry::HintTextRect(width(), height(), hexPanes_()));
    }
}

void ClientArea::UpdateInfo() {
    update(StatusGeometry::InfoTextRect(width()));
}

void ClientArea::UpdateStatusStrip() {
    update(
        QRect(0, height() - StatusGeometry::kStripHeight, width(), StatusGeometry::kStripHeight));
}

// The view is not moved here: the new size is only announced, and whoever listens has to place the
// children.
void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized(width(), height());
}

// Draws everything each time; Qt clips the painter to the region asked for, which is what keeps
// the single-pane requests cheap.
void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    FillFace(painter, 0, 0, w, StatusGeometry::kToolbarBottom);
    FillFace(painter, 0, h - StatusGeometry::kStripHeight, w, h);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, StatusGeometry::kToolbarBottom, w, StatusGeometry::kToolbarBottom);
    painter.drawLine(0, h - StatusGeometry::kStripHeight, w, h - StatusGeometry::kStripHeight);
    // Three rings of 2 pixels each, from the outside in: raised edge, flat band, sunken edge.
    // Their tops at 25, 27 and 29 lead to the view's top at 31, so a change of thickness here must
    // go into ViewRect too.
    Bevel(painter, 0, 25, w - 1, h - 22, 2, true);
    FaceFrame(painter, 2, 27, w - 3, h - 24, 2);
    Bevel(painter, 4, 29, w - 5, h - 26, 2, false);
    PaintStatus(painter);
}

void ClientArea::PaintStatus(QPainter& painter) {
    const int w = width();
    const int h = height();
    // Asked once, so all panes of one paint are laid out for the same mode.
    const bool hex = hexPanes_();
    for (int i = 0; i < kPaneCount; ++i) {
        SunkenPane(painter, StatusGeometry::PaneFrame(i, w, h, hex));
    }
    const bool hintShown = StatusGeometry::HintPaneShown(w, hex);
    if (hintShown) {
        SunkenPane(painter, StatusGeometry::PaneFrame(kHintPane, w, h, hex));
    }
    if (hex) {
        PaneText(painter, StatusGeometry::AddressTextRect(h), true,
                 FormatHexAddress(state_.hexAddress));
        PaneText(painter, StatusGeometry::ByteTextRect(h), true, FormatHexByte(state_.hexByte));
    } else {
        PaneText(painter, StatusGeometry::InsertTextRect(h), false,
                 ResString(state_.insertMode ? kStrInsert : kStrOverwrite));
        const QRect lineRect = StatusGeometry::CaretLineRect(h);
        const QRect colRect = StatusGeometry::CaretColumnRect(h);
        // QRect::right() and bottom() name the last pixel inside, while FillFace takes the edge
        // beyond it, as the calls with w and h in paintEvent do; hence the + 1.
        FillFace(painter, lineRect.left(), lineRect.top(), lineRect.right() + 1,
                 lineRect.bottom() + 1);
        FillFace(painter, colRect.left(), colRect.top(), colRect.right() + 1, colRect.bottom() + 1);
        painter.setFont(SystemFixedFont());
        painter.setPen(Qt::black);
        // The line field is as wide as the largest line number, so the
        // number stands right-aligned in it and never reaches the colon.
        painter.drawText(lineRect, Qt::AlignRight | Qt::AlignTop,
                         FormatCaretLine(state_.caret.Line()));
        painter.drawText(StatusGeometry::CaretColonRect(h), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral(":"));
        painter.drawText(colRect, Qt::AlignLeft | Qt::AlignTop,
                         FormatCaretColumn(state_.caret.Column()));
    }
    if (StatusGeometry::InfoPaneShown(w)) {
        SunkenPane(painter, StatusGeometry::InfoPaneRect(w));
    }
    // The frame and the text of the information pane have separate width tests, so neither may be
    // taken to imply the other.
    if (StatusGeometry::InfoTextShown(w)) {
        const QRect infoRect = StatusGeometry::InfoTextRect(w);
        PaneText(painter, infoRect, false, FittedInfoText(state_.fileInfo, infoRect.width()));
    }
    PaneText(painter, StatusGeometry::ChangedTextRect(h, hex), false,
             state_.modified ? ResString(kStrChanged) : QString());
    if (hintShown) {
        // A hint takes precedence; progress shows only while the hint is empty, and comes back by
        // itself once the hint is cleared.
        const bool progress = state_.hint.isEmpty() && !state_.progress.isEmpty();
        PaneText(painter, StatusGeometry::HintTextRect(w, h, hex), false,
                 progress ? state_.progress : state_.hint,
                 state_.hintIsError ? kErrorTextColor : QColor(Qt::black));
    }
}
