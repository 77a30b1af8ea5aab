// HexEdit: construction, fonts and colours, geometry, scrolling and painting.
// Cursor, keyboard, mouse, editing and copying are in HexEditInput.cpp.
#include "hex/ui/HexEdit.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Charset.h"
#include "platform/ui/ScrollAction.h"
#include "search/FileScanner.h"

namespace {

// A background whose red, green and blue sum above this is light: changed
// bytes are then drawn white on black, else black on light grey.
constexpr int kLightBackgroundSum = 381;
const QColor kMarkOnLightBack(0, 0, 0);
const QColor kMarkOnLightText(255, 255, 255);
const QColor kMarkOnDarkBack(192, 192, 192);
const QColor kMarkOnDarkText(0, 0, 0);
constexpr int kWheelLines = 3;
constexpr int kWheelNotch = 120;
constexpr unsigned char kFirstPlain = 0x20;
constexpr unsigned char kLastPlain = 0x7F;
constexpr int kHexDigitsPerByte = 2;
// Cells further than this from the view are placed this far: their pixels
// stay far outside the widget and the products stay small.
constexpr int64_t kFarCells = int64_t{1} << 20;

// With the count held to 2^20, the pixel product fits an int as long as a cell is smaller than
// 2048 pixels.
int64_t Near(int64_t cells) {
    return std::clamp<int64_t>(cells, -kFarCells, kFarCells);
}

QString CellText(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

}  // namespace

// Keeps a reference to doc, which must outlive the widget. The notifier is already called before
// the constructor returns, so whatever it uses must be ready by then.
HexEdit::HexEdit(QWidget* parent, const QRect& geometry, HexDoc& doc, const QFont& font,
                 const QColor& textColour, const QColor& addressColour, const QBrush& background,
                 HexNotifier notify)
    : QWidget(parent),
      doc_(doc),
      notify_(std::move(notify)),
      textColour_(textColour),
      addressColour_(addressColour),
      background_(background) {
    setObjectName(QStringLiteral("HexEdit"));
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // The bars must exist before SetFont below, because working out the ranges asks them for their
    // size hints.
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vBar_, hBar_}) {
        bar->setTracking(false);  // a dragged thumb scrolls when it is released
        // Without focus of their own, the bars leave the keyboard with the view when they are
        // clicked.
        bar->setFocusPolicy(Qt::NoFocus);
        const bool vertical = bar == vBar_;
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar, vertical](int action) { OnBarAction(bar, vertical, action); });
        connect(bar, &QScrollBar::valueChanged, this,
                [this, vertical](int value) { OnBarValue(vertical, value); });
    }
    setGeometry(geometry);
    SetFont(font);
    Notify(kHexNotifyEditMode, editMode_ ? 1 : 0);
}

HexEdit::~HexEdit() = default;

void HexEdit::Notify(int code, int64_t value) {
    if (notify_) {
        notify_(code, value);
    }
}

void HexEdit::ReportFileState() {
    const int16_t state = doc_.FileErrorState();
    if (state != reportedFileError_) {
        // Stored before notifying, so a handler that leads back here finds the state already
        // reported. A file that stays unreadable is reported once, not on each paint.
        reportedFileError_ = state;
        Notify(kHexNotifyFileError, state);
    }
}

uint8_t HexEdit::StatusByteAt(int64_t offset) {
    if (offset < 0) {
        return 0;
    }
    const uint8_t value = doc_.ValueAt(offset);
    // ValueAt may have read the file, which can set or clear the error state.
    ReportFileState();
    return value;
}

HexOpenResult HexEdit::OpenFile(const char* path, FileOutcome* outcome) {
    const HexOpenResult result = doc_.Open(path, outcome);
    // A failed open leaves the document as it was, so the view, the selection and the search stay
    // too.
    if (result != HexOpenResult::Ok) {
        return result;
    }
    hexSearch_.reset();
    // The new size, and perhaps a wider address column, change the ranges. They must be current
    // before the scrolling below, because ScrollTo clamps against them.
    UpdateRanges();
    update();
    setFocus(Qt::OtherFocusReason);
    if (editMode_) {
        // The old cursor may lie past the end of the new file, so it is put on the first byte
        // before the selection is cleared there.
        cursor_.Line = 0;
        cursor_.Column = PaneFirstColumn(cursor_.CharPane);
        ClearSelection(0);
        MoveTo(cursor_.Column, 0, false);
    } else {
        ScrollTo(view_.XPos, 0);
        ClearSelection(0);
        // ScrollTo sends no notification and returns early when the view is already at the top, so
        // address 0 is reported here.
        Notify(kHexNotifyAddress, 0);
    }
    return result;
}

bool HexEdit::SaveChanges(const char* path, FileOutcome* outcome) {
    // A successful save empties the change list, so the offsets are copied beforehand. They are
    // needed afterwards to repaint the bytes that lose their mark.
    std::vector<int64_t> marked;
    marked.reserve(static_cast<size_t>(doc_.Changes().Count()));
    for (int32_t i = 0; i < doc_.Changes().Count(); ++i) {
        marked.push_back(doc_.Changes().At(i).Offset);
    }
    if (!doc_.SaveChanges(path, outcome)) {
        return false;
    }
    for (int64_t offset : marked) {
        InvalidateByte(offset);
    }
    Notify(kHexNotifyModified, 0);
    return true;
}

// Takes ownership and destroys the scanner held before. OpenFile drops the scanner when another
// file is opened.
void HexEdit::SetHexSearch(std::unique_ptr<FileScanner> scanner) {
    hexSearch_ = std::move(scanner);
}

// ---- fonts, colours, geometry

void HexEdit::MeasureFont() {
    const QFontMetrics metrics(font_);
    // The layout gives each character this one width, so columns line up with the glyphs just for
    // a fixed-pitch font. The minimum of 1 here and for the line height also keeps the divisions
    // in paintEvent from dividing by zero.
    charWidth_ = std::max(1, metrics.averageCharWidth());
    lineHeight_ = std::max(1, metrics.height() + std::max(0, metrics.leading()));
    ascent_ = metrics.ascent();
}

void HexEdit::SetFont(const QFont& font) {
    InvalidateCaret();
    font_ = font;
    MeasureFont();
    // Must follow MeasureFont: pages and ranges are computed from the cell size.
    UpdateRanges();
    update();
}

bool HexEdit::SetDosMode(bool flag) {
    const bool previous = dosMode_;
    dosMode_ = flag;
    if (previous != flag) {
        update();
    }
    return previous;
}

bool HexEdit::ToggleShowAll() {
    const bool previous = showAll_;
    showAll_ = !showAll_;
    update();
    return previous;
}

void HexEdit::SetColour(HexColour which, const QColor& colour) {
    (which == HexColour::Text ? textColour_ : addressColour_) = colour;
    update();
}

void HexEdit::SetBackground(const QBrush& brush) {
    background_ = brush;
    update();
}

// Uses the bars' size hints, not their current geometry, so the result is right even before
// LayoutBars has placed them. Their room is reserved whether or not there is anything to scroll.
QRect HexEdit::ClientRect() const {
    const int barWidth = vBar_->sizeHint().width();
    const int barHeight = hBar_->sizeHint().height();
    return QRect(0, 0, std::max(0, width() - barWidth), std::max(0, height() - barHeight));
}

void HexEdit::LayoutBars() {
    const QRect client = ClientRect();
    vBar_->setGeometry(client.width(), 0, width() - client.width(), client.height());
    hBar_->setGeometry(0, client.height(), client.width(), height() - client.height());
}

// Has to run after each change of font, widget size or document. A larger window or a shorter file
// shrinks the ranges, and a position now beyond them is pulled back. This sends no address
// notification.
void HexEdit::UpdateRanges() {
    const QRect client = ClientRect();
    view_.XPage = HexPage(client.width(), charWidth_);
    view_.YPage = HexPage(client.height(), lineHeight_);
    xRange_ = HexXRange(client.width(), charWidth_, doc_.Columns().LineLength());
    yRange_ = HexYRange(doc_.Size(), client.height(), lineHeight_);
    const int64_t x = std::clamp<int64_t>(view_.XPos, 0, xRange_);
    const int64_t y = std::clamp<int64_t>(view_.YPos, 0, yRange_);
    if (x != view_.XPos || y != view_.YPos) {
        view_.XPos = x;
        view_.YPos = y;
        update();
    }
    SyncBars();
}

void HexEdit::SyncBars() {
    // Setting range or value would emit valueChanged, and OnBarValue would take that for a scroll
    // by the user. A scaled bar could then shift the view.
    const QSignalBlocker blockV(vBar_);
    const QSignalBlocker blockH(hBar_);
    // The range goes first, because setValue clamps to the range in force.
    vBar_->setRange(0, HexBarMax(yRange_));
    vBar_->setPageStep(static_cast<int>(std::clamp<int64_t>(view_.YPage, 1, kHexScrollBarMax)));
    vBar_->setValue(HexBarValue(view_.YPos, yRange_));
    hBar_->setRange(0, HexBarMax(xRange_));
    hBar_->setPageStep(static_cast<int>(std::clamp<int64_t>(view_.XPage, 1, kHexScrollBarMax)));
    hBar_->setValue(HexBarValue(view_.XPos, xRange_));
}

void HexEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutBars();
    UpdateRanges();
}

// ---- scrolling

void HexEdit::ScrollTo(int64_t x, int64_t y) {
    x = std::clamp<int64_t>(x, 0, xRange_);
    y = std::clamp<int64_t>(y, 0, yRange_);
    // Old minus new: going down by 3 lines gives -3, which moves the drawn content up, as scroll
    // expects.
    const int64_t dx = view_.XPos - x;
    const int64_t dy = view_.YPos - y;
    if (dx == 0 && dy == 0) {
        return;
    }
    // Stored before anything is repainted, because ColumnX and LineY place cells relative to this
    // position.
    view_.XPos = x;
    view_.YPos = y;
    const QRect client = ClientRect();
    const int64_t dxPixels = Near(dx) * charWidth_;
    const int64_t dyPixels = Near(dy) * lineHeight_;
    if (std::abs(dxPixels) < client.width() && std::abs(dyPixels) < client.height()) {
        // Moves what is drawn; only the uncovered strip is painted again.
        scroll(static_cast<int>(dxPixels), static_cast<int>(dyPixels), client);
    } else {
        update(client);
    }
    SyncBars();
}

void HexEdit::ScrollByInViewMode(int64_t dx, int64_t dy) {
    const int64_t oldY = view_.YPos;
    ScrollTo(view_.XPos + dx, view_.YPos + dy);
    // In edit mode scrolling leaves the cursor where it is, so there is no new address to report.
    // A purely horizontal scroll reports none either.
    if (!editMode_ && view_.YPos != oldY) {
        Notify(kHexNotifyAddress, CursorOffset());
    }
}

// Works from the view's own position, not the bar's value. In a file of 1,000,000 lines one bar
// unit stands for about 30 lines, yet an arrow click still has to move a single line.
void HexEdit::OnBarAction(QScrollBar* bar, bool vertical, int action) {
    const int64_t page = vertical ? view_.YPage : view_.XPage;
    const int64_t pos = vertical ? view_.YPos : view_.XPos;
    const int64_t range = vertical ? yRange_ : xRange_;
    const std::optional<int64_t> step = ScrollActionTarget(action, pos, page, range);
    if (!step) {
        return;  // thumb moves arrive as valueChanged on release
    }
    const int64_t target = *step;
    // Steps count in lines even when the bar is scaled; the bar only follows.
    if (vertical) {
        ScrollByInViewMode(0, target - pos);
    } else {
        ScrollByInViewMode(target - pos, 0);
    }
    // Qt has moved the slider for this action but passes it on as the value just after this
    // signal. Setting it to the position really reached keeps OnBarValue from scrolling a second
    // time.
    bar->setSliderPosition(HexBarValue(vertical ? view_.YPos : view_.XPos, range));
}

void HexEdit::OnBarValue(bool vertical, int value) {
    const int64_t range = vertical ? yRange_ : xRange_;
    const int64_t pos = vertical ? view_.YPos : view_.XPos;
    if (HexBarValue(pos, range) == value) {
        return;  // the bar shows where we are already
    }
    const int64_t target = HexPosFromBar(value, range);
    if (vertical) {
        ScrollByInViewMode(0, target - pos);
    } else {
        ScrollByInViewMode(target - pos, 0);
    }
}

void HexEdit::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for a usual wheel notch, positive when turned away from the user. A delta of
    // 240 thus scrolls 6 lines towards the start.
    const int notches = event->angleDelta().y() / kWheelNotch;
    if (notches != 0) {
        ScrollByInViewMode(0, -static_cast<int64_t>(notches) * kWheelLines);
    }
    // An event left unaccepted would go on to the parent widget, which might scroll as well.
    event->accept();
}

void HexEdit::ScrollLineToTop(int64_t line) {
    ScrollTo(view_.XPos, line);
    // In view mode the address is reported even when the line was already at the top.
    if (!editMode_) {
        Notify(kHexNotifyAddress, CursorOffset());
    }
}

// ---- painting

int HexEdit::ColumnX(int64_t column) const {
    // Takes a column of the 8-digit layout and shifts it for wider addresses before subtracting
    // XPos, which counts in drawn columns. A cell left of the view gets a negative x.
    return static_cast<int>(Near(doc_.Columns().Drawn(column) - view_.XPos) * charWidth_);
}

int HexEdit::LineY(int64_t line) const {
    return static_cast<int>(Near(line - view_.YPos) * lineHeight_);
}

QRect HexEdit::CellRect(int64_t line, int64_t column, int columns) const {
    return QRect(ColumnX(column), LineY(line), columns * charWidth_, lineHeight_);
}

void HexEdit::InvalidateByte(int64_t offset) {
    const int64_t line = offset / kBytesPerLine;
    // The extra line is the one that may be cut off at the bottom edge.
    if (line < view_.YPos || line > view_.YPos + view_.YPage + 1) {
        return;
    }
    const auto index = static_cast<int>(offset % kBytesPerLine);
    update(CellRect(line, HexColumnOf(index), kHexDigitsPerByte + kHexDigitsPerByte));
    update(CellRect(line, CharColumnOf(index), kHexDigitsPerByte));
}

void HexEdit::InvalidateLines(int64_t fromOffset, int64_t toOffset) {
    if (toOffset < fromOffset) {
        std::swap(fromOffset, toOffset);
    }
    int64_t first = fromOffset / kBytesPerLine;
    int64_t last = toOffset / kBytesPerLine;
    first = std::max(first, view_.YPos);
    last = std::min(last, view_.YPos + view_.YPage + 1);
    if (first > last) {
        return;
    }
    const QRect client = ClientRect();
    update(
        QRect(0, LineY(first), client.width(), static_cast<int>((last - first + 1) * lineHeight_)));
}

void HexEdit::InvalidateCaret() {
    if (editMode_) {
        update(CellRect(cursor_.Line, cursor_.Column, 1));
    }
}

void HexEdit::DrawCell(QPainter& painter, int64_t column, int y, unsigned char byte) {
    const char32_t codePoint = dosMode_ ? Cp437ToUnicode(byte) : Cp1252ToUnicode(byte);
    // drawText expects the baseline, while y is the top of the line.
    painter.drawText(ColumnX(column), y + ascent_, CellText(codePoint));
}

// Draws the line as stored in the file first, then covers the changed bytes with their pending
// values. The painter's font must be set already; the pen is set here.
void HexEdit::PaintLine(QPainter& painter, int64_t line, const unsigned char* bytes,
                        const QColor& markBack, const QColor& markText) {
    const int64_t lineOffset = line * kBytesPerLine;
    const DumpColumns columns = doc_.Columns();
    if (!columns.Fits(lineOffset)) {
        return;  // past the end, an address too wide to show; never drawn wrapped
    }
    char text[kDumpLineBufferSize];
    doc_.FormatDumpLine(text, lineOffset, bytes, showAll_);
    const int y = LineY(line);
    const int baseline = y + ascent_;
    painter.setPen(addressColour_);
    painter.drawText(ColumnX(0), baseline, QString::fromLatin1(text, columns.AddressLength()));
    painter.setPen(textColour_);
    // Each cell is placed by its own column, so small differences between glyph and cell widths
    // cannot add up along the line.
    for (int i = 0; i < kBytesPerLine; ++i) {
        const int column = HexColumnOf(i) - 1;  // the separator and both digits
        painter.drawText(ColumnX(column), baseline,
                         QString::fromLatin1(text + columns.Drawn(column), kDumpCellWidth));
        // Taken from the formatted text and not from bytes, so positions past the end of the file
        // stay blank.
        DrawCell(painter, CharColumnOf(i), y,
                 static_cast<unsigned char>(text[columns.Drawn(CharColumnOf(i))]));
    }
    const ChangeList& changes = doc_.Changes();
    if (changes.Empty()) {
        return;
    }
    // Relies on the list being sorted by offset: it starts at the first change not before this
    // line and stops at the first one beyond it.
    for (int32_t k = changes.LowerBound(lineOffset); k < changes.Count(); ++k) {
        const ByteChange& change = changes.At(k);
        if (change.Offset >= lineOffset + kBytesPerLine) {
            break;
        }
        const auto j = static_cast<int>(change.Offset - lineOffset);
        const unsigned char value = change.NewValue;
        // The new value did not go through FormatDumpLine, so the rule for plain characters is
        // applied here: 0x0A shows as a dot unless showAll_ is on.
        const unsigned char shown = (showAll_ || (value >= kFirstPlain && value <= kLastPlain))
                                        ? value
                                        : static_cast<unsigned char>('.');
        char hex[kHexDigitsPerByte + 1];
        std::snprintf(hex, sizeof hex, "%02X", value);
        // The fill hides the stored digits drawn above; without it old and new would show on top
        // of each other.
        painter.fillRect(CellRect(line, HexColumnOf(j), kHexDigitsPerByte), markBack);
        painter.fillRect(CellRect(line, CharColumnOf(j), 1), markBack);
        painter.setPen(markText);
        painter.drawText(ColumnX(HexColumnOf(j)), baseline,
                         QString::fromLatin1(hex, kHexDigitsPerByte));
        DrawCell(painter, CharColumnOf(j), y, shown);
    }
    painter.setPen(textColour_);
}

void HexEdit::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, background_);
    painter.setFont(font_);
    painter.setBackgroundMode(Qt::TransparentMode);

    const QColor back = background_.color();
    // A grey of 127 sums to 381 and counts as dark, one of 128 sums to 384 and counts as light.
    const bool light = back.red() + back.green() + back.blue() > kLightBackgroundSum;
    const QColor markBack = light ? kMarkOnLightBack : kMarkOnDarkBack;
    const QColor markText = light ? kMarkOnLightText : kMarkOnDarkText;

    const int top = std::max(0, area.top());
    const int bottom = area.top() + area.height();
    const int64_t first = view_.YPos + top / lineHeight_;
    // Counts generously, because the area may begin and end inside a line: from 15 to 17 with
    // lines of 16 it touches two lines, and (2 + 16) / 16 + 1 gives 2.
    const int64_t count = (bottom - top + lineHeight_) / lineHeight_ + 1;
    // A tall view reads its lines in pieces the line buffer can hold.
    for (int64_t done = 0; done < count; done += kLineBufferLines) {
        const int64_t chunkFirst = first + done;
        const auto chunkCount =
            static_cast<int32_t>(std::min<int64_t>(count - done, kLineBufferLines));
        // The result can be ignored: unread bytes arrive as zeros, and the next call reports the
        // error state. The notifier may therefore run in the middle of a paint.
        doc_.ReadLines(chunkFirst, chunkCount, lineBuffer_.data(), lineBuffer_.size());
        ReportFileState();
        for (int32_t i = 0; i < chunkCount; ++i) {
            PaintLine(painter, chunkFirst + i,
                      lineBuffer_.data() + static_cast<ptrdiff_t>(i) * kBytesPerLine, markBack,
                      markText);
        }
    }

    // The selection and the caret are drawn inverted over the text.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts the colours, and a second pass would restore them. This works because
    // the area was drawn afresh above and the bands do not overlap.
    for (const CellBand& band : SelectionBands(selStart_, selEnd_, view_.YPos, view_.YPage)) {
        const QRect rect(ColumnX(band.FromColumn), LineY(band.FirstLine),
                         (band.ToColumn - band.FromColumn) * charWidth_,
                         static_cast<int>((band.LastLine - band.FirstLine + 1) * lineHeight_));
        painter.fillRect(rect, Qt::white);
    }
    if (editMode_ && caretShown_) {
        // Inside a selection the caret cell is inverted twice, so it stands out by showing its
        // normal colours.
        painter.fillRect(CellRect(cursor_.Line, cursor_.Column, 1), Qt::white);
    }
}
