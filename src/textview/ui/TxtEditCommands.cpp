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
#include "textview/ui/TxtEdit.h"

namespace {

// Counts leading spaces and tabs as one column each: a tab, two spaces and a letter give 3. A line
// of blanks only gives len.
int32_t FirstNonBlank(const char* text, int32_t len) {
    int32_t col = 0;
    while (col < len && (text[col] == ' ' || text[col] == '\t'))
        ++col;
    return col;
}

}  // namespace

// ---------------------------------------------------------------- typing and splitting

void TxtEdit::TypeChar(unsigned char ch) {
    EditCharAtCaret(&TextDocument::TypeChar, ch);
}

void TxtEdit::OverwriteChar(unsigned char ch) {
    EditCharAtCaret(&TextDocument::OverwriteChar, ch);
}

// Typing and overwriting one byte differ only in the edit made at the caret.
void TxtEdit::EditCharAtCaret(bool (TextDocument::*edit)(int32_t, int32_t, char),
                              unsigned char ch) {
    if (!CanEdit())
        return;
    // A refused edit leaves the caret where it was; it moves on only after the document has taken
    // the byte.
    if (!(document_->*edit)(caretLine_, caretCol_, static_cast<char>(ch))) {
        StandardBeep();
        return;
    }
    MoveCaret(1, 0, false);
}

void TxtEdit::TypeUtf8(const char* bytes) {
    if (!CanEdit())
        return;
    // Comes before the caret is read below, because deleting moves the caret to the start of the
    // selection.
    DeleteSelection();
    if (insertMode_) {
        InsertTextAtCaret(bytes);
        return;
    }
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    // Overwriting replaces a whole character, whatever its byte length. With a two-byte character
    // at column 4 and a one-byte key, oldEnd is 6, oldLength is 2 and the caret ends at 5. At the
    // end of the line the clamp makes oldLength 0, so the new character is simply added.
    const int32_t oldEnd = StepColumn(line, col, 1);
    const int32_t oldLength = std::min(oldEnd, LineLength(line)) - col;
    if (!document_->OverwriteText(line, col, oldLength, bytes)) {
        StandardBeep();
        return;
    }
    SetCaret(col + static_cast<int32_t>(std::strlen(bytes)), line, false);
}

bool TxtEdit::SplitLine() {
    if (!CanEdit())
        return false;
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    int32_t indent = 0;
    // The document reports through indent the column at which the caret belongs on the new line.
    if (!document_->SplitLine(line, col, autoIndent_, &indent)) {
        Notify(kNotifyError, kErrorCannotInsert);
        return false;
    }
    SetCaret(indent, line + 1, false);
    return true;
}

// Enter in overwrite mode splits nothing while there is a line below: the caret just goes to that
// line, to its first nonblank when auto indent is on. Only on the last line is a new line made.
void TxtEdit::EnterOverwrite() {
    DeleteSelection();
    if (caretLine_ < LineCount() - 1) {
        const int32_t next = caretLine_ + 1;
        SetCaret(autoIndent_ ? FirstNonBlank(GetLine(next), LineLength(next)) : 0, next, false);
        return;
    }
    // The caret goes to the end of the line first, because SplitLine cuts at the caret and would
    // otherwise carry the rest of the text down.
    SetCaret(LineLength(caretLine_), caretLine_, false);
    SplitLine();
}

// The caret advances by the byte length of text on the same line, so the text must not contain
// line breaks. A null text counts as length 0.
bool TxtEdit::InsertTextAtCaret(const char* text) {
    if (!CanEdit())
        return false;
    const int32_t line = caretLine_;
    const int32_t col = caretCol_;
    if (!document_->InsertText(line, col, text)) {
        StandardBeep();
        return false;
    }
    const auto length = static_cast<int32_t>(text == nullptr ? 0 : std::strlen(text));
    SetCaret(col + length, line, false);
    return true;
}

// ---------------------------------------------------------------- deleting

bool TxtEdit::DeleteSelection() {
    if (!HasSelection() || !CanEdit())
        return false;
    TextRange sel = selection_;
    if (sel.ToLine >= document_->LineCount()) {
        // The join at the end of the document: nothing to delete.
        CollapseSelection();
        NotifySelectionState();
        return false;
    }
    if (!document_->Delete(sel)) {
        StandardBeep();
        return false;
    }
    // The deleted text is gone; its highlight went with the document's notice.
    selection_ = sel;
    SetCaret(sel.FromCol, sel.FromLine, false);
    return true;
}

// Deletes any range by making it the selection for a moment, so that DeleteSelection does the work
// and places the caret. When that fails, the selection is collapsed at the caret, which has not
// moved.
bool TxtEdit::SelectAndDelete(const TextRange& range) {
    if (!CanEdit() || range.Empty())
        return false;
    // The old highlight must be repainted now, since its range is lost with the next assignment.
    if (!selection_.Empty())
        InvalidateRange(selection_);
    selection_ = range;
    if (DeleteSelection())
        return true;
    selection_ = TextRange{caretLine_, caretLine_, caretCol_, caretCol_};
    return false;
}

void TxtEdit::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (caretCol_ == 0 && caretLine_ == 0)
        return;
    const TextPos keep{caretLine_, caretCol_};
    TextRange range = CharLeftRange(document_->Lines(), caretLine_, caretCol_);
    // In the UTF-8 view the range is widened to the first byte of the character: with the caret at
    // 5 after a two-byte character, FromCol becomes 3. At column 0 the range is left alone, as it
    // then joins the line to the one above.
    if (layout_.Utf8() && caretCol_ > 0)
        range.FromCol = StepColumn(caretLine_, caretCol_, -1);
    if (!SelectAndDelete(range))
        SetCaret(keep.Col, keep.Line, false);
}

void TxtEdit::DeleteForward(bool word) {
    if (document_ == nullptr)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // At the end of a line there is no word to take, so a word deletion falls back to the
    // single-character range. The UTF-8 step is skipped there too, because it works within the
    // line.
    const bool atEnd = caretCol_ >= LineLength(caretLine_);
    TextRange range = word && !atEnd ? WordRightRange(document_->Lines(), caretLine_, caretCol_)
                                     : CharRightRange(document_->Lines(), caretLine_, caretCol_);
    if (layout_.Utf8() && !word && !atEnd)
        range.ToCol = StepColumn(caretLine_, caretCol_, 1);
    SelectAndDelete(range);
}

void TxtEdit::DeleteWordLeft() {
    if (document_ == nullptr)
        return;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // At column 0 nothing happens; this command does not join lines.
    if (caretCol_ > 0)
        SelectAndDelete(WordLeftRange(document_->Lines(), caretLine_, caretCol_));
}

void TxtEdit::DeleteCaretLine() {
    if (document_ == nullptr || document_->LineCount() == 0)
        return;
    SelectAndDelete(CaretLineRange(document_->Lines(), caretLine_));
}

void TxtEdit::DeleteWordRight() {
    if (document_ == nullptr)
        return;
    // Unlike DeleteForward, this does not delete an existing selection: the word's range replaces
    // it.
    SelectAndDelete(WordRightRange(document_->Lines(), caretLine_, caretCol_));
}

// ---------------------------------------------------------------- block indent

void TxtEdit::IndentBlock(bool unindent) {
    if (!HasSelection() || !CanEdit())
        return;
    // Noted before the edit, because indenting shifts the columns and the comparison would no
    // longer tell at which end the caret stood.
    const bool caretAtStart =
        TextPos{caretLine_, caretCol_} == TextPos{selection_.FromLine, selection_.FromCol};
    TextRange sel = selection_;
    const int32_t changed = document_->Indent(sel, unindent);
    if (changed == kIndentRefused)
        StandardBeep();
    // Zero means no line changed and passes silently, while a refusal has already beeped; either
    // way the caret and selection stay.
    if (changed <= 0)
        return;
    // Indent has adjusted sel to the shifted text, so the selection still covers the same block
    // and the caret returns to its own end of it.
    selection_ = sel;
    caretLine_ = caretAtStart ? sel.FromLine : sel.ToLine;
    caretCol_ = caretAtStart ? sel.FromCol : sel.ToCol;
    KeepCaretInView();
    NotifySelectionState();
}

// ---------------------------------------------------------------- clipboard

bool TxtEdit::CutSelection() {
    return CopySelection() && DeleteSelection();
}

bool TxtEdit::InsertStore(LineStore* store, bool extend) {
    if (!CanEdit())
        return false;
    if (store == nullptr)
        return PasteFrom(ClipboardMode::Clipboard, extend);
    // The selection is dropped, not replaced: its text stays and the store goes in at the caret.
    CollapseSelection();
    const int32_t l0 = caretLine_;
    const int32_t c0 = caretCol_;
    int32_t line = l0;
    int32_t col = c0;
    bool inserted = false;
    {
        // Lives only inside this block, so the hourglass is gone before a failure is reported.
        const WaitCursor hourglass;
        inserted = document_->InsertStore(*store, line, col);
    }
    if (!inserted) {
        StandardBeep();
        Notify(kNotifyError, kErrorCannotInsert);
        return false;
    }
    SetCaret(col, line, extend);
    return true;
}

// ---------------------------------------------------------------- conversion and undo

bool TxtEdit::ConvertText(int kind, bool selectionOnly) {
    if (!CanEdit() || document_->LineCount() == 0)
        return false;
    if (selectionOnly && !HasSelection())
        return false;
    TextRange range = selection_;
    if (!HasSelection()) {
        const int32_t last = document_->LineCount() - 1;
        range = TextRange{0, last, 0, LineLength(last)};
    }
    if (Utf8Active() && (kind == kConvertOemToAnsi || kind == kConvertAnsiToOem))
        return ConvertUtf8Dos(range, kind == kConvertOemToAnsi);
    // The UTF-8 view changes the case of whole characters.
    if (Utf8Active() && kind == kConvertUpper)
        kind = kConvertUtf8Upper;
    else if (Utf8Active() && kind == kConvertLower)
        kind = kConvertUtf8Lower;
    return document_->Convert(range, kind, dosMode_);
}

bool TxtEdit::ConvertUtf8Dos(const TextRange& range, bool toUtf8) {
    // The lengths change, so the range is replaced: a deletion and an
    // insertion, which one Undo takes back together.
    std::string bytes;
    if (!ClipTextFromStore(&document_->Lines(), &range, bytes))
        return false;
    const std::string converted =
        toUtf8 ? ClipBytesToUtf8(bytes, TextCharset::Dos) : Utf8ToDosBytes(bytes);
    std::unique_ptr<LineStore> store = StoreFromClipText(converted.data(), converted.size());
    // The converted store is complete before anything is deleted, so a failure up to here leaves
    // the text untouched.
    if (!store || !SelectAndDelete(range))
        return false;
    // Passing true for extend leaves the converted text selected.
    if (!InsertStore(store.get(), true)) {
        Undo();  // puts the deleted text back
        return false;
    }
    return true;
}

bool TxtEdit::CanUndo() const {
    return document_ != nullptr && document_->CanUndo();
}

bool TxtEdit::Undo() {
    if (!CanEdit())
        return false;
    CollapseSelection();
    // Asked before the attempt, so that only a step that existed and failed beeps; an empty undo
    // history stays silent.
    const bool couldUndo = CanUndo();
    int32_t line = caretLine_;
    int32_t col = caretCol_;
    TextRange sel = selection_;
    const bool undone = document_->Undo(line, col, sel);
    if (!undone && couldUndo)
        StandardBeep();
    const int32_t count = document_->LineCount();
    caretLine_ = count == 0 ? 0 : std::clamp<int32_t>(line, 0, count - 1);
    caretCol_ = std::clamp<int32_t>(col, 0, LineLength(caretLine_));
    selection_ = sel.Empty() ? TextRange{caretLine_, caretLine_, caretCol_, caretCol_} : sel;
    KeepCaretInView();
    InvalidateRange(selection_);
    NotifySelectionState();
    return undone;
}
