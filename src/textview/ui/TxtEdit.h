// TxtEdit: the text editor control of text mode, a view with caret,
// selection and clipboard over a TextDocument it does not own.
//
// Invariants:
//  1. The caret lies inside the document: 0 <= CaretLine < LineCount() (0
//     without lines) and 0 <= CaretCol <= length of the caret line.
//  2. Selection is normalised (start before end); empty when start == end.
//     The caret stands at one end of a non-empty selection, the other end is
//     the anchor.
//  3. The view never frees the document; its owner keeps it while the view
//     shows it, or hands over another with SetDocument.
//  4. The text changes only through the document's edit operations; the
//     view hears of every change as a watcher and works out its repaint,
//     its scroll ranges and the modified notice there, whoever made it.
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
#include <unordered_map>

#include "platform/ui/Clipboard.h"
#include "text/ClipConvert.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "text/TextRange.h"
#include "textview/CaretLogic.h"
#include "textview/TextLayout.h"
#include "textview/ViewScroller.h"

class LineSearcher;
class QScrollBar;
class QTimer;
class ViewGeometry;
struct PixelRect;
struct SearchOpts;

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

class TxtEdit : public QWidget, private TextWatcher {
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
    TextDocument* Document() const { return document_; }
    int32_t LineCount() const;
    const char* GetLine(int32_t i) const;
    int32_t LineLength(int32_t i) const;
    bool IsEmptyDoc() const;

    // Caret and selection.
    int32_t CaretLine() const { return caretLine_; }
    int32_t CaretCol() const { return caretCol_; }
    bool HasSelection() const;
    TextRange SelectionRange() const { return selection_; }
    void SetCaret(int32_t col, int32_t line, bool extend);
    void MoveCaret(int32_t dCol, int32_t dLine, bool extend);
    void GoToStart(bool extend);
    void GoToEnd(bool extend);

    // State.
    bool IsModified() const { return document_ != nullptr && document_->IsModified(); }
    void SetModified(bool flag);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool flag);
    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool flag) { autoIndent_ = flag; }
    bool DosMode() const { return dosMode_; }
    bool SetDosMode(bool flag);
    // The UTF-8 view of the document (its bytes never change by it). DOS
    // mode wins: while it is on, the bytes show in code page 437 whatever
    // this says. Utf8Active tells which view shows.
    void SetUtf8View(bool on);
    bool Utf8View() const { return utf8View_; }
    bool Utf8Active() const { return layout_.Utf8(); }
    // How the bytes show now: UTF-8, code page 437 (DOS mode) or 1252.
    TextCharset ViewCharset() const;

    // Display.
    void SetTabSize(int n);
    int TabSize() const { return layout_.TabSize(); }
    // Measures the font and sets the scroll ranges again in its units.
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }
    void SetTextColor(const QColor& color);
    void SetBackground(const QBrush& brush);
    void UpdateScrollRanges();
    int CharWidth() const { return layout_.CharWidth(); }
    int LineHeight() const { return lineHeight_; }
    bool FixedPitch() const { return layout_.FixedPitch(); }
    const TextLayout& Layout() const { return layout_; }
    const ViewScroller& Scroller() const { return scroller_; }
    // The area that shows text: the control without its scroll bars.
    QRect ClientRect() const;

    // Editing commands. Refused edits beep; the selection (1018) and empty
    // document (1019) notifications follow every caret placement.
    bool CanUndo() const;
    // Takes the last insertion out and puts the last deletion back (selected);
    // a second Undo takes the first one back. False when there was nothing
    // to undo or it could not be done.
    bool Undo();
    bool CopySelection();
    bool CutSelection();
    bool DeleteSelection();
    // Inserts store (null: the clipboard's text) at the caret; the view takes
    // the store's lines, leaving it empty. With extend the text ends up selected.
    bool InsertStore(LineStore* store, bool extend);
    // Inserts the clipboard's or the primary selection's text at the caret:
    // the program's own bytes as they are, another program's UTF-8 text in
    // the view's charset. Text a code page cannot hold is refused with a
    // beep and nothing is pasted.
    bool PasteFrom(ClipboardMode mode, bool extend);
    // Inserts clipboard bytes (lines joined by CR LF, LF or CR) at the caret.
    bool InsertBytes(const std::string& bytes, bool extend);
    // The bytes of the selection as a copy gives them (CR LF between lines).
    std::string SelectionBytes() const;
    // Inserts text within the caret line at the caret, noted for undo, and
    // puts the caret after it (the insert half of a replacement). Refused
    // with a beep when the line would grow beyond MaxLineLength.
    bool InsertTextAtCaret(const char* text);
    // Converts the selection, or the whole document (selectionOnly false and
    // nothing selected), with kind kConvertOemToAnsi .. kConvertLower; as one
    // undoable change. False when nothing was converted.
    bool ConvertText(int kind, bool selectionOnly);
    // The conversion between the DOS set and the UTF-8 view: code page 437
    // bytes to UTF-8 (toUtf8) or back, the range replaced and selected.
    bool ConvertUtf8Dos(const TextRange& range, bool toUtf8);

    // Search support for the search and replace flows.
    //
    // FindMatch starts a new search with the options (pattern, start, limit
    // and flags as the search commands define them) and selects the first
    // match: forward with the caret behind it, backward with the caret on
    // its first character. On a match the searcher is kept for FindNextMatch,
    // which searches on from the caret; a search that finds nothing drops it
    // (FindNextMatch keeps it). In the UTF-8 view a match that does not begin
    // and end between characters (one taking a base without its combining
    // marks) is passed over, since the caret cannot stand there.
    bool FindMatch(SearchOpts& opts);
    bool FindNextMatch();
    // The searcher of the last successful FindMatch, or null; owned here.
    LineSearcher* Searcher() const { return searcher_.get(); }
    // Replaces the strlen(oldText) characters at (line, col) by newText (null
    // or empty deletes): a deletion and an insertion, both noted for undo,
    // the caret behind the new text. The whole change is checked first: a
    // null or empty oldText, a range outside the line or a result longer than
    // MaxLineLength give false with the text as it was (the last beeps).
    bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText, const char* newText);
    // The word at the caret as the text to find: when the character at the
    // caret is a word character (WordChar, with the DOS table in DOS mode),
    // the word from its start, but no character from column
    // kWordColumnLimit on and at most kSearchTextSize - 1 of them, is copied
    // into buffer (kSearchTextSize bytes) and terminated; returns its length.
    // Otherwise buffer is left alone and the result is 0.
    size_t WordAtCaret(char* buffer) const;
    // WordAtCaret in the UTF-8 view: letters and digits of any script.
    size_t Utf8WordAtCaret(char* buffer, const char* text, int32_t length) const;
    static constexpr int32_t kWordColumnLimit = 80;
    // The caret's top-left point in the control's coordinates.
    QPoint CaretPoint() const;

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

    // Scroll by the scroll bars' actions, in units; the caret is placed again
    // where its text now shows.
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

    // Measuring and view state.
    ViewGeometry Geometry() const;
    void MeasureFont();
    void SyncScrollBars();
    void ScrollTo(int64_t x, int64_t y);
    void KeepCaretInView();
    void PlaceCaretAfterScroll();
    int32_t ClampCaretColumn(int32_t line, int32_t col);
    // The column dCol from col on line: one character left or right in the
    // UTF-8 view for dCol -1 and 1 (-1 and length + 1 past the line's ends),
    // else col + dCol.
    int32_t StepColumn(int32_t line, int32_t col, int32_t dCol) const;
    int64_t LineWidth(int32_t line) const;
    void WidenForLine(int32_t line);
    void SetVerticalRange(int64_t lastLine);
    int CaretWidth() const;
    void InvalidateCaret();
    void InvalidateRange(const TextRange& range);
    void RedrawLineFrom(int32_t line, int32_t col);
    void RedrawLinesDown(int32_t line);
    void RedrawLineRows(int32_t first, int32_t last);
    void Notify(int code, int64_t value);
    void NotifyCaret();
    QRect MeasureClientRect() const;
    void NotifySelectionState();
    // A selection is the X primary selection as well; its content is made
    // when another program asks for it.
    void OfferPrimarySelection();
    void ApplyCaretMove(TextPos oldCaret, bool extend);
    void OnBarAction(QScrollBar* bar, bool vertical, int action);
    void OnAutoScroll();
    void OnCaretBlink();
    void CollapseSelection();

    // Painting.
    void PaintLine(QPainter& painter, int32_t line, int y);
    void RebuildGlyphs();
    quint32 CharGlyph(char32_t code);

    // Mouse.
    TextPos PositionAt(int x, int y) const;

    // Keys and characters.
    bool HandleKey(QKeyEvent* event);
    // Types the characters of text (a key's text or an input method's
    // commit) as bytes of code page 1252; false when text held none.
    bool TypeText(const QString& text);
    void HandleChar(unsigned char ch);
    // Types one character given as its UTF-8 bytes (the UTF-8 view): in
    // insert mode inserted at the caret, in overwrite mode in place of the
    // character at the caret.
    void TypeUtf8(const char* bytes);
    // Puts the layout's view in line with the UTF-8 and DOS switches.
    void ApplyTextView();
    void HandleCtrlChar(int key, bool shift);
    void TypeChar(unsigned char ch);
    void OverwriteChar(unsigned char ch);
    void EditCharAtCaret(bool (TextDocument::*edit)(int32_t, int32_t, char), unsigned char ch);
    bool SplitLine();
    void EnterOverwrite();
    void Backspace();
    void DeleteForward(bool word);
    void DeleteWordLeft();
    void DeleteCaretLine();
    void DeleteWordRight();
    void IndentBlock(bool unindent);

    // Searching.
    // Finds with searcher from (line, col) and selects the first match the
    // caret can reach; false when there is none.
    bool FindAndSelect(LineSearcher& searcher, int32_t line, int32_t col);
    // Whether a match from first to last on line begins and ends where the
    // caret can stand (always outside the UTF-8 view).
    bool MatchOnCaretStops(int32_t line, int32_t first, int32_t last) const;
    bool SelectAndDelete(const TextRange& range);
    bool CanEdit() const { return document_ != nullptr; }

    std::unique_ptr<LineSearcher> searcher_;  // of the last search; reads the document
    TextDocument* document_ = nullptr;        // not owned
    TextRange selection_{};
    TextLayout layout_;
    int lineHeight_ = 15;
    QFont font_;
    QColor textColor_;
    QBrush background_;
    int32_t caretLine_ = 0;
    int32_t caretCol_ = 0;
    bool insertMode_ = true;
    bool autoIndent_ = true;
    bool dosMode_ = false;
    bool utf8View_ = false;
    bool selecting_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;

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
