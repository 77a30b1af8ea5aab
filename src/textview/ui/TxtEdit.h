// TxtEdit: the text editor control of text mode: it paints its document,
// scrolls, takes the keys, the mouse and the input method, and talks to the
// clipboard. The caret, the selection and the editing commands are its
// TextEditor's (core); the document is a TextDocument it does not own.
//
// Invariants:
//  1. The view never frees the document; its owner keeps it while the view
//     shows it, or hands over another with SetDocument.
//  2. The text changes only through the document's edit operations; the
//     view hears of every change as a watcher and works out its repaint,
//     its scroll ranges and the modified notice there, whoever made it.
//  3. Every change of the caret or the selection reaches CaretChanged, which
//     scrolls the caret into view, repaints and reports it.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QRawFont>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "editor/ui/DocumentView.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextDocument.h"
#include "text/TextRange.h"
#include "textview/TextEditor.h"
#include "textview/TextLayout.h"
#include "textview/ViewScroller.h"

class QScrollBar;
class QTimer;
class ViewGeometry;
struct PixelRect;

// A notification to the parent: a UM_EDITNOTIFY code (1011 .. 1025) and its
// value. For the caret position (1011) the value packs the line and column
// (both counted from 1); see CaretNotifyValue.
using EditNotifier = std::function<void(int code, int64_t value)>;

inline constexpr int kCaretLineShift = 32;
inline constexpr int64_t kCaretColumnMask = 0xFFFFFFFF;
inline constexpr int64_t CaretNotifyValue(int64_t line, int64_t column) {
    return (line << kCaretLineShift) | (column & kCaretColumnMask);
}
inline constexpr int32_t CaretNotifyLine(int64_t value) {
    return static_cast<int32_t>(value >> kCaretLineShift);
}
inline constexpr int32_t CaretNotifyColumn(int64_t value) {
    return static_cast<int32_t>(value & kCaretColumnMask);
}

// The widget's rectangle for an area the geometry computed.
QRect ToQRect(const PixelRect& area);

class TxtEdit : public QWidget, public DocumentView, private TextWatcher, private TextEditorHost {
    Q_OBJECT

public:
    // Create and set-up: caret (0, 0), nothing selected, insert mode and auto
    // indent on, tab size 8, then the font is measured, the scroll ranges set
    // and 1014 sent. document may be null (nothing is shown).
    TxtEdit(QWidget* parent, const QRect& geometry, TextDocument* document, const QFont& font,
            const QColor& textColor, const QBrush& background, EditNotifier notify);
    ~TxtEdit() override;

    void SetNotifier(EditNotifier notify) { notify_ = std::move(notify); }

    // The document shown (null: none); the caret goes to its start.
    void SetDocument(TextDocument* document);
    TextDocument* Document() const { return editor_.Document(); }
    // The caret, the selection and the editing commands.
    TextEditor& Editor() { return editor_; }
    const TextEditor& Editor() const { return editor_; }
    const CaretModel& Caret() const { return editor_.Caret(); }

    // The view as the main window sees it (see DocumentView).
    QWidget* Widget() override { return this; }
    bool IsModified() const override { return Document() != nullptr && Document()->IsModified(); }
    bool HasSelection() const override { return editor_.HasSelection(); }
    bool Can(ViewCapability capability) const override;
    void ReportState() override;
    void SetLook(const ViewLook& look) override;
    ViewState State() const override;
    void Run(ViewCommand command, bool extend) override;
    void Search(SearchFlows& flows, SearchCommand command) override;
    bool CanSearchNext(const SearchFlows& flows) override;

    // Shows the bytes in code page 437 or 1252; returns the old setting.
    bool SetDosMode(bool flag);
    // The UTF-8 view of the document (its bytes never change by it). DOS
    // mode wins: while it is on, the bytes show in code page 437 whatever
    // this says; Editor().Utf8() tells which view shows.
    void SetUtf8View(bool on);
    // The set the bytes of the code page view show in (code page 1252 at
    // the start); DOS mode wins over it as well.
    void SetCodePage(CodePageId id);

    // Display.
    void SetTabSize(int n);
    // Measures the font and sets the scroll ranges again in its units.
    void SetFont(const QFont& font);
    int LineHeight() const { return lineHeight_; }
    const TextLayout& Layout() const { return layout_; }
    const ViewScroller& Scroller() const { return scroller_; }
    // The area that shows text: the control without its scroll bars.
    QRect ClientRect() const;
    // The caret's top-left point in the control's coordinates.
    QPoint CaretPoint() const;

    // The clipboard: Copy, Cut, and the text of the clipboard or of the
    // primary selection inserted at the caret (the program's own bytes as
    // they are, another program's UTF-8 text in the view's charset; text a
    // code page cannot hold is refused with a beep and nothing is pasted).
    bool CopySelection();
    bool CutSelection();
    bool PasteFrom(ClipboardMode mode, bool extend);

    // A run of many edits (a replace-all): between BeginBatch and EndBatch
    // (they nest) the text and the caret change as always, but the repaints,
    // the scroll bars and the caret and selection notifications wait (the
    // others, such as modified and errors, are sent); ShowBatchState brings
    // them up to date (before window messages are handled, so what is painted
    // is current), and the last EndBatch does so too. Doing them after every
    // edit would cost far more than the edits.
    void BeginBatch();
    void ShowBatchState();
    void EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // Scroll by the scroll bars' actions, in units.
    void ScrollBy(int64_t dx, int64_t dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;

private:
    // The document's notices: the repaint, the scroll ranges and the
    // modified notice of every change.
    void TextChanged(const TextChange& change) override;
    void ModifiedChanged(bool modified) override;
    void LinesIndexed(int32_t first, int32_t count) override;
    // The editor's: the caret and selection shown and reported, beeps,
    // errors, the insert mode and the hourglass.
    void CaretChanged(const CaretChange& change) override;
    void HandleEditorEvent(EditorEvent event) override;

    // Measuring and view state.
    ViewGeometry Geometry() const;
    void MeasureFont();
    void UpdateScrollRanges();
    void SyncScrollBars();
    void ScrollTo(int64_t x, int64_t y);
    void KeepCaretInView();
    void WidenForLines(int32_t first, int32_t last);
    void SetVerticalRange(int64_t lastLine);
    int CaretWidth() const;
    void InvalidateCaret();
    void InvalidateRange(const TextRange& range);
    void Notify(int code, int64_t value);
    void NotifyCaret();
    QRect MeasureClientRect() const;
    void NotifySelectionState();
    // A selection is the X primary selection as well; its content is made
    // when another program asks for it.
    void OfferPrimarySelection();
    void OnBarAction(QScrollBar* bar, bool vertical, int action);
    void OnAutoScroll();
    // Puts the layout's and the editor's view in line with the UTF-8 and
    // DOS switches.
    void ApplyTextView();

    // Painting.
    void PaintLine(QPainter& painter, int32_t line, int y);
    void RebuildGlyphs();
    quint32 CharGlyph(char32_t code);

    // Mouse.
    TextPos PositionAt(int x, int y) const;

    // Types the characters of text (a key's text or an input method's
    // commit) as bytes of the code page view's set, or as UTF-8 in the
    // UTF-8 view; false when text held none.
    bool TypeText(const QString& text);

    TextEditor editor_;
    TextLayout layout_;
    int lineHeight_ = 15;
    QFont font_;
    QColor textColor_;
    QBrush background_;
    bool utf8View_ = false;
    bool selecting_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;
    std::optional<WaitCursor> busy_;

    ViewScroller scroller_;
    QScrollBar* vBar_ = nullptr;  // children, owned by Qt's parent chain
    QScrollBar* hBar_ = nullptr;
    QScrollBar* draggedBar_ = nullptr;  // the bar whose box is moving, during its action
    QTimer* autoScrollTimer_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    QRect drawnCaret_;  // where the caret shows, client pixels
    bool caretShown_ = false;
    bool caretBlinkOn_ = true;
    bool syncingBars_ = false;
    int batchDepth_ = 0;
    QRect batchClient_;  // ClientRect while a batch runs, kept up to date on resizes
    EditNotifier notify_;
    QPointer<QMimeData> primaryData_;  // owned by the clipboard once offered

    // Glyphs of the 256 byte values in the current font and code page; a
    // byte whose glyph the font lacks is drawn as text, with font fallback.
    QRawFont rawFont_;
    std::array<quint32, TextLayout::kByteValues> glyphs_{};
    std::array<bool, TextLayout::kByteValues> hasGlyph_{};
    // The UTF-8 view's glyphs of the characters beyond ASCII, found as they
    // are painted (0: the font lacks it).
    std::unordered_map<char32_t, quint32> charGlyphs_;
    int ascent_ = 0;
};
