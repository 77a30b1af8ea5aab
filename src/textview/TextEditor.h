// TextEditor: the editing commands of the text view, on its document at its
// caret and selection, without a window: typing, splitting, deleting, block
// indent, inserting stores and clipboard bytes, conversions, Undo, finding
// and replacing, and the word at the caret.
//
// The text changes only through the document's edit operations, whose
// notices tell every watcher (the view) what to repaint. The editor keeps
// the caret and the selection in its CaretModel and tells its host after
// every change of them, so the view scrolls, repaints and reports in one
// place; a refused edit, a full document and the insert mode go to the host
// as events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "text/ClipConvert.h"
#include "text/TextDocument.h"
#include "textview/CaretModel.h"
#include "textview/KeyMap.h"

class LineFinder;
class LineStore;
struct SearchOpts;

// What a change of the caret or the selection needs shown.
struct CaretChange {
    TextRange repaint{};          // the highlight that changed (empty: none)
    bool caretMoved = true;       // keep the caret in view, redraw it, report where it is
    bool reportSelection = true;  // report whether text is selected and the document empty
};

enum class EditorEvent {
    Refused,       // an edit was refused: the standard beep
    CannotInsert,  // the document takes no more text
    InsertMode,    // insert mode was switched on or off
    Busy,          // a long insertion starts ...
    Idle,          // ... and has ended
    CannotUndo,    // an Undo or Redo found no memory: the text is as it was
};

class TextEditorHost {
public:
    virtual void CaretChanged(const CaretChange& change) = 0;
    virtual void HandleEditorEvent(EditorEvent event) = 0;

protected:
    ~TextEditorHost() = default;
};

class TextEditor {
public:
    explicit TextEditor(TextEditorHost& host);
    ~TextEditor();
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    // The document edited (null: none); the caret goes to (0, 0) and the
    // kept searcher is dropped. Nothing is reported.
    void SetDocument(TextDocument* doc);
    TextDocument* Document() const { return doc_; }
    const CaretModel& Caret() const { return caret_; }
    bool HasSelection() const { return caret_.HasSelection(); }
    // The document's line i (null for an empty line or without a document)
    // and its length.
    const char* LineText(int32_t i) const { return doc_ != nullptr ? doc_->Line(i) : nullptr; }
    int32_t LineLength(int32_t i) const { return doc_ != nullptr ? doc_->LineLength(i) : 0; }
    int32_t LineCount() const { return doc_ != nullptr ? doc_->LineCount() : 0; }
    // No document, or one of no text.
    bool IsEmpty() const { return doc_ == nullptr || doc_->IsEmpty(); }

    // Insert mode (else typing overwrites), on at the start.
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool on);
    // A new line starts with the blanks of the line it was split from.
    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool on) { autoIndent_ = on; }
    // DOS mode: typed characters are stored in code page 437, words and
    // letter case follow its rules.
    bool DosMode() const { return dosMode_; }
    void SetDosMode(bool on) { dosMode_ = on; }
    // The UTF-8 view: the caret steps over whole characters and typed text
    // is stored as UTF-8. Switching drops the selection and puts the caret
    // on a caret stop.
    void SetUtf8(bool on);
    bool Utf8() const { return caret_.Utf8(); }
    // The set of the code page view (code page 1252 unless chosen): its
    // characters are shown, typed, pasted, searched and case-converted.
    void SetCodePage(CodePageId id) { codePage_ = id; }
    CodePageId ViewCodePage() const { return codePage_; }
    // How the bytes show: UTF-8, code page 437 (DOS mode) or the code page
    // view's set.
    TextCharset Charset() const;
    // The character a byte shows as outside the UTF-8 view: code page 437's
    // in DOS mode, else the code page view's.
    char32_t ShownChar(unsigned char byte) const {
        return CodePageShown(dosMode_ ? CodePageId::Ibm437 : codePage_, byte);
    }
    // The byte a typed character goes in as in a code page view, before the
    // conversion of DOS mode (TypeByte): code page 1252's in DOS mode and in
    // the 1252 view, else the set's; none for NUL and for a character the
    // set has not.
    std::optional<unsigned char> TypedByte(char32_t code) const;

    // Caret moves (see CaretModel::Place and Step).
    void SetCaret(int32_t col, int32_t line, bool extend);
    void MoveCaret(int32_t dCol, int32_t dLine, bool extend);
    void GoToStart(bool extend);
    void GoToEnd(bool extend);
    // From the start of the first line to the end of the last.
    void SelectAll();
    // The word the caret stands in (the double click): word left, then
    // selected to its end.
    void SelectWord();

    // Runs a key's command with pageLines lines to a page; false for the
    // commands the view runs itself (Pass, TypeText, Paste).
    bool Run(const KeyAction& action, int32_t pageLines);
    // A typed character of code page 1252: Enter, Backspace and Esc do their
    // work, any other replaces the selection and is inserted or overwrites.
    void TypeByte(unsigned char ch);
    // A typed character as its UTF-8 bytes (the UTF-8 view).
    void TypeUtf8(const char* bytes);

    // Undo takes the last insertion out and puts the last deletion back
    // (selected); a second Undo takes the first one back. False when there
    // was nothing to undo or it could not be done (a refusal).
    bool CanUndo() const { return doc_ != nullptr && doc_->CanUndo(); }
    bool Undo();
    // Above one undo level: the step undone last forward again, its text
    // selected. False when there is nothing to redo.
    bool CanRedo() const { return doc_ != nullptr && doc_->CanRedo(); }
    bool Redo();
    bool DeleteSelection();
    // Inserts store at the caret, taking its lines; with extend the text
    // ends up selected. A refusal is reported (CannotInsert).
    bool InsertStore(LineStore& store, bool extend);
    // Inserts clipboard bytes (lines joined by CR LF, LF or CR) at the caret.
    bool InsertBytes(const std::string& bytes, bool extend);
    // Inserts text within the caret line at the caret, noted for undo, and
    // puts the caret after it (the insert half of a replacement). Refused
    // when the line would grow beyond MaxLineLength.
    bool InsertTextAtCaret(const char* text);
    // Converts the selection, or the whole document (selectionOnly false and
    // nothing selected), with kind kConvertOemToAnsi .. kConvertLower; as one
    // undoable change. In the UTF-8 view the DOS conversions turn code page
    // 437 bytes into UTF-8 and back, the case conversions take whole
    // characters. False when nothing was converted.
    bool ConvertText(int kind, bool selectionOnly);
    // Replaces the strlen(oldText) characters at (line, col) by newText (null
    // or empty deletes): a deletion and an insertion, both noted for undo,
    // the caret behind the new text. The whole change is checked first: a
    // null or empty oldText, a range outside the line or a result longer than
    // MaxLineLength give false with the text as it was (the last a refusal).
    bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText, const char* newText);
    // The bytes of the selection as a copy gives them (CR LF between lines);
    // empty without a selection or memory for them.
    std::string SelectionBytes() const;

    // FindMatch starts a new search with the options (pattern, start, limit
    // and flags as the search commands define them, a regular expression
    // with Regex) and selects the first match: forward with the caret behind
    // it, backward with the caret on its first character. On a match the
    // searcher is kept for FindNextMatch, which searches on from the caret
    // (passing over an empty match right there when nothing is selected); a
    // search that finds nothing drops it (FindNextMatch keeps it). In the
    // UTF-8 view a match that does not begin and end between characters is
    // passed over, since the caret cannot stand there. SearchFailure tells
    // why the last search found nothing: 0, or kSearchTooComplex when a
    // regular expression gave up at its limits.
    bool FindMatch(SearchOpts& opts);
    bool FindNextMatch();
    uint16_t SearchFailure() const { return searchFailure_; }
    // The searcher of the last successful FindMatch, or null; owned here.
    LineFinder* Searcher() const { return searcher_.get(); }
    // Replaces the text of span by text's lines (one per line of span, no
    // line ends) as one deletion and one insertion, so that one Undo puts
    // the old text back; the caret ends behind the new text. Every limit is
    // checked first: a span outside the document, a line count that differs
    // or a line longer than MaxLineLength give false with the text as it
    // was (the last a refusal).
    bool ReplaceSpan(const TextRange& span, LineStore& text);
    // The word at the caret as the text to find: when the character at the
    // caret is a word character (WordChar, with the DOS table in DOS mode; in
    // the UTF-8 view letters and digits of any script), the word from its
    // start, but no character from column kWordColumnLimit on and at most
    // kSearchTextSize - 1 bytes of whole characters, is copied into buffer
    // (kSearchTextSize bytes) and terminated; returns its length. Otherwise
    // buffer is left alone and the result is 0.
    size_t WordAtCaret(char* buffer) const;
    static constexpr int32_t kWordColumnLimit = 80;

private:
    void Show(const CaretChange& change) { host_.CaretChanged(change); }
    void Tell(EditorEvent event) { host_.HandleEditorEvent(event); }
    void CollapseSelection(bool reportSelection);

    void EditCharAtCaret(bool (TextDocument::*edit)(int32_t, int32_t, char), unsigned char ch);
    bool SplitLine();
    void EnterOverwrite();
    void OpenLine();
    void Backspace();
    void DeleteForward(bool word);
    void DeleteWordLeft();
    void DeleteCaretLine();
    void DeleteToWord();
    void IndentBlock(bool unindent);
    bool SelectAndDelete(const TextRange& range);
    // Between the DOS set and a view that is not the 1252 view: through
    // the characters, a character the other side has not becoming '?'.
    bool ConvertDosAndView(const TextRange& range, bool toView);
    bool FindAndSelect(LineFinder& finder, int32_t line, int32_t col, bool refuseEmpty);
    bool MatchOnCaretStops(int32_t line, int32_t first, int32_t last) const;
    size_t Utf8WordAtCaret(char* buffer, const char* text, int32_t length) const;
    // The table of the code page view's set when it is not code page 1252
    // (nor the UTF-8 view, nor DOS mode), for searching and words.
    const CodePage* SetTable() const;
    // Undo or Redo of the document, with the caret and selection it leaves.
    bool TakeBack(bool redo);

    TextEditorHost& host_;
    TextDocument* doc_ = nullptr;  // not owned
    CaretModel caret_;
    std::unique_ptr<LineFinder> searcher_;  // of the last search; reads doc_
    uint16_t searchFailure_ = 0;
    bool insertMode_ = true;
    bool autoIndent_ = true;
    bool dosMode_ = false;
    CodePageId codePage_ = CodePageId::Windows1252;
};
