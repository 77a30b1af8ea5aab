// TextEditor: the text view's commands on its document, caret and selection.
#include "textview/TextEditor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Charset.h"
#include "search/LineSearcher.h"
#include "search/RegexLineSearcher.h"
#include "search/SearchChars.h"
#include "search/SearchOpts.h"
#include "text/ClipText.h"
#include "text/EditCommands.h"
#include "text/EditOps.h"
#include "text/Utf8Text.h"
#include "textview/CancelRequest.h"

namespace {

// Run hands these codes to TypeByte, so that the Backspace, Enter, Esc and Tab keys take the same
// path as the characters of the same value.
constexpr unsigned char kCharBackspace = 8;
constexpr unsigned char kCharEnter = 13;
constexpr unsigned char kCharEscape = 27;
constexpr unsigned char kCharTab = 9;

// A line of blanks gives len, the column behind its last character; "  \tab" gives 3. With len 0
// the text is not read, so it may be null.
int32_t FirstNonBlank(const char* text, int32_t len) {
    int32_t col = 0;
    while (col < len && (text[col] == ' ' || text[col] == '\t')) {
        ++col;
    }
    return col;
}

// The text of range (inside lines) as lines of a store of its own; nullptr
// without memory.
std::unique_ptr<LineStore> CopyOfRange(const LineStore& lines, const TextRange& range) {
    std::unique_ptr<LineStore> copy = LineStore::Create(range.ToLine - range.FromLine + 1, 1);
    if (!copy) {
        return nullptr;
    }
    for (int32_t ln = range.FromLine; ln <= range.ToLine; ++ln) {
        const size_t from = ln == range.FromLine ? static_cast<size_t>(range.FromCol) : 0;
        const size_t to =
            ln == range.ToLine ? static_cast<size_t>(range.ToCol) : lines.LengthAt(ln);
        Line line = nullptr;
        // An empty piece is appended as a null Line and needs no memory. If a piece cannot be
        // made, the lines copied so far go with the store.
        if (to > from && !MakeLine(lines.Get(ln) + from, to - from, &line)) {
            return nullptr;
        }
        copy->Append(line);  // into a slot made above
    }
    return copy;
}

}  // namespace

TextEditor::TextEditor(TextEditorHost& host) : host_(host) {}

TextEditor::~TextEditor() = default;

void TextEditor::SetDocument(TextDocument* doc) {
    // The searcher reads the old document; it must not outlive it here.
    searcher_.reset();
    doc_ = doc;
    caret_.SetDocument(doc);
}

void TextEditor::SetInsertMode(bool on) {
    insertMode_ = on;
    Tell(EditorEvent::InsertMode);
}

void TextEditor::SetUtf8(bool on) {
    caret_.SetUtf8(on);
    // Positions inside a character are no positions in the UTF-8 view.
    CollapseSelection(false);
    // Switching the view does not move the caret, so it is placed again at its own position; Place
    // then brings it onto a caret stop.
    SetCaret(caret_.Col(), caret_.Line(), false);
}

// The order decides when several settings are on: UTF-8 comes before DOS mode, and DOS mode before
// the code page.
TextCharset TextEditor::Charset() const {
    if (Utf8()) {
        return TextCharset::Utf8;
    }
    return dosMode_ ? TextCharset::Dos : TextCharset::Of(codePage_);
}

// Null means that no code page table applies: the callers then use the rules for DOS mode and
// 1252, or their own UTF-8 rules.
const CodePage* TextEditor::SetTable() const {
    if (Utf8() || dosMode_ || codePage_ == CodePageId::Windows1252) {
        return nullptr;
    }
    return CodePage::Get(codePage_);
}

std::optional<unsigned char> TextEditor::TypedByte(char32_t code) const {
    if (code == 0) {
        return std::nullopt;
    }
    // In DOS mode the byte is still the ANSI one, because TypeByte turns it into the OEM byte
    // itself. Converting here too would do it twice.
    return CharsetByte(code, dosMode_ ? TextCharset::Ansi : TextCharset::Of(codePage_));
}

// The caret stays where it is; the range that Collapse returns is the old selection, whose
// highlight has to be repainted.
void TextEditor::CollapseSelection(bool reportSelection) {
    Show(CaretChange{caret_.Collapse(), false, reportSelection});
}

// ---------------------------------------------------------------- caret

void TextEditor::SetCaret(int32_t col, int32_t line, bool extend) {
    Show(CaretChange{caret_.Place(col, line, extend)});
}

void TextEditor::MoveCaret(int32_t dCol, int32_t dLine, bool extend) {
    TextRange repaint;
    // A step that leaves the caret in place is not shown, so the callers need not test for a
    // distance of 0.
    if (caret_.Step(dCol, dLine, extend, repaint)) {
        Show(CaretChange{repaint});
    }
}

void TextEditor::GoToStart(bool extend) {
    SetCaret(0, 0, extend);
}

void TextEditor::GoToEnd(bool extend) {
    const int32_t count = doc_ != nullptr ? doc_->LineCount() : 0;
    SetCaret(count == 0 ? 0 : LineLength(count - 1), count, extend);
}

void TextEditor::SelectAll() {
    const int32_t last = std::max((doc_ != nullptr ? doc_->LineCount() : 0) - 1, 0);
    SetCaret(0, 0, false);
    SetCaret(LineLength(last), last, true);
}

void TextEditor::SelectWord() {
    const char* text = LineText(caret_.Line());
    const int32_t len = LineLength(caret_.Line());
    MoveCaret(WordLeftStart(text, len, caret_.Col()) - caret_.Col(), 0, false);
    // The column is read again, since the first move has put the caret on the word's start. That
    // start is the anchor, and the caret ends up behind the word.
    MoveCaret(WordEnd(text, len, caret_.Col()) - caret_.Col(), 0, true);
}

// ---------------------------------------------------------------- keys

bool TextEditor::Run(const KeyAction& action, int32_t pageLines) {
    const bool extend = action.extend;
    const int32_t line = caret_.Line();
    const int32_t col = caret_.Col();
    switch (action.command) {
        case KeyCommand::Pass:
        case KeyCommand::TypeText:
        case KeyCommand::Paste:
            return false;
        case KeyCommand::Nothing:
            break;
        case KeyCommand::PageUp:
            MoveCaret(0, -pageLines, extend);
            break;
        case KeyCommand::PageDown:
            MoveCaret(0, pageLines, extend);
            break;
        case KeyCommand::LineUp:
            MoveCaret(0, -1, extend);
            break;
        case KeyCommand::LineDown:
            MoveCaret(0, 1, extend);
            break;
        case KeyCommand::CharLeft:
            MoveCaret(-1, 0, extend);
            break;
        case KeyCommand::CharRight:
            MoveCaret(1, 0, extend);
            break;
        case KeyCommand::WordLeft:
            // The word functions give a column, while MoveCaret wants a distance: from column 9 to
            // a word's start at 4 is -5. No such start further left gives 0, which moves nothing.
            MoveCaret(WordLeftStart(LineText(line), LineLength(line), col) - col, 0, extend);
            break;
        case KeyCommand::WordRight:
            MoveCaret(WordRightEnd(LineText(line), LineLength(line), col) - col, 0, extend);
            break;
        case KeyCommand::LineStart:
            SetCaret(0, line, extend);
            break;
        case KeyCommand::LineEnd:
            SetCaret(LineLength(line), line, extend);
            break;
        case KeyCommand::DocumentStart:
            GoToStart(extend);
            break;
        case KeyCommand::DocumentEnd:
            GoToEnd(extend);
            break;
        case KeyCommand::ToggleInsert:
            SetInsertMode(!insertMode_);
            break;
        case KeyCommand::DeleteRight:
            DeleteForward(false);
            break;
        case KeyCommand::DeleteWordRight:
            DeleteForward(true);
            break;
        case KeyCommand::Backspace:
            TypeByte(kCharBackspace);
            break;
        case KeyCommand::DeleteWordLeft:
            DeleteWordLeft();
            break;
        case KeyCommand::Enter:
            TypeByte(kCharEnter);
            break;
        case KeyCommand::Cancel:
            TypeByte(kCharEscape);
            break;
        case KeyCommand::Tab:
            TypeByte(kCharTab);
            break;
        case KeyCommand::OpenLine:
            OpenLine();
            break;
        case KeyCommand::DeleteLine:
            DeleteCaretLine();
            break;
        case KeyCommand::DeleteToWord:
            DeleteToWord();
            break;
        case KeyCommand::Indent:
            IndentBlock(false);
            break;
        case KeyCommand::Unindent:
            IndentBlock(true);
            break;
    }
    return true;
}

void TextEditor::TypeByte(unsigned char ch) {
    if (doc_ == nullptr) {
        return;
    }
    switch (ch) {
        case kCharEscape:
            // Esc changes no text; it raises a flag for a running operation to notice, and the
            // caret and selection stay.
            CancelRequested = true;
            return;
        case kCharEnter:
            // Enter breaks the line in insert mode only. In overwrite mode it goes to the next
            // line and leaves the text alone, except on the last line.
            if (insertMode_) {
                DeleteSelection();
                SplitLine();
            } else {
                EnterOverwrite();
            }
            return;
        case kCharBackspace:
            Backspace();
            return;
        default:
            break;
    }
    if (Utf8()) {
        // TypeUtf8 takes a string that ends in a zero byte, so the single byte gets one.
        const char bytes[] = {static_cast<char>(ch), '\0'};
        TypeUtf8(bytes);
        return;
    }
    DeleteSelection();
    // The counterpart of TypedByte, which gives an ANSI byte in DOS mode, while the document then
    // holds OEM bytes.
    if (dosMode_) {
        ch = AnsiToOem(ch);
    }
    EditCharAtCaret(insertMode_ ? &TextDocument::TypeChar : &TextDocument::OverwriteChar, ch);
}

// Typing and overwriting one byte differ only in the edit made at the caret.
void TextEditor::EditCharAtCaret(bool (TextDocument::*edit)(int32_t, int32_t, char),
                                 unsigned char ch) {
    if (doc_ == nullptr) {
        return;
    }
    if (!(doc_->*edit)(caret_.Line(), caret_.Col(), static_cast<char>(ch))) {
        Tell(EditorEvent::Refused);
        return;
    }
    // The step comes after the edit because the line must have the new character first: at a
    // line's end, a step made earlier would go onto the next line.
    MoveCaret(1, 0, false);
}

void TextEditor::TypeUtf8(const char* bytes) {
    if (doc_ == nullptr) {
        return;
    }
    DeleteSelection();
    if (insertMode_) {
        InsertTextAtCaret(bytes);
        return;
    }
    const int32_t line = caret_.Line();
    const int32_t col = caret_.Col();
    // Overwriting replaces one whole character, however many bytes it has: a two-byte character at
    // column 2 gives oldEnd 4 and oldLength 2. At the end of a line of 5, StepColumn gives 6,
    // std::min cuts it to 5, and with length 0 the text is added.
    const int32_t oldEnd = caret_.StepColumn(line, col, 1);
    const int32_t oldLength = std::min(oldEnd, LineLength(line)) - col;
    if (!doc_->OverwriteText(line, col, oldLength, bytes)) {
        Tell(EditorEvent::Refused);
        return;
    }
    // The caret goes on by the bytes typed, not by those replaced: "é" over "a" moves it 2
    // columns.
    SetCaret(col + static_cast<int32_t>(std::strlen(bytes)), line, false);
}

bool TextEditor::SplitLine() {
    if (doc_ == nullptr) {
        return false;
    }
    const int32_t line = caret_.Line();
    int32_t indent = 0;
    // The document reports the new line's indent through the last argument, and the caret goes
    // behind it. Without automatic indent the starting value 0 is a valid column as well.
    if (!doc_->SplitLine(line, caret_.Col(), autoIndent_, &indent)) {
        Tell(EditorEvent::CannotInsert);
        return false;
    }
    SetCaret(indent, line + 1, false);
    return true;
}

// TypeByte has already checked that there is a document; this method reads doc_ without a test of
// its own.
void TextEditor::EnterOverwrite() {
    DeleteSelection();
    const int32_t line = caret_.Line();
    if (line < doc_->LineCount() - 1) {
        const int32_t next = line + 1;
        SetCaret(autoIndent_ ? FirstNonBlank(LineText(next), LineLength(next)) : 0, next, false);
        return;
    }
    // There is no next line to go to, so one is made. The caret goes to the line's end first,
    // because a split at its old column would carry the rest of the text down.
    SetCaret(LineLength(line), line, false);
    SplitLine();
}

void TextEditor::OpenLine() {
    // A line break after the caret; the caret stays where it was.
    DeleteSelection();
    // Taken after the selection is deleted, since that moves the caret; an earlier position could
    // name text that is gone.
    const TextPos keep = caret_.Position();
    if (SplitLine()) {
        SetCaret(keep.Col, keep.Line, false);
    }
}

bool TextEditor::InsertTextAtCaret(const char* text) {
    if (doc_ == nullptr) {
        return false;
    }
    const int32_t line = caret_.Line();
    const int32_t col = caret_.Col();
    if (!doc_->InsertText(line, col, text)) {
        Tell(EditorEvent::Refused);
        return false;
    }
    // The caret moves by the byte length on the same line, so the text has to be without line
    // breaks. A null text counts as length 0.
    const auto length = static_cast<int32_t>(text == nullptr ? 0 : std::strlen(text));
    SetCaret(col + length, line, false);
    return true;
}

// ---------------------------------------------------------------- deleting

bool TextEditor::DeleteSelection() {
    if (!HasSelection()) {
        return false;
    }
    TextRange sel = caret_.Selection();
    // Lines count from 0, so in a document of 5 lines a ToLine of 5 is already past the end.
    if (sel.ToLine >= doc_->LineCount()) {
        // The join at the end of the document: nothing to delete.
        CollapseSelection(true);
        return false;
    }
    if (!doc_->Delete(sel)) {
        Tell(EditorEvent::Refused);
        return false;
    }
    // The deleted text is gone; its highlight went with the document's notice.
    caret_.Set(caret_.Position(), sel);
    // The start of the range is where the remaining text closes up, so the caret goes there
    // whichever end it stood at.
    SetCaret(sel.FromCol, sel.FromLine, false);
    return true;
}

bool TextEditor::SelectAndDelete(const TextRange& range) {
    if (doc_ == nullptr || range.Empty()) {
        return false;
    }
    // The range becomes the selection for a moment, so that every deletion runs through
    // DeleteSelection with its checks and events. Set itself shows nothing, therefore the old
    // highlight is reported here.
    const TextRange old = caret_.Set(caret_.Position(), range);
    if (!old.Empty()) {
        Show(CaretChange{old, false, false});
    }
    if (DeleteSelection()) {
        return true;
    }
    // After a refusal the range must not stay behind as a selection the user did not make.
    caret_.Set(caret_.Position(), TextRange{});
    return false;
}

void TextEditor::Backspace() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    const TextPos keep = caret_.Position();
    // At the document's start nothing stands to the left. This also covers an empty document,
    // where the caret is at (0, 0).
    if (keep.Col == 0 && keep.Line == 0) {
        return;
    }
    TextRange range = CharLeftRange(doc_->Lines(), keep.Line, keep.Col);
    // Inside a line the start is moved back to the previous caret stop: before column 6, a
    // two-byte character starts at 4. At column 0 the range is the join with the line above, and
    // StepColumn would give -1, so it is left alone.
    if (Utf8() && keep.Col > 0) {
        range.FromCol = caret_.StepColumn(keep.Line, keep.Col, -1);
    }
    if (!SelectAndDelete(range)) {
        // A failed deletion leaves the caret where Backspace found it.
        SetCaret(keep.Col, keep.Line, false);
    }
}

void TextEditor::DeleteForward(bool word) {
    if (doc_ == nullptr) {
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    const int32_t line = caret_.Line();
    const int32_t col = caret_.Col();
    // At the line's end both Del and Ctrl+Del take the join with the next line, as there is no
    // word or character left to remove.
    const bool atEnd = col >= LineLength(line);
    TextRange range = word && !atEnd ? WordRightRange(doc_->Lines(), line, col)
                                     : CharRightRange(doc_->Lines(), line, col);
    // The join is left out here, because StepColumn gives length + 1 at the end, which is no
    // column of the line.
    if (Utf8() && !word && !atEnd) {
        range.ToCol = caret_.StepColumn(line, col, 1);
    }
    SelectAndDelete(range);
}

void TextEditor::DeleteWordLeft() {
    if (doc_ == nullptr) {
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // At column 0 nothing happens; unlike Backspace, this command does not join the line to the
    // one above.
    if (caret_.Col() > 0) {
        SelectAndDelete(WordLeftRange(doc_->Lines(), caret_.Line(), caret_.Col()));
    }
}

void TextEditor::DeleteCaretLine() {
    if (doc_ == nullptr || doc_->LineCount() == 0) {
        return;
    }
    // A selection is not deleted first, as the other commands do: the caret's line takes its place
    // as the range to delete.
    SelectAndDelete(CaretLineRange(doc_->Lines(), caret_.Line()));
}

void TextEditor::DeleteToWord() {
    if (doc_ == nullptr) {
        return;
    }
    // Unlike DeleteForward, this does not turn to the join at a line's end; an empty range makes
    // SelectAndDelete return at once.
    SelectAndDelete(WordRightRange(doc_->Lines(), caret_.Line(), caret_.Col()));
}

// ---------------------------------------------------------------- block indent

void TextEditor::IndentBlock(bool unindent) {
    if (!HasSelection()) {
        return;
    }
    TextRange sel = caret_.Selection();
    // Read before the text changes, since afterwards the old caret column need not match either
    // end. The caret has to stand at one end of the selection, and it goes back to the same one.
    const bool caretAtStart = caret_.Position() == RangeStart(sel);
    const int32_t changed = doc_->Indent(sel, unindent);
    if (changed == kIndentRefused) {
        Tell(EditorEvent::Refused);
    }
    if (changed <= 0) {
        return;
    }
    caret_.Set(caretAtStart ? RangeStart(sel) : RangeEnd(sel), sel);
    Show(CaretChange{});
}

// ---------------------------------------------------------------- inserting

bool TextEditor::InsertStore(LineStore& store, bool extend) {
    if (doc_ == nullptr) {
        return false;
    }
    // The selection is dropped, not deleted: the store goes in beside the selected text. A caller
    // that wants to replace it deletes it first, as ConvertDosAndView does.
    CollapseSelection(false);
    int32_t line = caret_.Line();
    int32_t col = caret_.Col();
    Tell(EditorEvent::Busy);
    const bool inserted = doc_->InsertStore(store, line, col);
    // Idle is told before the result is looked at, so a failed insertion does not leave the view
    // busy.
    Tell(EditorEvent::Idle);
    if (!inserted) {
        Tell(EditorEvent::Refused);
        Tell(EditorEvent::CannotInsert);
        return false;
    }
    // InsertStore of the document has moved line and col to the end of the new text. The caret
    // still stands at its start with nothing selected, so extend selects exactly what was
    // inserted.
    SetCaret(col, line, extend);
    return true;
}

bool TextEditor::InsertBytes(const std::string& bytes, bool extend) {
    std::unique_ptr<LineStore> store = StoreFromClipText(bytes.data(), bytes.size());
    if (!store) {
        Tell(EditorEvent::Refused);
        Tell(EditorEvent::CannotInsert);
        return false;
    }
    return InsertStore(*store, extend);
}

std::string TextEditor::SelectionBytes() const {
    std::string text;
    if (HasSelection() && !ClipTextFromStore(&doc_->Lines(), &caret_.Selection(), text)) {
        // A copy that failed may have left part of the text; an empty string is returned instead
        // of a cut one.
        text.clear();
    }
    return text;
}

// ---------------------------------------------------------------- conversion and undo

bool TextEditor::ConvertText(int kind, bool selectionOnly) {
    if (doc_ == nullptr || doc_->LineCount() == 0) {
        return false;
    }
    if (selectionOnly && !HasSelection()) {
        return false;
    }
    TextRange range = caret_.Selection();
    if (!HasSelection()) {
        const int32_t last = doc_->LineCount() - 1;
        // The members are FromLine, ToLine, FromCol, ToCol: 5 lines with a last one of 12 bytes
        // give {0, 4, 0, 12}, the whole document.
        range = TextRange{0, last, 0, LineLength(last)};
    }
    // DOS mode and the 1252 view keep the conversions and letter pairs they
    // always had; the UTF-8 view changes the case of whole characters, a
    // code page view in another set by that set's letter pairs.
    const bool ownTables = !Utf8() && (dosMode_ || codePage_ == CodePageId::Windows1252);
    const bool dosConversion = kind == kConvertOemToAnsi || kind == kConvertAnsiToOem;
    if (dosConversion && !ownTables) {
        return ConvertDosAndView(range, kind == kConvertOemToAnsi);
    }
    const bool upper = kind == kConvertUpper;
    if ((upper || kind == kConvertLower) && !ownTables) {
        // The general kind is exchanged for one that matches the view's characters, since Convert
        // is told about DOS mode but not about UTF-8 or the code page.
        kind = Utf8() ? (upper ? kConvertUtf8Upper : kConvertUtf8Lower)
                      : ConvertSetCase(codePage_, upper);
    }
    return doc_->Convert(range, kind, dosMode_);
}

bool TextEditor::ConvertDosAndView(const TextRange& range, bool toView) {
    // The lengths may change, so the range is replaced: a deletion and an
    // insertion, which one Undo takes back together.
    std::string bytes;
    if (!ClipTextFromStore(&doc_->Lines(), &range, bytes)) {
        return false;
    }
    const TextCharset view = Charset();
    // Both directions go by way of UTF-8, and a UTF-8 view leaves out the second step. The length
    // can change here: the single DOS byte of "ä" becomes two bytes.
    const std::string converted =
        toView ? (view.utf8 ? ClipBytesToUtf8(bytes, TextCharset::Dos)
                            : Utf8ToCharsetBytes(ClipBytesToUtf8(bytes, TextCharset::Dos), view))
               : Utf8ToDosBytes(view.utf8 ? bytes : ClipBytesToUtf8(bytes, view));
    std::unique_ptr<LineStore> store = StoreFromClipText(converted.data(), converted.size());
    // The new text is complete before the old one is deleted, so a lack of memory up to here
    // leaves the document as it was.
    if (!store || !SelectAndDelete(range)) {
        return false;
    }
    // The deletion has put the caret at the start of the range, so the text goes in there, and
    // extend leaves it selected.
    if (!InsertStore(*store, true)) {
        Undo();  // puts the deleted text back
        return false;
    }
    return true;
}

bool TextEditor::Undo() {
    return TakeBack(false);
}

bool TextEditor::Redo() {
    return TakeBack(true);
}

bool TextEditor::TakeBack(bool redo) {
    if (doc_ == nullptr) {
        return false;
    }
    CollapseSelection(false);
    // Asked before the step, because afterwards a false result alone does not tell a refusal from
    // having nothing to take back; only the refusal is reported.
    const bool could = redo ? CanRedo() : CanUndo();
    int32_t line = caret_.Line();
    int32_t col = caret_.Col();
    TextRange sel = caret_.Selection();
    // The document writes the caret and selection that belong to the step into line, col and sel.
    const bool undone = redo ? doc_->Redo(line, col, sel) : doc_->Undo(line, col, sel);
    if (!undone && doc_->UndoLackedMemory()) {
        Tell(EditorEvent::CannotUndo);
    } else if (!undone && could) {
        Tell(EditorEvent::Refused);
    }
    const int32_t count = doc_->LineCount();
    const int32_t caretLine = count == 0 ? 0 : std::clamp<int32_t>(line, 0, count - 1);
    const TextPos caret{caretLine, std::clamp<int32_t>(col, 0, LineLength(caretLine))};
    // Set is used instead of Place, which would empty the restored selection or stretch it from an
    // anchor.
    caret_.Set(caret, sel);
    Show(CaretChange{caret_.Selection()});
    return undone;
}

// ---------------------------------------------------------------- finding

bool TextEditor::MatchOnCaretStops(int32_t line, int32_t first, int32_t last) const {
    if (!Utf8()) {
        return true;
    }
    const char* text = LineText(line);
    const auto len = static_cast<size_t>(LineLength(line));
    const auto onStop = [text, len](int32_t col) {
        // A column is a stop if the stop at or before it is the column itself. For an "e" followed
        // by a two-byte combining accent the stops are 0 and 3, so a match of the "e" alone, 0 to
        // 1, is not accepted.
        return CaretStopAtOrBefore(text, len, static_cast<size_t>(col)) == static_cast<size_t>(col);
    };
    return onStop(first) && onStop(last);
}

bool TextEditor::FindAndSelect(LineFinder& finder, int32_t line, int32_t col, bool refuseEmpty) {
    const bool backward = finder.Backward();
    LineMatch m;
    while (finder.Find(line, col, refuseEmpty, m)) {
        const int32_t first = m.col;
        const int32_t end = m.col + m.length;
        // In the UTF-8 view a match that would split a character from its
        // marks cannot be selected: it is passed over.
        if (MatchOnCaretStops(m.line, first, end)) {
            // The caret ends on the side the search is heading for: in front of the match when
            // going backward, behind it otherwise. FindNextMatch starts from the caret and so goes
            // on beyond this match.
            if (backward) {
                SetCaret(end, m.line, false);
                SetCaret(first, m.line, true);
            } else {
                SetCaret(first, m.line, false);
                SetCaret(end, m.line, true);
            }
            searchFailure_ = 0;
            return true;
        }
        line = m.line;
        // Forward, the search resumes one byte behind the start of the match passed over, not
        // behind its end, so that an overlapping match is still found: after one at 10 it starts
        // at 11.
        col = backward ? first : first + 1;
        refuseEmpty = false;
        if (finder.Regex() != nullptr && !backward) {
            // A regular expression starts a match on a character only.
            const char* text = LineText(line);
            // Bytes of the form 10xxxxxx continue a UTF-8 character. With "é" at 10 and 11, a
            // restart at 11 moves on to 12.
            while (col < LineLength(line) &&
                   (static_cast<unsigned char>(text[col]) & 0xC0) == 0x80) {
                ++col;
            }
        }
    }
    // Kept for the caller, since false alone does not tell a text that was not found from a search
    // that failed.
    searchFailure_ = finder.Failure();
    return false;
}

bool TextEditor::FindMatch(SearchOpts& opts) {
    // A new search always ends the old one, so searching again never looks
    // for a text other than the one of this search.
    searcher_.reset();
    searchFailure_ = 0;
    if (doc_ == nullptr || doc_->LineCount() == 0) {
        return false;
    }
    if (opts.SelectedText && !HasSelection()) {
        return false;
    }
    const char* pattern = opts.TextPattern();
    TextPos start{0, 0};
    if (opts.FromCursor) {
        start = caret_.Position();
    } else if (opts.Backward) {
        // A backward search of the whole document begins behind the last character of the last
        // line.
        const int32_t last = doc_->LineCount() - 1;
        start = TextPos{last, LineLength(last)};
    }
    // No limit: the whole document.
    TextPos limit{-1, -1};
    // A search in the selection overrides the start chosen above, the caret included. Both ends
    // are copied before the selection is collapsed.
    if (opts.SelectedText) {
        const TextPos from = RangeStart(caret_.Selection());
        const TextPos to = RangeEnd(caret_.Selection());
        start = opts.Backward ? to : from;
        limit = opts.Backward ? from : to;
        CollapseSelection(true);
    }
    std::unique_ptr<LineFinder> finder = MakeLineFinder(
        &doc_->Lines(), pattern, std::strlen(pattern), limit.Line, limit.Col,
        static_cast<uint16_t>(opts.SearcherMode() | (Utf8() ? kSearchUtf8 : 0)), opts.Regex);
    if (!finder || finder->Status() != kSearchUsable) {
        return false;
    }
    // A literal text is folded and bounded by the set's letters; a regular
    // expression keeps the rules of its own library.
    if (const CodePage* page = SetTable(); page != nullptr && finder->Literal() != nullptr) {
        finder->Literal()->SetCodePage(page);
    }
    if (!FindAndSelect(*finder, start.Line, start.Col, false)) {
        return false;
    }
    // The finder is kept only after a first match, so after a failed search FindNextMatch finds
    // nothing to continue.
    searcher_ = std::move(finder);
    return true;
}

bool TextEditor::FindNextMatch() {
    searchFailure_ = 0;
    if (!searcher_ || doc_ == nullptr) {
        return false;
    }
    // With nothing selected the last match may have been an empty one at the caret. An empty match
    // is then refused there, or the search would stop on the same place again.
    return FindAndSelect(*searcher_, caret_.Line(), caret_.Col(), !HasSelection());
}

bool TextEditor::ReplaceSpan(const TextRange& span, LineStore& text) {
    if (doc_ == nullptr || span.FromLine < 0 || span.ToLine < span.FromLine ||
        span.ToLine >= doc_->LineCount() || text.Count() != span.ToLine - span.FromLine + 1 ||
        span.FromCol < 0 || span.FromCol > LineLength(span.FromLine) || span.ToCol < 0 ||
        span.ToCol > LineLength(span.ToLine) ||
        (span.FromLine == span.ToLine && span.ToCol < span.FromCol)) {
        return false;
    }
    // The lines that come out: the first keeps what stands in front of the
    // span, the last what follows it.
    const auto lengthOf = [&text](int32_t i) { return static_cast<int64_t>(text.LengthAt(i)); };
    // The checks above ensure that text has as many lines as the span touches, so this is at least
    // 0.
    const int32_t lastIndex = text.Count() - 1;
    for (int32_t i = 0; i <= lastIndex; ++i) {
        // A line that is both first and last gets both parts: on a line of 20, replacing columns 3
        // to 7 by 5 bytes gives 5 + 3 + 13 = 21. The sum is 64 bits wide, so it cannot overflow
        // before it is compared.
        int64_t length = lengthOf(i);
        if (i == 0) {
            length += span.FromCol;
        }
        if (i == lastIndex) {
            length += LineLength(span.ToLine) - span.ToCol;
        }
        if (length > MaxLineLength) {
            Tell(EditorEvent::Refused);
            return false;
        }
    }
    // Above one undo level an Undo cannot take the deletion back alone: a
    // replace of every match is still building its step, and the deletion
    // may have joined the step before it. Its text is kept to put back.
    std::unique_ptr<LineStore> kept;
    if (!span.Empty() && doc_->UndoLevels() > 1) {
        // The copy is made before anything changes; without memory for it the replacement is given
        // up with the text whole.
        kept = CopyOfRange(doc_->Lines(), span);
        if (!kept) {
            Tell(EditorEvent::Refused);
            Tell(EditorEvent::CannotInsert);
            return false;
        }
    }
    // The start of the span is still a valid position after the deletion, which the old caret need
    // not be.
    SetCaret(span.FromCol, span.FromLine, false);
    if (!span.Empty()) {
        TextRange deleted = span;
        if (!doc_->Delete(deleted)) {
            Tell(EditorEvent::Refused);
            return false;
        }
    }
    int32_t line = span.FromLine;
    int32_t col = span.FromCol;
    // A replacement by one empty line is a plain deletion: nothing is inserted and the caret stays
    // at the start of the span.
    if (lastIndex > 0 || lengthOf(0) > 0) {
        Tell(EditorEvent::Busy);
        const bool inserted = doc_->InsertStore(text, line, col);
        Tell(EditorEvent::Idle);
        if (!inserted) {
            // Only memory can fail here: the deleted text goes back.
            if (kept) {
                // Fresh copies of the start, because the failed insertion was given line and col
                // to change.
                int32_t backLine = span.FromLine;
                int32_t backCol = span.FromCol;
                doc_->InsertStore(*kept, backLine, backCol);
                SetCaret(span.FromCol, span.FromLine, false);
            } else if (!span.Empty()) {
                Undo();
            }
            Tell(EditorEvent::Refused);
            Tell(EditorEvent::CannotInsert);
            return false;
        }
    }
    SetCaret(col, line, false);
    return true;
}

// ---------------------------------------------------------------- replacing

bool TextEditor::ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                               const char* newText) {
    // The text at col is not compared with oldText, which gives the length to delete and is put
    // back on failure. The caller must therefore pass the text that really stands there.
    if (oldText == nullptr || *oldText == '\0' || doc_ == nullptr) {
        return false;
    }
    if (line < 0 || line >= doc_->LineCount()) {
        return false;
    }
    const int32_t length = LineLength(line);
    const size_t oldLen = std::strlen(oldText);
    const size_t newLen = newText == nullptr ? 0 : std::strlen(newText);
    // The order matters: col is known to be within the line before length - col is made unsigned,
    // where a negative value would turn into a huge one.
    if (col < 0 || col > length || oldLen > static_cast<size_t>(length - col)) {
        return false;
    }
    // Every limit is checked before the text changes, so that a refused
    // replacement never leaves the old text deleted without the new one.
    const size_t resultLen = static_cast<size_t>(length) - oldLen + newLen;
    if (resultLen > static_cast<size_t>(MaxLineLength)) {
        Tell(EditorEvent::Refused);
        return false;
    }
    SetCaret(col, line, false);
    const int32_t oldEnd = col + static_cast<int32_t>(oldLen);
    // On success the caret stands at col, which is where InsertTextAtCaret puts the new text.
    if (!SelectAndDelete(RangeBetween(TextPos{line, col}, TextPos{line, oldEnd}))) {
        return false;
    }
    if (InsertTextAtCaret(newText)) {
        return true;
    }
    // Only memory can fail here: the old text goes back where it was.
    InsertTextAtCaret(oldText);
    SetCaret(col, line, false);
    return false;
}

// ---------------------------------------------------------------- the word at the caret

size_t TextEditor::WordAtCaret(char* buffer) const {
    const int32_t caretCol = caret_.Col();
    const char* text = LineText(caret_.Line());
    const int32_t length = LineLength(caret_.Line());
    if (Utf8()) {
        return Utf8WordAtCaret(buffer, text, length);
    }
    const CodePage* page = SetTable();
    const auto isWord = [this, page](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return page != nullptr ? page->WordChar(byte) : WordChar(byte, dosMode_);
    };
    // The column is compared with the length before the character is read, since the caret may
    // stand behind the last one.
    if (buffer == nullptr || text == nullptr || caretCol >= length || !isWord(text[caretCol])) {
        return 0;
    }
    int32_t start = caretCol;
    while (start > 0 && isWord(text[start - 1])) {
        --start;
    }
    size_t n = 0;
    // The column limit counts from the line's start, the buffer limit from the word's, with one
    // byte kept for the closing zero. In "foo bars x" with the caret at 5, start is 4 and "bars"
    // gives 4.
    for (int32_t c = start;
         c < length && c < kWordColumnLimit && n < kSearchTextSize - 1 && isWord(text[c]); ++c) {
        buffer[n++] = text[c];
    }
    buffer[n] = '\0';
    return n;
}

size_t TextEditor::Utf8WordAtCaret(char* buffer, const char* text, int32_t length) const {
    const auto len = static_cast<size_t>(length);
    const auto isWord = [text, len](size_t at) {
        const Utf8Char ch = DecodeUtf8(text, len, at);
        // Bytes that are no valid UTF-8 end a word, like a blank does.
        return ch.valid && Utf8WordChar(ch.code);
    };
    const auto col = static_cast<size_t>(caret_.Col());
    if (buffer == nullptr || text == nullptr || col >= len || !isWord(col)) {
        return 0;
    }
    size_t start = col;
    // The walk goes by caret stops, so start does not land inside a character or between a letter
    // and its marks.
    while (start > 0 && isWord(PrevCaretStop(text, len, start))) {
        start = PrevCaretStop(text, len, start);
    }
    // Whole characters only, within the column limit and the buffer.
    size_t end = start;
    while (end < len && end < static_cast<size_t>(kWordColumnLimit) && isWord(end)) {
        const size_t next = NextCaretStop(text, len, end);
        // Tested before end moves on: a character of 3 bytes is left out whole when only 2 bytes
        // of room remain. This also keeps the copy and its closing zero within the buffer.
        if (next - start > kSearchTextSize - 1) {
            break;
        }
        end = next;
    }
    std::memcpy(buffer, text + start, end - start);
    buffer[end - start] = '\0';
    return end - start;
}
