// HexEdit: the cursor, keyboard and mouse, the selection, overwrite editing
// of hex digits and characters, undo, the two copy commands, search matches.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "hex/ui/HexEdit.h"
#include "platform/Charset.h"
#include "platform/Memory.h"
#include "platform/NumberText.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"
#include "text/ClipText.h"

namespace {

// Lowest code the character pane accepts. Keys such as Tab, Backspace and Enter also carry a
// control character as their text, and keyPressEvent passes it to TypeCharacter after the key has
// been handled; this limit keeps it out of the document.
constexpr unsigned char kFirstTyped = 0x20;

}  // namespace

// The meaning depends on the mode, so a caller that switches the mode gets a different offset
// before and after. In view mode cursor_ is ignored, and scrolling alone changes the result.
int64_t HexEdit::CursorOffset() const {
    if (editMode_) {
        return cursor_.Offset();
    }
    return view_.YPos * kBytesPerLine;
}

bool HexEdit::IsChangedAtCursor() const {
    return doc_.IsChangedAt(CursorOffset());
}

// ---- movement

void HexEdit::MoveBy(int32_t columns, int32_t lines, bool extend) {
    if (!editMode_) {
        return;
    }
    // The old offset and cursor must be taken before the step: FinishMove extends the selection
    // from the one and repaints the caret cell of the other.
    const int64_t oldOffset = CursorOffset();
    const HexCursor oldCursor = cursor_;
    StepCursor(cursor_, columns, lines);
    FinishMove(oldCursor, oldOffset, extend);
}

void HexEdit::MoveTo(int32_t column, int64_t line, bool extend) {
    if (!editMode_) {
        return;
    }
    const int64_t oldOffset = CursorOffset();
    const HexCursor oldCursor = cursor_;
    PlaceCursor(cursor_, column, line);
    FinishMove(oldCursor, oldOffset, extend);
}

// Shared end of every cursor move: brings the new position into the file, scrolls it into view,
// repaints both caret cells, updates the selection and reports. extend also goes to
// NormaliseCursor because an extending move may have to rest past the last byte, as EndOfFile
// needs.
void HexEdit::FinishMove(const HexCursor& oldCursor, int64_t oldOffset, bool extend) {
    NormaliseCursor(cursor_, doc_.Size(), extend);
    int64_t x = 0;
    int64_t y = 0;
    ScrollToCursor(cursor_, view_, &x, &y, doc_.Columns());
    ScrollTo(x, y);
    // Both caret cells in the scrolled coordinates.
    update(CellRect(oldCursor.Line, oldCursor.Column, 1));
    InvalidateCaret();
    const int64_t offset = CursorOffset();
    if (extend) {
        // A step from the high to the low nibble of one byte leaves the offset as it was, so the
        // selection stays too.
        if (offset != oldOffset) {
            const SelectionStep step = ExtendSelection(oldOffset, offset, selStart_, selEnd_);
            SetSelection(step.NewStart, step.NewEnd, step.InvertFrom, step.InvertTo);
        }
    } else {
        ClearSelection(offset);
    }
    // Sent even if the cursor did not move; UndoAtCursor and UndoAllChanges call MoveBy(0, 0,
    // false) to get the byte's restored value reported.
    Notify(kHexNotifyAddress, offset);
    Notify(kHexNotifyByte, StatusByteAt(offset));
}

// start and end are the new half-open selection; invertFrom and invertTo bound the bytes whose
// highlight changes, and equal values mean no repaint. InvalidateLines takes the last offset
// itself, hence the - 1. The parent hears of it only in edit mode, and only if there was a
// selection before or there is one now.
void HexEdit::SetSelection(int64_t start, int64_t end, int64_t invertFrom, int64_t invertTo) {
    const bool hadSelection = HasSelection();
    selStart_ = start;
    selEnd_ = end;
    if (invertFrom != invertTo) {
        InvalidateLines(invertFrom, invertTo - 1);
    }
    if (editMode_ && (hadSelection || HasSelection())) {
        Notify(kHexNotifySelection, HasSelection() ? 1 : 0);
    }
}

// Leaves an empty selection at the given offset. The repaint and the notification are skipped when
// nothing was selected, so this is cheap to call on every plain cursor move.
void HexEdit::ClearSelection(int64_t at) {
    if (HasSelection()) {
        const int64_t from = selStart_;
        const int64_t to = selEnd_;
        selStart_ = selEnd_ = at;
        InvalidateLines(from, to - 1);
        if (editMode_) {
            Notify(kHexNotifySelection, 0);
        }
        return;
    }
    selStart_ = selEnd_ = at;
}

bool HexEdit::ToggleEditMode(bool keepPosition) {
    const bool previous = editMode_;
    // Must come before editMode_ changes: ClearSelection notifies only in edit mode, and
    // CursorOffset still has to answer for the old mode.
    ClearSelection(CursorOffset());
    if (editMode_) {
        InvalidateCaret();
        caretShown_ = false;
        editMode_ = false;
        // With editMode_ now false, CursorOffset gives the first visible line's offset, so the
        // empty selection has to be moved there.
        selStart_ = selEnd_ = CursorOffset();
        Notify(kHexNotifyByte, kHexNoByte);
        Notify(kHexNotifyAddress, CursorOffset());
    } else {
        editMode_ = true;
        // cursor_ keeps its last place through view mode. If it is kept, it may no longer suit the
        // document, so it is normalised below in either case.
        if (!keepPosition) {
            cursor_.Column = kDumpHexFirstColumn;
            cursor_.Line = view_.YPos;
            cursor_.CharPane = false;
        }
        NormaliseCursor(cursor_, doc_.Size(), false);
        selStart_ = selEnd_ = CursorOffset();
        caretShown_ = true;
        InvalidateCaret();
        Notify(kHexNotifyAddress, CursorOffset());
        Notify(kHexNotifyByte, StatusByteAt(CursorOffset()));
    }
    Notify(kHexNotifyEditMode, editMode_ ? 1 : 0);
    Notify(kHexNotifySelection, HasSelection() ? 1 : 0);
    return previous;
}

void HexEdit::BeginOfFile(bool extend) {
    if (editMode_) {
        MoveTo(PaneFirstColumn(cursor_.CharPane), 0, extend);
        return;
    }
    // Keeps the horizontal position, whereas EndOfFile in view mode also returns to column 0.
    ScrollTo(view_.XPos, 0);
    Notify(kHexNotifyAddress, 0);
}

void HexEdit::EndOfFile(bool extend) {
    if (!editMode_) {
        // CursorOffset is read only after the scroll, since in view mode it depends on the new
        // YPos.
        ScrollTo(0, yRange_);
        Notify(kHexNotifyAddress, CursorOffset());
        return;
    }
    const int64_t size = doc_.Size();
    // Index of the last byte in its line: with 16 bytes per line, a size of 35 gives 34 % 16 = 2.
    // An empty file gives 0, which avoids the remainder of -1.
    const auto lastIndex = static_cast<int32_t>(size > 0 ? (size - 1) % kBytesPerLine : 0);
    const int64_t lastLine = std::max<int64_t>(doc_.LineCount() - 1, 0);
    MoveTo(PaneColumnOf(cursor_.CharPane, lastIndex), lastLine, extend);
    if (extend) {
        // Past the last byte, so that the selection includes it.
        MoveBy(cursor_.CharPane ? 1 : 2, 0, true);
    }
}

// ---- editing

void HexEdit::TypeCharacter(unsigned char ch) {
    // In view mode a typed character changes no byte; it only removes the selection, such as one
    // left by ShowMatch.
    if (!editMode_) {
        ClearSelection(CursorOffset());
        return;
    }
    const int64_t offset = CursorOffset();
    // The cursor can stand at Size after an extending move, or in an empty file, where there is no
    // byte to overwrite.
    if (offset >= doc_.Size()) {
        return;  // the document cannot grow
    }
    const int64_t at = offset;
    const uint8_t current = StatusByteAt(at);
    bool edit = false;
    uint8_t value = current;
    if (cursor_.CharPane) {
        if (ch >= kFirstTyped) {
            // In DOS mode the typed character is stored as its OEM code, matching the character
            // set that CopyBytes names for the clipboard.
            value = dosMode_ ? AnsiToOem(ch) : ch;
            edit = true;
        }
    } else {
        const int digit = HexDigit(static_cast<char>(ch));
        if (digit >= 0) {
            constexpr int kNibble = 16;
            // Replaces one nibble and keeps the other. Typing A over 0x3C gives 10 * 16 + 12 =
            // 0xAC on the high nibble and 60 - 12 + 10 = 0x3A on the low one.
            value = cursor_.OnHighNibble()
                        ? static_cast<uint8_t>(digit * kNibble + current % kNibble)
                        : static_cast<uint8_t>(current - current % kNibble + digit);
            edit = true;
        }
    }
    if (!edit) {
        return;
    }
    const SetByteResult result = doc_.SetByte(at, value);
    // Called whatever the result, so that a recovery after an earlier read error is reported as
    // well as a new error.
    ReportFileState();
    if (result == SetByteResult::Done) {
        // Advances one nibble in the hex pane or one character in the other, and drops the
        // selection. From here on the cursor may be on another byte, which is why the repaint uses
        // the saved offset.
        MoveBy(1, 0, false);
        InvalidateByte(at);  // after the move, which may have scrolled
        // Only a byte that was set can change whether the document is
        // modified (typing the file's value back clears it).
        Notify(kHexNotifyModified, 0);
    } else if (result != SetByteResult::ReadFailed) {
        // The change list is full: nothing changed. An unreadable byte is
        // already reported by ReportFileState.
        StandardBeep();
    }
}

void HexEdit::UndoAtCursor() {
    const int64_t offset = CursorOffset();
    // Restores the whole byte, even if only one nibble was typed. The cursor does not step back.
    if (!doc_.UndoAt(offset)) {
        return;
    }
    Notify(kHexNotifyModified, 0);
    MoveBy(0, 0, false);
    InvalidateByte(offset);
}

void HexEdit::UndoAllChanges() {
    if (!doc_.IsModified()) {
        return;
    }
    // The changes go first, because MoveBy then reads the byte under the cursor again for the
    // parent.
    doc_.UndoAll();
    Notify(kHexNotifyModified, 0);
    MoveBy(0, 0, false);
    update(ClientRect());  // every marked byte in view, in one paint
}

bool HexEdit::CopyBytes() {
    if (!HasSelection() || selStart_ < 0 || selEnd_ > doc_.Size()) {
        return false;
    }
    const int64_t start = selStart_;
    const int64_t count = selEnd_ - selStart_;
    // The bytes and the clipboard's copy of them must both fit.
    constexpr int64_t kCopiesHeld = 2;
    // Dividing the free memory instead of doubling count avoids an overflow. With 100 bytes free,
    // at most 50 can be copied.
    if (count > FreeMemory() / kCopiesHeld) {
        return false;
    }
    std::string bytes;
    // The check above is only an estimate, so the allocation can still fail; that ends as an
    // ordinary false.
    try {
        bytes.assign(static_cast<size_t>(count), '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A short read counts as failure, so the clipboard never receives a truncated block.
    if (doc_.ReadBlock(start, count, reinterpret_cast<unsigned char*>(bytes.data())) != count) {
        return false;
    }
    // Other programs get the characters the character pane shows.
    return PutClipboardBytes(std::move(bytes), dosMode_ ? TextCharset::Dos : TextCharset::Ansi);
}

bool HexEdit::CopyHexDump() {
    if (!HasSelection()) {
        return false;
    }
    // selEnd_ is one past the selection, while DumpLines is given the offset of the last selected
    // byte.
    std::unique_ptr<LineStore> lines = doc_.DumpLines(selStart_, selEnd_ - 1, showAll_);
    if (!lines || lines->Count() == 0) {
        return false;
    }
    std::string text;
    return ClipTextFromStore(lines.get(), nullptr, text) && PutClipboardBytes(std::move(text));
}

void HexEdit::ShowMatch(int64_t offset, int32_t length, bool backward, bool charPane) {
    if (length <= 0) {
        return;
    }
    // last is the end of the match the search was heading for, and the cursor goes there. For 4
    // bytes at 100 to 103, a forward search passes 100 and gets last = 103, first = 100; a
    // backward one passes 103 and gets 100 for both.
    const int64_t last = backward ? offset - (length - 1) : offset + (length - 1);
    const int64_t first = backward ? last : last - length + 1;
    const auto index = static_cast<int32_t>(last % kBytesPerLine);
    const int64_t line = last / kBytesPerLine;
    cursor_.CharPane = charPane;
    if (editMode_) {
        MoveTo(PaneColumnOf(charPane, index), line, false);
    } else {
        ClearSelection(CursorOffset());
        // A match whose line is already within the page is only highlighted, without moving the
        // view.
        if (line < view_.YPos || line > view_.YPos + view_.YPage) {
            ScrollTo(view_.XPos, line);
        }
        Notify(kHexNotifyAddress, CursorOffset());
    }
    // Must come last, since both branches above empty the selection. The whole match is passed as
    // the range to repaint.
    SetSelection(first, first + length, first, first + length);
}

bool HexEdit::GoToAddress(int64_t address) {
    // The address must name an existing byte, so Size itself is refused, and in an empty file
    // every address is.
    if (address < 0 || address >= doc_.Size()) {
        return false;
    }
    const int64_t line = address / kBytesPerLine;
    if (editMode_) {
        MoveTo(PaneColumnOf(cursor_.CharPane, static_cast<int32_t>(address % kBytesPerLine)), line,
               false);
        return true;
    }
    ScrollTo(0, line);
    Notify(kHexNotifyAddress, line * kBytesPerLine);
    return true;
}

// ---- keyboard

bool HexEdit::focusNextPrevChild(bool /*next*/) {
    // False tells Qt that the focus did not move, so Tab and Backtab go on to keyPressEvent.
    return false;
}  // Tab switches panes

void HexEdit::HandleEditKey(int key, bool shift, bool control) {
    switch (key) {
        case Qt::Key_Backspace:
            UndoAtCursor();
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // The index is taken before the pane flips, since the cursor's column still belongs to
            // the old pane. The clamp keeps it within one line. MoveTo does not extend here, so
            // switching panes empties the selection, even with Shift+Tab.
            const int32_t index = std::clamp(cursor_.ByteIndex(), 0, kBytesPerLine - 1);
            cursor_.CharPane = !cursor_.CharPane;
            MoveTo(PaneColumnOf(cursor_.CharPane, index), cursor_.Line, false);
            break;
        }
        case Qt::Key_PageUp:
            MoveBy(0, static_cast<int32_t>(-view_.YPage), shift);
            break;
        case Qt::Key_PageDown:
            MoveBy(0, static_cast<int32_t>(view_.YPage), shift);
            break;
        case Qt::Key_Up:
            MoveBy(0, -1, shift);
            break;
        case Qt::Key_Down:
            MoveBy(0, 1, shift);
            break;
        case Qt::Key_Left:
            MoveBy(-1, 0, shift);
            break;
        case Qt::Key_Right:
            MoveBy(1, 0, shift);
            break;
        case Qt::Key_Home:
            if (control) {
                BeginOfFile(shift);
            } else {
                MoveTo(PaneFirstColumn(cursor_.CharPane), cursor_.Line, shift);
            }
            break;
        case Qt::Key_End:
            if (control) {
                EndOfFile(shift);
            } else {
                // On the last line End stops at the last byte of the file instead of the line's
                // full width: with 16 bytes per line and a size of 35 that is index 2.
                const bool lastLine = cursor_.Line >= doc_.LineCount() - 1;
                const auto index = static_cast<int32_t>(lastLine && doc_.Size() > 0
                                                            ? (doc_.Size() - 1) % kBytesPerLine
                                                            : kBytesPerLine - 1);
                MoveTo(PaneColumnOf(cursor_.CharPane, index), cursor_.Line, shift);
            }
            break;
        case Qt::Key_Insert:
            ToggleEditMode(false);
            break;
        default:
            break;
    }
}

void HexEdit::HandleViewKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            // At least one line, so that the key still scrolls when the control is too low for a
            // full page.
            ScrollByInViewMode(0, -std::max<int64_t>(view_.YPage, 1));
            break;
        case Qt::Key_PageDown:
            ScrollByInViewMode(0, std::max<int64_t>(view_.YPage, 1));
            break;
        case Qt::Key_Up:
            ScrollByInViewMode(0, -1);
            break;
        case Qt::Key_Down:
            ScrollByInViewMode(0, 1);
            break;
        case Qt::Key_Left:
            ScrollByInViewMode(-1, 0);
            break;
        case Qt::Key_Right:
            ScrollByInViewMode(1, 0);
            break;
        case Qt::Key_Home:
            BeginOfFile(false);
            break;
        case Qt::Key_End:
            EndOfFile(false);
            break;
        case Qt::Key_Insert:
            ToggleEditMode(false);
            break;
        default:
            break;
    }
}

void HexEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    const bool control = (mods & Qt::ControlModifier) != 0;
    // Remembered because the handler may switch modes; the key that did so must not also be typed
    // in the new mode.
    const bool wasEditMode = editMode_;
    if (editMode_) {
        HandleEditKey(event->key(), shift, control);
    } else {
        HandleViewKey(event->key());
    }
    // The character of the key, as typing; keys with Ctrl or Alt and the
    // Insert key (which just switched modes) type nothing.
    const QString text = event->text();
    const bool modeKey = event->key() == Qt::Key_Insert;
    if (!text.isEmpty() && !modeKey && editMode_ == wasEditMode &&
        (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        // Only the first UTF-16 unit is used, and a character without a Windows-1252 code types
        // nothing.
        if (const std::optional<unsigned char> ch = UnicodeToCp1252(text.at(0).unicode())) {
            TypeCharacter(*ch);
        }
    }
    // Accepted even when the key did nothing, so unhandled keys do not travel on to the parent
    // widget.
    event->accept();
}

// ---- mouse

bool HexEdit::CellAt(const QPoint& point, int32_t* column, int64_t* line) const {
    const DumpColumns columns = doc_.Columns();
    const int64_t drawn = point.x() / charWidth_ + view_.XPos;
    *column = static_cast<int32_t>(
        columns.Logical(std::clamp<int64_t>(drawn, 0, columns.Drawn(kDumpCharEndColumn))));
    *line = std::max<int64_t>(point.y() / lineHeight_ + view_.YPos, 0);
    return true;
}

void HexEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    captured_ = true;
    const QPoint point = event->position().toPoint();
    if (editMode_) {
        mousePoint_ = point;
        int32_t column = 0;
        int64_t line = 0;
        CellAt(point, &column, &line);
        // The pane must be set before MoveTo, which normalises the cursor within it. With Shift
        // held, the selection grows from the previous cursor offset.
        cursor_.CharPane = column >= kDumpCharFirstColumn;
        MoveTo(column, line, (event->modifiers() & Qt::ShiftModifier) != 0);
    } else {
        ClearSelection(CursorOffset());
    }
    event->accept();
}

void HexEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!editMode_ || !captured_) {
        return;
    }
    QPoint point = event->position().toPoint();
    // Left of the control or above it, the view scrolls by whole cells and the point is put back
    // on the edge. With a width of 8, x = -20 scrolls 2 columns, while x = -5 rounds to 0 and
    // scrolls none. Past the other edges no such step is needed, as FinishMove scrolls to the
    // cursor.
    if (point.x() < 0) {
        ScrollTo(view_.XPos + point.x() / charWidth_, view_.YPos);
        point.setX(0);
    }
    if (point.y() < 0) {
        ScrollTo(view_.XPos, view_.YPos + point.y() / lineHeight_);
        point.setY(0);
    }
    int32_t column = 0;
    int64_t line = 0;
    CellAt(point, &column, &line);
    // A drag keeps the pane chosen at the button press.
    MoveTo(column, line, true);
    event->accept();
}

void HexEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        captured_ = false;
    }
    event->accept();
}

void HexEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    int32_t column = 0;
    int64_t line = 0;
    CellAt(event->position().toPoint(), &column, &line);
    // Works in both directions: a double click in edit mode leaves it, and MoveTo below then does
    // nothing. The position is kept because the clicked cell replaces it at once.
    ToggleEditMode(true);
    cursor_.CharPane = column >= kDumpCharFirstColumn;
    MoveTo(column, line, false);
    event->accept();
}

// ---- focus

void HexEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Besides showing the caret, this sends the address and byte again, so the parent's display
    // matches this control once it has the focus.
    if (editMode_) {
        caretShown_ = true;
        InvalidateCaret();
        Notify(kHexNotifyAddress, CursorOffset());
        Notify(kHexNotifyByte, StatusByteAt(CursorOffset()));
    }
}

void HexEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (editMode_) {
        InvalidateCaret();
        caretShown_ = false;
    }
}
