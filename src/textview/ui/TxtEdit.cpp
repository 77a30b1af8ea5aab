// TxtEdit: construction, document, caret placement, selection, notifications,
// fonts and scrolling of the text editor control.
#include "textview/ui/TxtEdit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "platform/Charset.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ScrollAction.h"
#include "platform/ui/ViewNotify.h"
#include "search/LineSearcher.h"
#include "text/Utf8Text.h"
#include "textview/ViewGeometry.h"

namespace {

constexpr int kInitialCharWidth = 8;
constexpr int kInitialLineHeight = 15;
constexpr int kInitialUnitX = 8;
constexpr int kInitialUnitY = 16;
constexpr int kInitialTabSize = 8;
constexpr int kThinCaretWidth = 2;
constexpr int64_t kRangeGrowth = 50;  // columns added when typing widens the horizontal range
constexpr int kAutoScrollIntervalMs = 50;
constexpr int kMinTabSize = 1;

}  // namespace

TxtEdit::TxtEdit(QWidget* parent, const QRect& geometry, TextDocument* document, const QFont& font,
                 const QColor& textColor, const QBrush& background, EditNotifier notify)
    : QWidget(parent),
      document_(document),
      font_(font),
      textColor_(textColor),
      background_(background),
      notify_(std::move(notify)) {
    if (document_ != nullptr) {
        document_->AddWatcher(this);
    }
    setObjectName(QStringLiteral("TxtEdit"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled);

    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vBar_, hBar_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setTracking(true);
        bar->setCursor(Qt::ArrowCursor);
        const bool vertical = bar == vBar_;
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar, vertical](int action) { OnBarAction(bar, vertical, action); });
    }
    autoScrollTimer_ = new QTimer(this);
    autoScrollTimer_->setInterval(kAutoScrollIntervalMs);
    connect(autoScrollTimer_, &QTimer::timeout, this, &TxtEdit::OnAutoScroll);
    blinkTimer_ = new QTimer(this);
    connect(blinkTimer_, &QTimer::timeout, this, &TxtEdit::OnCaretBlink);

    scroller_.SetUnits(kInitialUnitX, kInitialUnitY);
    scroller_.SetRanges(0, 0);
    setGeometry(geometry);

    // Set-up: the initial 64-pixel tab distance means 8 characters of 8 pixels.
    layout_.SetFixedPitch(kInitialCharWidth);
    layout_.SetTabs(kInitialTabSize, kInitialTabSize * kInitialCharWidth);
    lineHeight_ = kInitialLineHeight;
    SetFont(font_);
    Notify(kNotifyModified, 0);
}

TxtEdit::~TxtEdit() {
    if (document_ != nullptr) {
        document_->RemoveWatcher(this);
    }
}

// ---------------------------------------------------------------- document

void TxtEdit::SetDocument(TextDocument* document) {
    // The searcher reads the old document; it must not outlive it here.
    searcher_.reset();
    if (document_ != nullptr) {
        document_->RemoveWatcher(this);
    }
    document_ = document;
    if (document_ != nullptr) {
        document_->AddWatcher(this);
    }
    caretLine_ = 0;
    caretCol_ = 0;
    selection_ = TextRange{};
    UpdateScrollRanges();
    update();
    setFocus();
    SetCaret(0, 0, false);
    Notify(kNotifyModified, 0);
}

int32_t TxtEdit::LineCount() const {
    return document_ == nullptr ? 0 : document_->LineCount();
}

const char* TxtEdit::GetLine(int32_t i) const {
    return document_ == nullptr ? nullptr : document_->Line(i);
}

int32_t TxtEdit::LineLength(int32_t i) const {
    return document_ == nullptr ? 0 : document_->LineLength(i);
}

bool TxtEdit::IsEmptyDoc() const {
    // No document shows nothing either; it counts as empty.
    return document_ == nullptr || document_->IsEmpty();
}

bool TxtEdit::HasSelection() const {
    return document_ != nullptr && !selection_.Empty();
}

// ---------------------------------------------------------------- state

void TxtEdit::SetModified(bool flag) {
    if (document_ != nullptr) {
        document_->SetModified(flag);
    }
}

void TxtEdit::ModifiedChanged(bool /*modified*/) {
    Notify(kNotifyModified, 0);
}

void TxtEdit::TextChanged(const TextChange& change) {
    // Only the lines the change put in can widen the view; measuring them
    // alone keeps an edit independent of the document's size.
    const int32_t first = change.FirstLine;
    const int32_t last = first + change.LinesInserted - 1;
    for (int32_t line = first; line <= last; ++line)
        WidenForLine(line);
    if (change.LinesRemoved != change.LinesInserted) {
        SetVerticalRange(static_cast<int64_t>(LineCount()) - 1);
        RedrawLineFrom(first, change.FirstCol);
        RedrawLinesDown(first + 1);
    } else if (change.LinesInserted == 1) {
        RedrawLineFrom(first, change.FirstCol);
    } else if (change.LinesInserted > 1) {
        RedrawLineRows(first, last);
    }
}

void TxtEdit::SetInsertMode(bool flag) {
    insertMode_ = flag;
    InvalidateCaret();
    Notify(kNotifyInsertMode, 0);
}

bool TxtEdit::SetDosMode(bool flag) {
    const bool previous = dosMode_;
    dosMode_ = flag;
    if (previous != flag) {
        // The bytes are shown through the other code page now.
        MeasureFont();
        ApplyTextView();
        update();
    }
    return previous;
}

void TxtEdit::SetUtf8View(bool on) {
    utf8View_ = on;
    ApplyTextView();
}

void TxtEdit::ApplyTextView() {
    const bool utf8 = utf8View_ && !dosMode_;
    if (layout_.Utf8() == utf8)
        return;
    layout_.SetUtf8(utf8);
    // Positions inside a character are no positions in the UTF-8 view.
    CollapseSelection();
    SetCaret(caretCol_, caretLine_, false);
    UpdateScrollRanges();
    InvalidateCaret();
    NotifyCaret();
    update();
}

void TxtEdit::Notify(int code, int64_t value) {
    if (notify_)
        notify_(code, value);
}

void TxtEdit::NotifySelectionState() {
    if (InBatch())
        return;
    Notify(kNotifySelection, HasSelection() ? 1 : 0);
    Notify(kNotifyEmptyDoc, IsEmptyDoc() ? 1 : 0);
    if (HasSelection())
        OfferPrimarySelection();
}

// ---------------------------------------------------------------- caret

int32_t TxtEdit::ClampCaretColumn(int32_t line, int32_t col) {
    const size_t len = static_cast<size_t>(LineLength(line));
    col = std::clamp<int32_t>(col, 0, static_cast<int32_t>(len));
    // The UTF-8 view's caret stands between characters, never inside one.
    if (layout_.Utf8())
        col =
            static_cast<int32_t>(CaretStopAtOrBefore(GetLine(line), len, static_cast<size_t>(col)));
    return col;
}

int32_t TxtEdit::StepColumn(int32_t line, int32_t col, int32_t dCol) const {
    if (!layout_.Utf8() || (dCol != 1 && dCol != -1))
        return col + dCol;
    const char* text = GetLine(line);
    const size_t len = static_cast<size_t>(LineLength(line));
    if (dCol < 0)
        return col == 0 ? -1
                        : static_cast<int32_t>(PrevCaretStop(text, len, static_cast<size_t>(col)));
    return static_cast<size_t>(col) >= len
               ? col + 1
               : static_cast<int32_t>(NextCaretStop(text, len, static_cast<size_t>(col)));
}

void TxtEdit::SetCaret(int32_t col, int32_t line, bool extend) {
    const TextPos oldCaret{caretLine_, caretCol_};
    const int32_t count = LineCount();
    caretLine_ = count == 0 ? 0 : std::clamp<int32_t>(line, 0, count - 1);
    caretCol_ = ClampCaretColumn(caretLine_, col);
    ApplyCaretMove(oldCaret, extend);
}

void TxtEdit::MoveCaret(int32_t dCol, int32_t dLine, bool extend) {
    const TextPos oldCaret{caretLine_, caretCol_};
    const int32_t count = LineCount();
    int64_t col = StepColumn(caretLine_, caretCol_, dCol);
    int64_t line = caretLine_;
    int64_t lineStep = dLine;
    if (col < 0) {
        if (line > 0) {
            lineStep = -1;
            col = INT32_MAX;  // cut to the previous line's end below
        } else {
            col = 0;
        }
    } else if (col > LineLength(caretLine_)) {
        if (line < count - 1) {
            lineStep = 1;
            col = 0;
        } else {
            col = LineLength(caretLine_);
        }
    }
    line = count == 0 ? 0 : std::clamp<int64_t>(line + lineStep, 0, count - 1);
    const auto newLine = static_cast<int32_t>(line);
    col = std::min<int64_t>(col, LineLength(newLine));
    const int32_t newCol = ClampCaretColumn(newLine, static_cast<int32_t>(col));
    if (newLine == oldCaret.Line && newCol == oldCaret.Col)
        return;
    caretLine_ = newLine;
    caretCol_ = newCol;
    ApplyCaretMove(oldCaret, extend);
}

void TxtEdit::ApplyCaretMove(TextPos oldCaret, bool extend) {
    KeepCaretInView();
    const TextPos newCaret{caretLine_, caretCol_};
    if (extend) {
        const TextRange extended = ExtendSelection(selection_, oldCaret, newCaret);
        InvalidateRange(RangeBetween(oldCaret, newCaret));
        selection_ = extended;
    } else {
        CollapseSelection();
    }
    NotifySelectionState();
}

void TxtEdit::CollapseSelection() {
    if (!selection_.Empty())
        InvalidateRange(selection_);
    selection_ = TextRange{caretLine_, caretLine_, caretCol_, caretCol_};
}

void TxtEdit::GoToStart(bool extend) {
    SetCaret(0, 0, extend);
}

void TxtEdit::GoToEnd(bool extend) {
    const int32_t count = LineCount();
    SetCaret(count == 0 ? 0 : LineLength(count - 1), count, extend);
}

void TxtEdit::KeepCaretInView() {
    const char* text = GetLine(caretLine_);
    const size_t len = static_cast<size_t>(LineLength(caretLine_));
    const int64_t x = layout_.TextWidth(text, len, static_cast<size_t>(caretCol_));
    const ScrollTarget target = scroller_.CaretTarget(caretLine_, x, ClientRect().width());
    ScrollTo(target.XPos, target.YPos);
    if (InBatch())
        return;
    InvalidateCaret();
    NotifyCaret();
}

void TxtEdit::NotifyCaret() {
    const char* text = GetLine(caretLine_);
    const size_t len = static_cast<size_t>(LineLength(caretLine_));
    const int64_t column = layout_.DisplayColumn(text, len, static_cast<size_t>(caretCol_));
    Notify(kNotifyCaret, CaretNotifyValue(static_cast<int64_t>(caretLine_) + 1, column + 1));
}

void TxtEdit::BeginBatch() {
    if (batchDepth_++ == 0)
        batchClient_ = MeasureClientRect();
}

void TxtEdit::ShowBatchState() {
    if (!InBatch())
        return;
    const int depth = batchDepth_;
    batchDepth_ = 0;
    batchClient_ = MeasureClientRect();
    update();
    SyncScrollBars();
    InvalidateCaret();
    NotifyCaret();
    NotifySelectionState();
    batchDepth_ = depth;
}

void TxtEdit::EndBatch() {
    if (batchDepth_ == 1)
        ShowBatchState();
    if (batchDepth_ > 0)
        --batchDepth_;
}

// ---------------------------------------------------------------- fonts, colours, tabs

void TxtEdit::MeasureFont() {
    const QFontMetrics metrics(font_);
    const int charWidth = std::max(1, metrics.averageCharWidth());
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    const bool fixedPitch = QFontInfo(font_).fixedPitch();
    if (fixedPitch) {
        layout_.SetFixedPitch(charWidth);
    } else {
        TextLayout::WidthTable widths{};
        for (int b = 0; b < TextLayout::kByteValues; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const char32_t code = dosMode_ ? Cp437ToUnicode(byte) : Cp1252ToUnicode(byte);
            widths[static_cast<size_t>(b)] = metrics.horizontalAdvance(QString::fromUcs4(&code, 1));
        }
        layout_.SetWidths(widths, charWidth, false);
    }
    scroller_.SetUnits(layout_.CharWidth(), lineHeight_);
    scroller_.SetClientSize(ClientRect().width(), ClientRect().height());
    RebuildGlyphs();
}

void TxtEdit::SetFont(const QFont& font) {
    const int oldCharWidth = layout_.CharWidth();
    const int tabChars = oldCharWidth > 0 ? layout_.TabPixels() / oldCharWidth : layout_.TabSize();
    font_ = font;
    MeasureFont();
    SetTabSize(tabChars);
    // Widths are kept in columns of the font's character width, which changed.
    UpdateScrollRanges();
    InvalidateCaret();
    update();
}

void TxtEdit::SetTabSize(int n) {
    n = std::max(n, kMinTabSize);
    layout_.SetTabs(n, n * layout_.CharWidth());
    update();
}

void TxtEdit::SetTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void TxtEdit::SetBackground(const QBrush& brush) {
    background_ = brush;
    update();
}

// ---------------------------------------------------------------- scrolling

QRect TxtEdit::ClientRect() const {
    // Asking the scroll bars for their size is slow enough to show in a
    // batch, which asks for every edit.
    return InBatch() ? batchClient_ : MeasureClientRect();
}

QRect TxtEdit::MeasureClientRect() const {
    const int barWidth = vBar_ != nullptr ? vBar_->sizeHint().width() : 0;
    const int barHeight = hBar_ != nullptr ? hBar_->sizeHint().height() : 0;
    return QRect(0, 0, std::max(0, width() - barWidth), std::max(0, height() - barHeight));
}

QRect ToQRect(const PixelRect& area) {
    return QRect(area.X, area.Y, area.Width, area.Height);
}

ViewGeometry TxtEdit::Geometry() const {
    const QRect client = ClientRect();
    return ViewGeometry(layout_, scroller_, document_ != nullptr ? &document_->Lines() : nullptr,
                        lineHeight_, client.width(), client.height());
}

int64_t TxtEdit::LineWidth(int32_t line) const {
    const size_t len = static_cast<size_t>(LineLength(line));
    return layout_.TextWidth(GetLine(line), len, len);
}

void TxtEdit::UpdateScrollRanges() {
    const int32_t count = LineCount();
    int64_t widest = 1;
    for (int32_t i = 0; i < count; ++i)
        widest = std::max(widest, layout_.LineUnits(document_->Line(i),
                                                    static_cast<size_t>(document_->LineLength(i))));
    const int64_t oldX = scroller_.XPos();
    const int64_t oldY = scroller_.YPos();
    scroller_.SetRanges(widest, std::max<int64_t>(count, 2) - 1);
    if (scroller_.XPos() != oldX || scroller_.YPos() != oldY)
        update();
    SyncScrollBars();
}

void TxtEdit::WidenForLine(int32_t line) {
    if (layout_.CharWidth() <= 0)
        return;
    const int64_t units = LineWidth(line) / layout_.CharWidth();
    if (units > scroller_.XRange()) {
        scroller_.SetRanges(units + kRangeGrowth, scroller_.YRange());
        SyncScrollBars();
    }
}

void TxtEdit::SetVerticalRange(int64_t lastLine) {
    const int64_t oldY = scroller_.YPos();
    scroller_.SetRanges(scroller_.XRange(), std::max<int64_t>(1, lastLine));
    if (scroller_.YPos() != oldY)
        update();
    SyncScrollBars();
}

void TxtEdit::SyncScrollBars() {
    if (InBatch())
        return;
    syncingBars_ = true;
    const auto sync = [](QScrollBar* bar, int64_t pos, int64_t range, int64_t page) {
        const int32_t barMax = ViewScroller::BarMax(range);
        bar->setRange(0, barMax);
        const int64_t scaledPage = range > 0 ? std::max<int64_t>(1, page * barMax / range) : 1;
        bar->setPageStep(static_cast<int>(std::min<int64_t>(scaledPage, kScrollBarMax)));
        bar->setSingleStep(1);
        bar->setValue(ViewScroller::BarValue(pos, range));
    };
    // A bar whose box is being dragged keeps the box where the mouse put it:
    // scaling the position back and forth would make it creep.
    if (vBar_ != draggedBar_)
        sync(vBar_, scroller_.YPos(), scroller_.YRange(), scroller_.YPage());
    if (hBar_ != draggedBar_)
        sync(hBar_, scroller_.XPos(), scroller_.XRange(), scroller_.XPage());
    syncingBars_ = false;
}

void TxtEdit::ScrollTo(int64_t x, int64_t y) {
    const int64_t oldX = scroller_.XPos();
    const int64_t oldY = scroller_.YPos();
    if (!scroller_.SetPos(x, y) || InBatch())
        return;
    const int64_t du = scroller_.XPos() - oldX;
    const int64_t dv = scroller_.YPos() - oldY;
    const QRect client = ClientRect();
    if (std::abs(du) >= scroller_.XPage() || std::abs(dv) >= scroller_.YPage() ||
        std::abs(du) * layout_.CharWidth() >= client.width() ||
        std::abs(dv) * lineHeight_ >= client.height()) {
        update(client);
    } else {
        const int dx = static_cast<int>(-du * layout_.CharWidth());
        const int dy = static_cast<int>(-dv * lineHeight_);
        scroll(dx, dy, client);
        // The caret's pixels moved with the text; repaint where they went.
        update(drawnCaret_.translated(dx, dy));
    }
    SyncScrollBars();
}

void TxtEdit::ScrollBy(int64_t dx, int64_t dy) {
    ScrollTo(scroller_.XPos() + dx, scroller_.YPos() + dy);
    InvalidateCaret();
}

void TxtEdit::OnBarAction(QScrollBar* bar, bool vertical, int action) {
    if (syncingBars_)
        return;
    const int64_t pos = vertical ? scroller_.YPos() : scroller_.XPos();
    const int64_t range = vertical ? scroller_.YRange() : scroller_.XRange();
    const int64_t page = std::max<int64_t>(1, vertical ? scroller_.YPage() : scroller_.XPage());
    int64_t target = pos;
    if (action == QAbstractSlider::SliderMove) {
        target = ViewScroller::PosFromBar(bar->sliderPosition(), range);
    } else if (const std::optional<int64_t> step = ScrollActionTarget(action, pos, page, range)) {
        target = *step;
    } else {
        return;
    }
    if (action == QAbstractSlider::SliderMove)
        draggedBar_ = bar;
    if (vertical)
        ScrollBy(0, target - pos);
    else
        ScrollBy(target - pos, 0);
    draggedBar_ = nullptr;
    // The bar shows the position we took, scaled; a drag keeps its own thumb.
    if (action != QAbstractSlider::SliderMove) {
        syncingBars_ = true;
        bar->setSliderPosition(
            ViewScroller::BarValue(vertical ? scroller_.YPos() : scroller_.XPos(), range));
        syncingBars_ = false;
    }
}

void TxtEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    batchClient_ = MeasureClientRect();
    const int barWidth = vBar_->sizeHint().width();
    const int barHeight = hBar_->sizeHint().height();
    const QRect client = ClientRect();
    vBar_->setGeometry(client.width(), 0, barWidth, client.height());
    hBar_->setGeometry(0, client.height(), client.width(), barHeight);
    scroller_.SetClientSize(client.width(), client.height());
    SyncScrollBars();
    update();
}

// ---------------------------------------------------------------- caret display

int TxtEdit::CaretWidth() const {
    return !insertMode_ && layout_.FixedPitch() ? layout_.CharWidth() : kThinCaretWidth;
}

void TxtEdit::InvalidateCaret() {
    if (InBatch())
        return;
    update(drawnCaret_);
    drawnCaret_ = ToQRect(Geometry().Caret(caretLine_, caretCol_, CaretWidth()));
    caretBlinkOn_ = true;
    update(drawnCaret_);
}

void TxtEdit::OnCaretBlink() {
    caretBlinkOn_ = !caretBlinkOn_;
    update(drawnCaret_);
}

void TxtEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        blinkTimer_->start(flash / 2);
    InvalidateCaret();
}

void TxtEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    caretShown_ = false;
    blinkTimer_->stop();
    update(drawnCaret_);
}

bool TxtEdit::focusNextPrevChild(bool /*next*/) {
    // Tab is a character of the text, never a focus move.
    return false;
}

// ---------------------------------------------------------------- redraw areas

void TxtEdit::InvalidateRange(const TextRange& range) {
    if (InBatch())
        return;
    for (const PixelRect& area : Geometry().Highlight(range))
        update(ToQRect(area));
}

void TxtEdit::RedrawLineFrom(int32_t line, int32_t col) {
    if (InBatch())
        return;
    update(ToQRect(Geometry().LineFromColumn(line, col)));
}

void TxtEdit::RedrawLinesDown(int32_t line) {
    if (InBatch())
        return;
    update(ToQRect(Geometry().LinesDown(line)));
}

void TxtEdit::RedrawLineRows(int32_t first, int32_t last) {
    if (InBatch())
        return;
    update(ToQRect(Geometry().LineRows(first, last)));
}

void TxtEdit::OnAutoScroll() {
    if (!selecting_) {
        autoScrollTimer_->stop();
        return;
    }
    const QRect client = ClientRect();
    const int64_t dx = ViewScroller::AutoScrollStep(mouseX_, client.width(), scroller_.XPage());
    const int64_t dy = ViewScroller::AutoScrollStep(mouseY_, client.height(), scroller_.YPage());
    if (dx == 0 && dy == 0)
        return;
    ScrollBy(dx, dy);
    const int x = std::clamp(mouseX_, 0, std::max(0, client.width() - 1));
    const int y = std::clamp(mouseY_, 0, std::max(0, client.height() - 1));
    const TextPos pos = PositionAt(x, y);
    SetCaret(pos.Col, pos.Line, true);
}
