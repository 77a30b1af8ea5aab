// TxtEdit editing: typing, splitting, deleting, the clipboard, block insert,
// conversions, block indent and Undo; the document changes go through the
// editing sequences that keep the undo recorder's notes.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ViewNotify.h"
#include "platform/ui/WaitCursor.h"
#include "text/ClipText.h"
#include "text/EditCommands.h"
#include "text/EditOps.h"
#include "text/UndoRecorder.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Gives the index of the first character that is neither space nor tab, or len when the text is
// blank or empty: two spaces and a tab before "ab" give 3.
int32_t FirstNonBlank(const char* text, int32_t len) {
    int32_t col = 0;
    while (col < len && (text[col] == ' ' || text[col] == '\t'))
        ++col;
    return col;
}

}  // namespace

// ---------------------------------------------------------------- typing and splitting

void TxtEdit::TypeChar(unsigned char ch) {
    EditCharAtCaret(TypeCharIn, ch);
}

void TxtEdit::OverwriteChar(unsigned char ch) {
    EditCharAtCaret(OverwriteCharIn, ch);
}

// Typing and overwriting one byte differ only in the edit made at the caret.
void TxtEdit::EditCharAtCaret(bool (*edit)(LineStore&, UndoRecorder&, int32_t, int32_t, char),
                              unsigned char ch) {
    if (!CanEdit())
        return;
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    // A refused edit ends here with the caret where it was and the view not marked modified.
    if (!edit(*lines_, *recorder_, line, col, static_cast<char>(ch))) {
        StandardBeep();
        return;
    }
    WidenForLine(line);
    // Uses the column saved before the edit, because the redraw has to start at the changed byte
    // and not at the new caret.
    RedrawLineFrom(line, col);
    MoveCaret(1, 0, false);
    MarkModified();
}

void TxtEdit::TypeUtf8(const char* bytes) {
    if (!CanEdit())
        return;
    // Goes first because it moves the caret; the position for the overwrite is read only
    // afterwards.
    DeleteSelection();
    if (insertMode_) {
        InsertTextAtCaret(bytes);
        return;
    }
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    const int32_t oldEnd = StepColumn(line, col, 1);
    // An old character may take several bytes, so the length is the distance to the next
    // character: from column 4 to 6 it is 2. The limit to the line's length makes it 0 at the end
    // of the line, where the new text is then appended.
    const int32_t oldLength = std::min(oldEnd, LineLength(line)) - col;
    if (!OverwriteTextIn(*lines_, *recorder_, line, col, oldLength, bytes)) {
        StandardBeep();
        return;
    }
    WidenForLine(line);
    RedrawLineFrom(line, col);
    // Columns count bytes, so the caret advances by the encoded length, not by one.
    SetCaret(col + static_cast<int32_t>(std::strlen(bytes)), line, false);
    MarkModified();
}

bool TxtEdit::SplitLine() {
    if (!CanEdit())
        return false;
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    // Receives the column for the caret on the new line; it stays 0 unless the split sets an
    // indent.
    int32_t indent = 0;
    if (!SplitLineIn(*lines_, *recorder_, line, col, autoIndent_, &indent)) {
        Notify(kNotifyError, kErrorCannotInsert);
        return false;
    }
    // The range ends at the index of the last line, so it follows the new count before the caret
    // goes to line + 1.
    SetVerticalRange(static_cast<int64_t>(lines_->Count()) - 1);
    SetCaret(indent, line + 1, false);
    RedrawLineFrom(line, col);
    RedrawLinesDown(line + 1);
    MarkModified();
    return true;
}

// Enter in overwrite mode moves to the next line and leaves the text as it is. Only on the last
// line does it add one, and it goes to the line's end first so that the split carries no text
// down.
void TxtEdit::EnterOverwrite() {
    DeleteSelection();
    if (caretLine_ < LineCount() - 1) {
        const int32_t next = caretLine_ + 1;
        SetCaret(autoIndent_ ? FirstNonBlank(GetLine(next), LineLength(next)) : 0, next, false);
        return;
    }
    SetCaret(LineLength(caretLine_), caretLine_, false);
    SplitLine();
}

bool TxtEdit::InsertTextAtCaret(const char* text) {
    if (!CanEdit())
        return false;
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    if (!InsertTextIn(*lines_, *recorder_, line, col, text)) {
        StandardBeep();
        return false;
    }
    WidenForLine(line);
    RedrawLineFrom(line, col);
    // A null text counts as length 0 here, since strlen must not be given null.
    const auto length = static_cast<int32_t>(text == nullptr ? 0 : std::strlen(text));
    SetCaret(col + length, line, false);
    MarkModified();
    return true;
}

// ---------------------------------------------------------------- deleting

bool TxtEdit::DeleteSelection() {
    if (!HasSelection() || !CanEdit())
        return false;
    // The edit gets a copy, so a refusal leaves selection_ as it was.
    TextRange sel = selection_;
    if (sel.ToLine >= lines_->Count()) {
        // The join at the end of the document: nothing to delete.
        CollapseSelection();
        NotifySelectionState();
        return false;
    }
    // Worked out before the deletion, while sel still has the ends the user selected. If lines
    // were joined, the rows below have moved and need a redraw too.
    const bool spansLines = sel.FromLine != sel.ToLine;
    if (!DeleteSelectionIn(*lines_, *recorder_, sel)) {
        StandardBeep();
        return false;
    }
    // The deleted text is gone; its highlight goes with the redraw below.
    selection_ = sel;
    SetVerticalRange(static_cast<int64_t>(lines_->Count()) - 1);
    SetCaret(sel.FromCol, sel.FromLine, false);
    RedrawLineFrom(sel.FromLine, sel.FromCol);
    if (spansLines)
        RedrawLinesDown(sel.FromLine + 1);
    MarkModified();
    return true;
}

// The deletions by key come through here: the range becomes the selection and DeleteSelection
// removes it, so redraw, caret and notes for Undo are handled in one place. An empty range changes
// nothing.
bool TxtEdit::SelectAndDelete(const TextRange& range) {
    if (!CanEdit() || range.Empty())
        return false;
    // The old highlight must be marked for repainting before selection_ is replaced, because its
    // area is not known afterwards.
    if (!selection_.Empty())
        InvalidateRange(selection_);
    selection_ = range;
    if (DeleteSelection())
        return true;
    // Members go lines first, then columns. After a failure the selection is empty at the caret,
    // so the range does not stay highlighted.
    selection_ = TextRange{caretLine_, caretLine_, caretCol_, caretCol_};
    return false;
}

void TxtEdit::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // Nothing lies before the start of the document. At column 0 of a later line the range is
    // still taken, from CharLeftRange.
    if (caretCol_ == 0 && caretLine_ == 0)
        return;
    const TextPos keep{caretLine_, caretCol_};
    TextRange range = CharLeftRange(*lines_, caretLine_, caretCol_);
    // The character to the left may take several bytes in UTF-8, so its start comes from
    // StepColumn. Column 0 is left out because no character of this line precedes it.
    if (layout_.Utf8() && caretCol_ > 0)
        range.FromCol = StepColumn(caretLine_, caretCol_, -1);
    if (!SelectAndDelete(range))
        SetCaret(keep.Col, keep.Line, false);
}

void TxtEdit::DeleteForward(bool word) {
    if (lines_ == nullptr)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // At the end of a line there is no word to the right, so Ctrl+Delete takes the same range as
    // plain Delete.
    const bool atEnd = caretCol_ >= LineLength(caretLine_);
    TextRange range = word && !atEnd ? WordRightRange(*lines_, caretLine_, caretCol_)
                                     : CharRightRange(*lines_, caretLine_, caretCol_);
    // Extends the range over the whole UTF-8 character; without it, part of the character's bytes
    // would remain.
    if (layout_.Utf8() && !word && !atEnd)
        range.ToCol = StepColumn(caretLine_, caretCol_, 1);
    SelectAndDelete(range);
}

void TxtEdit::DeleteWordLeft() {
    if (lines_ == nullptr)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // At column 0 nothing happens, so unlike Backspace this never joins lines.
    if (caretCol_ > 0)
        SelectAndDelete(WordLeftRange(*lines_, caretLine_, caretCol_));
}

void TxtEdit::DeleteCaretLine() {
    if (lines_ == nullptr || lines_->Count() == 0)
        return;
    SelectAndDelete(CaretLineRange(*lines_, caretLine_));
}

void TxtEdit::DeleteWordRight() {
    if (lines_ == nullptr)
        return;
    // Unlike DeleteForward, this does not delete an existing selection: SelectAndDelete replaces
    // it with the range to the right of the caret.
    SelectAndDelete(WordRightRange(*lines_, caretLine_, caretCol_));
}

// ---------------------------------------------------------------- block indent

void TxtEdit::IndentBlock(bool unindent) {
    if (!HasSelection() || !CanEdit())
        return;
    // Remembers which end of the selection holds the caret, because the indent changes the columns
    // and the comparison would no longer work afterwards.
    const bool caretAtStart =
        TextPos{caretLine_, caretCol_} == TextPos{selection_.FromLine, selection_.FromCol};
    TextRange sel = selection_;
    const int32_t changed = IndentBlockIn(*lines_, *recorder_, sel, unindent);
    if (changed == kIndentRefused)
        StandardBeep();
    // With no line changed there is nothing to redraw, and the view is not marked modified.
    if (changed <= 0)
        return;
    // A selection can end on the line after the last one, which has no text to measure.
    const int32_t last = std::min(sel.ToLine, lines_->Count() - 1);
    for (int32_t line = sel.FromLine; line <= last; ++line)
        WidenForLine(line);
    selection_ = sel;
    // The fields are set directly, so that the selection just stored stays and the caret keeps to
    // its end of it.
    caretLine_ = caretAtStart ? sel.FromLine : sel.ToLine;
    caretCol_ = caretAtStart ? sel.FromCol : sel.ToCol;
    KeepCaretInView();
    RedrawLineRows(sel.FromLine, sel.ToLine);
    MarkModified();
    NotifySelectionState();
}

// ---------------------------------------------------------------- clipboard

bool TxtEdit::CutSelection() {
    // The text is deleted only once it is on the clipboard, so a failed copy loses nothing.
    return CopySelection() && DeleteSelection();
}

bool TxtEdit::InsertStore(LineStore* store, bool extend) {
    if (!CanEdit())
        return false;
    // A null store stands for the clipboard. PasteFrom reads it and comes back here through
    // InsertBytes with a real store, so this goes round only once.
    if (store == nullptr)
        return PasteFrom(ClipboardMode::Clipboard, extend);
    // Selected text is not deleted: it stays in the document and the insertion goes in at the
    // caret.
    CollapseSelection();
    const int32_t l0 = caretLine_;
    const int32_t c0 = caretCol_;
    int32_t line = l0;
    int32_t col = c0;
    bool inserted = false;
    {
        const WaitCursor hourglass;
        int32_t longest = 0;
        // Moves line and col to the end of the inserted text; l0 and c0 keep its start for
        // measuring and redrawing.
        inserted = InsertStoreAt(*lines_, *recorder_, *store, line, col, &longest);
    }
    if (!inserted) {
        StandardBeep();
        Notify(kNotifyError, kErrorCannotInsert);
        return false;
    }
    // Only the inserted lines can widen the view; measuring them alone keeps
    // a paste independent of the document's size.
    for (int32_t i = l0; i <= line; ++i)
        WidenForLine(i);
    SetVerticalRange(static_cast<int64_t>(lines_->Count()) - 1);
    // With extend the caret moves as it does with Shift held, so the inserted text ends up
    // selected.
    SetCaret(col, line, extend);
    RedrawLineFrom(l0, c0);
    if (line != l0)
        RedrawLinesDown(l0 + 1);
    MarkModified();
    return true;
}

// ---------------------------------------------------------------- conversion and undo

bool TxtEdit::ConvertText(int kind, bool selectionOnly) {
    if (!CanEdit() || lines_->Count() == 0)
        return false;
    // A caller that asks for the selection only gets false when there is none; the whole document
    // is never converted in its place.
    if (selectionOnly && !HasSelection())
        return false;
    TextRange range = selection_;
    if (!HasSelection()) {
        const int32_t last = lines_->Count() - 1;
        // From the first line, column 0, to the end of the last line. The count was checked above,
        // so last is at least 0.
        range = TextRange{0, last, 0, LineLength(last)};
    }
    if (Utf8Active() && (kind == kConvertOemToAnsi || kind == kConvertAnsiToOem))
        return ConvertUtf8Dos(range, kind == kConvertOemToAnsi);
    // The UTF-8 view changes the case of whole characters.
    if (Utf8Active() && kind == kConvertUpper)
        kind = kConvertUtf8Upper;
    else if (Utf8Active() && kind == kConvertLower)
        kind = kConvertUtf8Lower;
    if (!ConvertTextIn(*lines_, *recorder_, range, kind, dosMode_))
        return false;
    RedrawLineRows(range.FromLine, range.ToLine);
    MarkModified();
    return true;
}

bool TxtEdit::ConvertUtf8Dos(const TextRange& range, bool toUtf8) {
    // The lengths change, so the range is replaced: a deletion and an
    // insertion, which one Undo takes back together.
    std::string bytes;
    if (!ClipTextFromStore(lines_, &range, bytes))
        return false;
    const std::string converted =
        toUtf8 ? ClipBytesToUtf8(bytes, TextCharset::Dos) : Utf8ToDosBytes(bytes);
    std::unique_ptr<LineStore> store = StoreFromClipText(converted.data(), converted.size());
    // The converted store is complete before anything is deleted, so a failure up to this point
    // leaves the document as it was.
    if (!store || !SelectAndDelete(range))
        return false;
    // Goes in where the deletion left the caret, and extend selects the converted text.
    if (!InsertStore(store.get(), true)) {
        Undo();  // puts the deleted text back
        return false;
    }
    return true;
}

bool TxtEdit::CanUndo() const {
    return recorder_ != nullptr && recorder_->CanUndo();
}

bool TxtEdit::Undo() {
    if (!CanEdit())
        return false;
    CollapseSelection();
    // Asked before the undo, which may use up the last note. It separates an empty recorder, which
    // stays silent, from an undo that failed, which beeps.
    const bool couldUndo = CanUndo();
    const int32_t countBefore = lines_->Count();
    const TextPos caretBefore{caretLine_, caretCol_};
    int32_t line = caretLine_;
    int32_t col = caretCol_;
    TextRange sel = selection_;
    const bool undone = UndoIn(*lines_, *recorder_, line, col, sel);
    if (!undone && couldUndo)
        StandardBeep();
    const int32_t count = lines_->Count();
    // The undo's position may lie outside the restored text, so it is limited first to the lines
    // and then to that line's length. An empty document gives 0, 0.
    caretLine_ = count == 0 ? 0 : std::clamp<int32_t>(line, 0, count - 1);
    caretCol_ = std::clamp<int32_t>(col, 0, LineLength(caretLine_));
    selection_ = sel.Empty() ? TextRange{caretLine_, caretLine_, caretCol_, caretCol_} : sel;
    // For an empty document this is -1, so the loop measures nothing.
    const int32_t last = std::min(std::max(selection_.ToLine, caretLine_), count - 1);
    for (int32_t i = std::min(selection_.FromLine, caretLine_); i <= last; ++i)
        WidenForLine(i);
    SetVerticalRange(static_cast<int64_t>(count) - 1);
    KeepCaretInView();
    update(ClientRect());
    NotifySelectionState();
    // Even a failed undo marks the document when the line count or the caret differs from before,
    // since part of the change may have been taken back.
    if (undone || count != countBefore || !(TextPos{caretLine_, caretCol_} == caretBefore))
        MarkModified();
    return undone;
}
