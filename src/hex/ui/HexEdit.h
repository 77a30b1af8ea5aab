// HexEdit: the hex editor control of hexadecimal mode, a view of one HexDoc
// with an address column, the bytes in hex and as characters, a cursor in
// either half, overwrite editing, selection, undo and copying.
//
// Invariants:
//  1. The document is its owner's (the document session), which keeps it
//     while the control shows it; the control is its only writer.
//  2. In edit mode the cursor is normalised (see HexLayout.h); in view mode
//     the cursor offset is the first visible line's offset.
//  3. SelStart <= SelEnd <= Size; an empty selection lies at the cursor.
//  4. The parent learns of every state change through the notifier only,
//     as (code, value) pairs; the control never knows the parent's type.
//  5. Painting reads only the lines in the update area, at most
//     kLineBufferLines lines per file read.
//  6. Cursor and selection columns are those of the 8-digit dump line; a
//     document with wider addresses is drawn shifted (see DumpColumns), and
//     the scroll position counts drawn columns.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/ui/DocumentView.h"
#include "hex/HexDoc.h"
#include "hex/HexLayout.h"
#include "platform/ui/ViewNotify.h"

class FileScanner;
class QScrollBar;

// A notification to the parent: one of the codes below and its value.
using HexNotifier = std::function<void(int code, int64_t value)>;

// The hex view's notifications are the views' codes of the same meaning.
inline constexpr int kHexNotifyModified = kNotifyModified;  // 0; read IsModified()
inline constexpr int kHexNotifyAddress =
    kNotifyHexAddress;  // cursor offset, or first visible line's offset
inline constexpr int kHexNotifyEditMode = kNotifyHexEditMode;  // 0 or 1
inline constexpr int kHexNotifyByte = kNotifyHexByte;  // byte at the cursor 0 .. 255, or kHexNoByte
inline constexpr int kHexNotifySelection = kNotifySelection;  // 0 or 1
inline constexpr int kHexNotifyFileError = kNotifyError;      // kFileErrorRead, or 0 after recovery
static_assert(kFileErrorRead == kErrorReadFailed,
              "the hex view reports a read failure as the views do");
inline constexpr int64_t kHexNoByte = -1;

enum class HexColour { Text, Address };

class HexEdit : public QWidget, public DocumentView {
    Q_OBJECT

public:
    // Set-up: the font is measured, the ranges set, and 1016 is sent with
    // the edit mode (off). The control shows doc, which must outlive it; a
    // file is opened in it with OpenFile.
    HexEdit(QWidget* parent, const QRect& geometry, HexDoc& doc, const QFont& font,
            const QColor& textColour, const QColor& addressColour, const QBrush& background,
            HexNotifier notify);
    ~HexEdit() override;

    void SetNotifier(HexNotifier notify) { notify_ = std::move(notify); }

    // Opens path in the document. On success the view goes to the top with
    // the cursor on line 0, the selection is emptied, the kept hex search is
    // dropped and the control takes the focus; on failure nothing changes.
    HexOpenResult OpenFile(const char* path, FileOutcome* outcome = nullptr);
    HexDoc& Doc() { return doc_; }
    const HexDoc& Doc() const { return doc_; }
    // The view as the main window sees it (see DocumentView).
    QWidget* Widget() override { return this; }
    bool IsModified() const override { return doc_.IsModified(); }
    bool HasSelection() const override { return selStart_ != selEnd_; }
    bool Can(ViewCapability capability) const override;
    void ReportState() override;
    void SetLook(const ViewLook& look) override;
    ViewState State() const override;
    void Run(ViewCommand command, bool extend) override;
    void Search(SearchFlows& flows, SearchCommand command) override;
    bool CanSearchNext(const SearchFlows& flows) override;
    // Writes the pending changes into path (see HexDoc::SaveChanges) and
    // repaints the bytes that were marked as changed.
    bool SaveChanges(const char* path, FileOutcome* outcome = nullptr);

    // Display.
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }
    bool SetDosMode(bool flag);  // returns the previous flag
    bool DosMode() const { return dosMode_; }
    bool ToggleShowAll();  // returns the previous flag
    bool ShowAll() const { return showAll_; }
    void SetColour(HexColour which, const QColor& colour);
    void SetBackground(const QBrush& brush);
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    // The area that shows the dump: the control without its scroll bars.
    QRect ClientRect() const;

    // Scroll state, in columns and lines.
    int64_t XPos() const { return view_.XPos; }
    int64_t YPos() const { return view_.YPos; }
    int64_t XPage() const { return view_.XPage; }
    int64_t YPage() const { return view_.YPage; }
    int64_t XRange() const { return xRange_; }
    int64_t YRange() const { return yRange_; }
    // Scrolls to (x, y), clamped to the ranges, moving the drawn contents.
    void ScrollTo(int64_t x, int64_t y);
    QScrollBar* VerticalBar() const { return vBar_; }

    // Cursor and selection.
    bool EditMode() const { return editMode_; }
    bool CharPane() const { return cursor_.CharPane; }
    const HexCursor& Cursor() const { return cursor_; }
    int64_t CursorOffset() const;
    int64_t SelStart() const { return selStart_; }
    int64_t SelEnd() const { return selEnd_; }
    bool IsChangedAtCursor() const;

    void MoveBy(int32_t columns, int32_t lines, bool extend);
    void MoveTo(int32_t column, int64_t line, bool extend);
    // Switches between view and edit mode; without keepPosition the cursor
    // goes to the high nibble of the first visible line. Returns the previous mode.
    bool ToggleEditMode(bool keepPosition);
    void BeginOfFile(bool extend);
    void EndOfFile(bool extend);
    void UndoAtCursor();
    void UndoAllChanges();
    // Put the selected bytes (pending changes applied) or their hex dump on
    // the clipboard; false when nothing was copied (the caller beeps).
    bool CopyBytes();
    bool CopyHexDump();
    // Selects a search match of length bytes; offset is its first byte for a
    // forward search and its last byte for a backward one.
    void ShowMatch(int64_t offset, int32_t length, bool backward, bool charPane);
    // Scrolls line to the top of the view.
    void ScrollLineToTop(int64_t line);
    // Go to an address: in edit mode the cursor moves to that byte in its
    // pane; in view mode its line becomes the first visible one. False (and
    // nothing moves) when the address lies outside the file.
    bool GoToAddress(int64_t address);
    // Removes the selection: empty at the cursor offset.
    void RemoveSelection() { ClearSelection(CursorOffset()); }

    // The searcher of the last hex search, kept for "search again"; the
    // control owns it and drops it when another file is opened.
    void SetHexSearch(std::unique_ptr<FileScanner> scanner);
    FileScanner* HexSearch() const { return hexSearch_.get(); }
    bool HasHexSearch() const { return hexSearch_ != nullptr; }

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
    bool focusNextPrevChild(bool next) override;

private:
    void Notify(int code, int64_t value);
    // Sends 1025 when the document's file error state differs from the last one reported.
    void ReportFileState();
    uint8_t StatusByteAt(int64_t offset);

    void MeasureFont();
    void UpdateRanges();
    void LayoutBars();
    void SyncBars();
    void OnBarAction(QScrollBar* bar, bool vertical, int action);
    void OnBarValue(bool vertical, int value);
    void ScrollByInViewMode(int64_t dx, int64_t dy);

    // The x of a column (of the 8-digit layout) and the y of a line.
    int ColumnX(int64_t column) const;
    int LineY(int64_t line) const;
    QRect CellRect(int64_t line, int64_t column, int columns) const;
    void InvalidateByte(int64_t offset);
    void InvalidateLines(int64_t fromOffset, int64_t toOffset);
    void InvalidateCaret();
    void PaintLine(class QPainter& painter, int64_t line, const unsigned char* bytes,
                   const QColor& markBack, const QColor& markText);
    void DrawCell(QPainter& painter, int64_t column, int y, unsigned char byte);

    void FinishMove(const HexCursor& oldCursor, int64_t oldOffset, bool extend);
    void SetSelection(int64_t start, int64_t end, int64_t invertFrom, int64_t invertTo);
    void ClearSelection(int64_t at);
    void TypeCharacter(unsigned char ch);
    void HandleEditKey(int key, bool shift, bool control);
    void HandleViewKey(int key);
    bool CellAt(const QPoint& point, int32_t* column, int64_t* line) const;

    HexDoc& doc_;
    HexNotifier notify_;
    QFont font_;
    int charWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    QColor textColour_;
    QColor addressColour_;
    QBrush background_;
    HexViewport view_;
    int64_t xRange_ = 0;
    int64_t yRange_ = 0;
    HexCursor cursor_;
    bool editMode_ = false;
    bool showAll_ = false;
    bool dosMode_ = false;
    bool caretShown_ = false;
    int64_t selStart_ = 0;
    int64_t selEnd_ = 0;
    bool captured_ = false;
    QPoint mousePoint_;
    int16_t reportedFileError_ = kFileErrorNone;
    std::array<unsigned char, kLineBufferBytes> lineBuffer_{};
    std::unique_ptr<FileScanner> hexSearch_;
    QScrollBar* vBar_ = nullptr;  // children of the control
    QScrollBar* hBar_ = nullptr;
};
