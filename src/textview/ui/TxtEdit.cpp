// TxtEdit: construction, the document's and the editor's notices, the caret
// shown, fonts and scrolling of the text editor control.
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

// Joins the editor and its document to the screen, turning their notices into scrolling, repaints
// and notifications. An edit arrives in TextChanged, which widens the ranges and repaints the
// touched rows; a caret or selection change arrives in CaretChanged, which scrolls before it
// repaints. Both rely on layout_ for pixel widths and scroller_ for the position in units, so a
// new font has to be measured before ranges and caret are worked out. Between BeginBatch and
// EndBatch the position still moves, but caret and selection notices and scroll bar updates wait
// for ShowBatchState.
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
      editor_(*this),
      font_(font),
      textColor_(textColor),
      background_(background),
      notify_(std::move(notify)) {
    editor_.SetDocument(document);
    if (document != nullptr) {
        document->AddWatcher(this);
    }
    setObjectName(QStringLiteral("TxtEdit"));
    // Qt does not clear the area before a paint with this attribute, so painting has to cover
    // every pixel of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled);

    // The bars are made before setGeometry below, because resizeEvent uses them without a null
    // check.
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vBar_, hBar_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setTracking(true);
        bar->setCursor(Qt::ArrowCursor);
        const bool vertical = bar == vBar_;
        // Qt emits actionTriggered before the bar takes its new value, which lets OnBarAction put
        // its own slider position in place of Qt's.
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar, vertical](int action) { OnBarAction(bar, vertical, action); });
    }
    autoScrollTimer_ = new QTimer(this);
    autoScrollTimer_->setInterval(kAutoScrollIntervalMs);
    connect(autoScrollTimer_, &QTimer::timeout, this, &TxtEdit::OnAutoScroll);
    blinkTimer_ = new QTimer(this);
    connect(blinkTimer_, &QTimer::timeout, this, [this] {
        caretBlinkOn_ = !caretBlinkOn_;
        update(drawnCaret_);
    });

    scroller_.SetUnits(kInitialUnitX, kInitialUnitY);
    scroller_.SetRanges(0, 0);
    setGeometry(geometry);

    // Set-up: the initial 64-pixel tab distance means 8 characters of 8 pixels.
    layout_.SetFixedPitch(kInitialCharWidth);
    layout_.SetTabs(kInitialTabSize, kInitialTabSize * kInitialCharWidth);
    lineHeight_ = kInitialLineHeight;
    // SetFont derives the tab size in characters from the layout's present values, so the two
    // layout calls above have to come first.
    SetFont(font_);
    Notify(kNotifyModified, 0);
}

TxtEdit::~TxtEdit() {
    // The document is not owned and may live on; without this its notices would reach a destroyed
    // control. It must still exist at this point.
    if (Document() != nullptr) {
        Document()->RemoveWatcher(this);
    }
}

// ---------------------------------------------------------------- document

void TxtEdit::SetDocument(TextDocument* document) {
    // The control leaves the old document while the editor still refers to it; after the editor's
    // SetDocument the old one could no longer be reached here.
    if (Document() != nullptr) {
        Document()->RemoveWatcher(this);
    }
    editor_.SetDocument(document);
    if (document != nullptr) {
        document->AddWatcher(this);
    }
    // The ranges come before the caret is set, since scrolling to the caret is clamped to them.
    UpdateScrollRanges();
    update();
    setFocus();
    editor_.SetCaret(0, 0, false);
    Notify(kNotifyModified, 0);
}

void TxtEdit::ModifiedChanged(bool /*modified*/) {
    // The value is 0 whatever the state, so a receiver has to ask for the state itself.
    Notify(kNotifyModified, 0);
}

void TxtEdit::LinesIndexed(int32_t first, int32_t count) {
    // More of a file the document reads where it lies: the ranges grow, and
    // the new lines are drawn when they are in view.
    scroller_.SetRanges(std::max<int64_t>(scroller_.XRange(), Document()->LongestLine()),
                        scroller_.YRange());
    // Lines count from 0: with 100 lines the last one, and so the range, is 99.
    SetVerticalRange(static_cast<int64_t>(Document()->LineCount()) - 1);
    update(ToQRect(Geometry().LineRows(first, first + count - 1)));
}

void TxtEdit::TextChanged(const TextChange& change) {
    // Only the lines the change put in can widen the view; measuring them
    // alone keeps an edit independent of the document's size.
    const int32_t first = change.FirstLine;
    // When no line was inserted, last is first - 1 and WidenForLines measures nothing.
    const int32_t last = first + change.LinesInserted - 1;
    WidenForLines(first, last);
    if (change.LinesRemoved != change.LinesInserted)
        SetVerticalRange(static_cast<int64_t>(Document()->LineCount()) - 1);
    // A batch repaints everything when it shows its state.
    if (InBatch())
        return;
    const ViewGeometry geometry = Geometry();
    if (change.LinesRemoved != change.LinesInserted) {
        update(ToQRect(geometry.LineFromColumn(first, change.FirstCol)));
        update(ToQRect(geometry.LinesDown(first + 1)));
    } else if (change.LinesInserted == 1) {
        update(ToQRect(geometry.LineFromColumn(first, change.FirstCol)));
    } else if (change.LinesInserted > 1) {
        update(ToQRect(geometry.LineRows(first, last)));
    }
}

// ---------------------------------------------------------------- state

bool TxtEdit::SetDosMode(bool flag) {
    const bool previous = editor_.DosMode();
    editor_.SetDosMode(flag);
    if (previous != flag) {
        // The bytes are shown through the other code page now.
        MeasureFont();
        // This returns early unless the switch turns the UTF-8 view on or off, so the update below
        // is still needed for the new glyphs.
        ApplyTextView();
        update();
    }
    return previous;
}

void TxtEdit::SetUtf8View(bool on) {
    utf8View_ = on;
    ApplyTextView();
}

void TxtEdit::SetCodePage(CodePageId id) {
    if (editor_.ViewCodePage() == id)
        return;
    // In DOS mode the set is only stored, because bytes then show through code page 437;
    // SetDosMode measures with it when that mode ends.
    editor_.SetCodePage(id);
    if (!editor_.DosMode()) {
        // Other characters, other widths and glyphs.
        MeasureFont();
        UpdateScrollRanges();
        InvalidateCaret();
        update();
    }
}

void TxtEdit::ApplyTextView() {
    // DOS mode overrides the UTF-8 view, while utf8View_ remembers the choice, so leaving DOS mode
    // brings the UTF-8 view back.
    const bool utf8 = utf8View_ && !editor_.DosMode();
    if (layout_.Utf8() == utf8)
        return;
    // Layout and editor have to agree on where characters start, so both are switched before
    // anything is measured. The ranges change too: a two-byte letter now takes one cell instead of
    // two.
    layout_.SetUtf8(utf8);
    editor_.SetUtf8(utf8);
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
    Notify(kNotifyEmptyDoc, editor_.IsEmpty() ? 1 : 0);
    if (HasSelection())
        OfferPrimarySelection();
}

void TxtEdit::HandleEditorEvent(EditorEvent event) {
    switch (event) {
        case EditorEvent::Refused:
            StandardBeep();
            break;
        case EditorEvent::CannotInsert:
            Notify(kNotifyError, kErrorCannotInsert);
            break;
        case EditorEvent::CannotUndo:
            Notify(kNotifyError, kErrorCannotUndo);
            break;
        case EditorEvent::InsertMode:
            // The caret's width depends on the insert mode (see CaretWidth), so its rectangle is
            // worked out again.
            InvalidateCaret();
            Notify(kNotifyInsertMode, 0);
            break;
        case EditorEvent::Busy:
            // The object in busy_ lasts as long as the busy state. Busy does not nest: a second
            // one replaces the object, and a single Idle ends it.
            busy_.emplace();
            break;
        case EditorEvent::Idle:
            busy_.reset();
            break;
    }
}

// ---------------------------------------------------------------- caret

void TxtEdit::CaretChanged(const CaretChange& change) {
    // Scrolling comes first because InvalidateRange computes its pixels from the scroll position.
    if (change.caretMoved)
        KeepCaretInView();
    if (!change.repaint.Empty())
        InvalidateRange(change.repaint);
    if (change.reportSelection)
        NotifySelectionState();
}

void TxtEdit::KeepCaretInView() {
    const char* text = editor_.LineText(Caret().Line());
    const size_t len = static_cast<size_t>(editor_.LineLength(Caret().Line()));
    const int64_t x = layout_.TextWidth(text, len, static_cast<size_t>(Caret().Col()));
    const ScrollTarget target = scroller_.CaretTarget(Caret().Line(), x, ClientRect().width());
    // This runs in a batch too: the position follows the caret at each edit, and only the showing
    // is put off.
    ScrollTo(target.XPos, target.YPos);
    if (InBatch())
        return;
    InvalidateCaret();
    NotifyCaret();
}

void TxtEdit::NotifyCaret() {
    const char* text = editor_.LineText(Caret().Line());
    const size_t len = static_cast<size_t>(editor_.LineLength(Caret().Line()));
    const int64_t column = layout_.DisplayColumn(text, len, static_cast<size_t>(Caret().Col()));
    // Line and column count from 0 inside and are sent from 1. With a tab size of 8, a caret
    // behind one leading tab is reported in column 9.
    Notify(kNotifyCaret, CaretNotifyValue(static_cast<int64_t>(Caret().Line()) + 1, column + 1));
}

void TxtEdit::BeginBatch() {
    // Batches nest. Only the outermost measures the client area, but each level opens an undo step
    // that EndBatch closes, so the document must stay the same in between.
    if (batchDepth_++ == 0)
        batchClient_ = MeasureClientRect();
    // The run is one step of the undo history.
    if (Document() != nullptr)
        Document()->BeginUndoStep();
}

void TxtEdit::ShowBatchState() {
    if (!InBatch())
        return;
    const int depth = batchDepth_;
    // The calls below do nothing, or use the cached size, while a batch is open. The depth is
    // therefore 0 for a moment and put back at the end, so that the batch can go on.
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
    // The state is shown while the depth is still 1, since ShowBatchState returns at once at 0. A
    // surplus call at depth 0 changes nothing.
    if (batchDepth_ == 1)
        ShowBatchState();
    if (batchDepth_ > 0) {
        --batchDepth_;
        if (Document() != nullptr)
            Document()->EndUndoStep();
    }
}

// ---------------------------------------------------------------- fonts, colours, tabs

void TxtEdit::MeasureFont() {
    const QFontMetrics metrics(font_);
    // At least one pixel, because character width and line height serve as scroll units and as
    // divisors.
    const int charWidth = std::max(1, metrics.averageCharWidth());
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    const bool fixedPitch = QFontInfo(font_).fixedPitch();
    if (fixedPitch) {
        layout_.SetFixedPitch(charWidth);
    } else {
        TextLayout::WidthTable widths{};
        // Each byte is measured as the character it shows as, so the table depends on the font,
        // the code page and DOS mode, and has to be rebuilt when one of them changes what is
        // shown.
        for (int b = 0; b < TextLayout::kByteValues; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const char32_t code = editor_.ShownChar(byte);
            widths[static_cast<size_t>(b)] = metrics.horizontalAdvance(QString::fromUcs4(&code, 1));
        }
        layout_.SetWidths(widths, charWidth, false);
    }
    // Units go before the client size, from which the pages are computed: a height of 479 with
    // lines of 16 pixels gives 480 / 16 - 1 = 29 lines.
    scroller_.SetUnits(layout_.CharWidth(), lineHeight_);
    scroller_.SetClientSize(ClientRect().width(), ClientRect().height());
    RebuildGlyphs();
}

void TxtEdit::SetFont(const QFont& font) {
    // Read before MeasureFont replaces the width, so that the tab distance is kept in characters:
    // 64 pixels at width 8 are 8 characters, which become 80 pixels at width 10.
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

void TxtEdit::SetLook(const ViewLook& look) {
    // Each part is compared before it is applied, so an unchanged look costs no measuring or
    // repaint; SetDosMode makes its own comparison.
    if (look.font != font_)
        SetFont(look.font);
    SetDosMode(look.dosMode);
    if (look.textColour != textColor_ || look.background != background_) {
        textColor_ = look.textColour;
        background_ = look.background;
        update();
    }
}

// ---------------------------------------------------------------- scrolling

QRect TxtEdit::ClientRect() const {
    // Asking the scroll bars for their size is slow enough to show in a
    // batch, which asks for every edit.
    return InBatch() ? batchClient_ : MeasureClientRect();
}

QRect TxtEdit::MeasureClientRect() const {
    // Room for both bars is taken off even when there is nothing to scroll. The null checks cover
    // calls before the bars exist, and a control smaller than its bars gives 0, not a negative
    // size.
    const int barWidth = vBar_ != nullptr ? vBar_->sizeHint().width() : 0;
    const int barHeight = hBar_ != nullptr ? hBar_->sizeHint().height() : 0;
    return QRect(0, 0, std::max(0, width() - barWidth), std::max(0, height() - barHeight));
}

QRect ToQRect(const PixelRect& area) {
    return QRect(area.X, area.Y, area.Width, area.Height);
}

ViewGeometry TxtEdit::Geometry() const {
    const QRect client = ClientRect();
    // The result refers to layout_ and scroller_ but copies line height and client size, so it is
    // made anew for each use instead of being kept.
    return ViewGeometry(layout_, scroller_, Document() != nullptr ? &Document()->Lines() : nullptr,
                        lineHeight_, client.width(), client.height());
}

void TxtEdit::UpdateScrollRanges() {
    const int32_t count = editor_.LineCount();
    int64_t widest = 1;
    if (Document() != nullptr && Document()->IsFileBacked()) {
        // Lines that stay in their file are not read for this: the longest
        // line found stands for them, and a wider one widens the view when
        // the caret goes there.
        widest = std::max<int64_t>(widest, Document()->LongestLine());
    } else if (Document() != nullptr) {
        Document()->ForEachLine(0, count, [&](const char* text, size_t length) {
            widest = std::max(widest, layout_.LineUnits(text, length));
        });
    }
    const int64_t oldX = scroller_.XPos();
    const int64_t oldY = scroller_.YPos();
    // The vertical range is the last line's index but at least 1: 0 or 1 lines give 1, 100 lines
    // give 99.
    scroller_.SetRanges(widest, std::max<int64_t>(count, 2) - 1);
    // SetRanges clamps the position, so shorter text can move the view without ScrollTo; the whole
    // of it then needs painting.
    if (scroller_.XPos() != oldX || scroller_.YPos() != oldY)
        update();
    SyncScrollBars();
}

void TxtEdit::WidenForLines(int32_t first, int32_t last) {
    const int64_t charWidth = layout_.CharWidth();
    if (charWidth <= 0 || Document() == nullptr)
        return;
    // As if each line widened the range in turn: a line wider than the range
    // so far makes it its width and some room to grow.
    int64_t range = scroller_.XRange();
    Document()->ForEachLine(first, last + 1, [&](const char* text, size_t length) {
        // Measured in full pixels, so a tab counts with its real width. With a range of 80, a line
        // of 81 units makes it 131, and a following line of 120 leaves it there. The range never
        // shrinks here; UpdateScrollRanges does that when it measures anew.
        const int64_t units = layout_.TextWidth(text, length, length) / charWidth;
        if (units > range)
            range = units + kRangeGrowth;
    });
    if (range != scroller_.XRange()) {
        scroller_.SetRanges(range, scroller_.YRange());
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
    // While this is set OnBarAction returns at once, so values set here do not come back as
    // scrolling by the user.
    syncingBars_ = true;
    const auto sync = [](QScrollBar* bar, int64_t pos, int64_t range, int64_t page) {
        const int32_t barMax = ViewScroller::BarMax(range);
        bar->setRange(0, barMax);
        // The page shrinks in the same ratio as the range: if a range of 65,534 shows as 32,767, a
        // page of 40 becomes 20. It stays at least 1 in a very long text.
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
    // SetPos stands first in the test so that the position changes in a batch too; ShowBatchState
    // repaints later.
    if (!scroller_.SetPos(x, y) || InBatch())
        return;
    // The distance is taken from the position reached, not the one asked for: from 10, a request
    // for -5 ends at 0 and gives -10.
    const int64_t du = scroller_.XPos() - oldX;
    const int64_t dv = scroller_.YPos() - oldY;
    const QRect client = ClientRect();
    // Moving pixels only helps while part of the old picture stays in view. The last two tests
    // also keep the shifts below the client size, so the casts to int further down lose nothing.
    if (std::abs(du) >= scroller_.XPage() || std::abs(dv) >= scroller_.YPage() ||
        std::abs(du) * layout_.CharWidth() >= client.width() ||
        std::abs(dv) * lineHeight_ >= client.height()) {
        update(client);
    } else {
        // The picture moves against the position: 3 units to the right at 8 pixels shift it by
        // -24.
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
    // ScrollTo leaves drawnCaret_ at its old place, so the rectangle is worked out again here, as
    // KeepCaretInView does for itself.
    InvalidateCaret();
}

void TxtEdit::OnBarAction(QScrollBar* bar, bool vertical, int action) {
    if (syncingBars_)
        return;
    const int64_t pos = vertical ? scroller_.YPos() : scroller_.XPos();
    const int64_t range = vertical ? scroller_.YRange() : scroller_.XRange();
    const int64_t page = std::max<int64_t>(1, vertical ? scroller_.YPage() : scroller_.XPage());
    int64_t target = pos;
    // A drag converts the slider position back from the bar's scale. Other actions step from the
    // exact position, so no rounding of the scale gets in.
    if (action == QAbstractSlider::SliderMove) {
        target = ViewScroller::PosFromBar(bar->sliderPosition(), range);
    } else if (const std::optional<int64_t> step = ScrollActionTarget(action, pos, page, range)) {
        target = *step;
    } else {
        return;
    }
    // Set only while the scroll below runs, so that SyncScrollBars passes over this bar.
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
        // Qt takes the slider position as the bar's value once this handler returns, so this
        // replaces the step Qt made itself. The flag stops the call from leading back into this
        // method.
        bar->setSliderPosition(
            ViewScroller::BarValue(vertical ? scroller_.YPos() : scroller_.XPos(), range));
        syncingBars_ = false;
    }
}

void TxtEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Refreshed here as well, because in a batch ClientRect gives this stored value and the bars
    // are placed by it.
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
    // The block caret of overwrite mode covers one cell, which only a fixed pitch has; with other
    // fonts the caret stays thin in both modes.
    return !editor_.InsertMode() && layout_.FixedPitch() ? layout_.CharWidth() : kThinCaretWidth;
}

void TxtEdit::InvalidateCaret() {
    if (InBatch())
        return;
    // The old rectangle is repainted before it is replaced, or the old caret would stay on the
    // screen. The blink restarts in its visible phase, so a moving caret can be seen.
    update(drawnCaret_);
    drawnCaret_ = ToQRect(Geometry().Caret(Caret().Line(), Caret().Col(), CaretWidth()));
    caretBlinkOn_ = true;
    update(drawnCaret_);
}

void TxtEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time is a whole period, on and off: 1000 ms flips the caret every 500. At 0 or
    // below the timer is not started and the caret stays steady.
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

QPoint TxtEdit::CaretPoint() const {
    const PixelRect caret = Geometry().Caret(Caret().Line(), Caret().Col(), CaretWidth());
    return QPoint(caret.X, caret.Y);
}

void TxtEdit::OnAutoScroll() {
    // The timer ends itself at the first tick after the selecting has stopped.
    if (!selecting_) {
        autoScrollTimer_->stop();
        return;
    }
    const QRect client = ClientRect();
    const int64_t dx = ViewScroller::AutoScrollStep(mouseX_, client.width(), scroller_.XPage());
    const int64_t dy = ViewScroller::AutoScrollStep(mouseY_, client.height(), scroller_.YPage());
    // With the mouse back inside, nothing scrolls, but the timer runs on in case it leaves again.
    if (dx == 0 && dy == 0)
        return;
    ScrollBy(dx, dy);
    // The mouse is outside, so the nearest pixel inside stands for it: y 520 in a height of 400
    // becomes 399. The inner max keeps the upper bound from falling below 0, which std::clamp
    // requires. This follows the scroll, so the selection extends into the text just brought into
    // view.
    const int x = std::clamp(mouseX_, 0, std::max(0, client.width() - 1));
    const int y = std::clamp(mouseY_, 0, std::max(0, client.height() - 1));
    const TextPos pos = PositionAt(x, y);
    editor_.SetCaret(pos.Col, pos.Line, true);
}
