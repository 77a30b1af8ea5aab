// What the search, replace and go-to flows need of the text view and of the
// hex view: two small interfaces the views implement, so the flows know
// nothing else of either control.
//
// Every function is called on the one UI thread, from inside a command flow.
// Columns and lines count from 0; a text position is (line, column) with the
// column between 0 and the line's length.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>

class FileScanner;
class LineFinder;
class LineStore;
class QWidget;
struct SearchOpts;
struct TextRange;

// The text view as the search flows see it.
class TextSearchTarget {
public:
    virtual ~TextSearchTarget() = default;

    // The document shown, or null when none is attached. The flows only read
    // it (line count, emptiness); every change goes through ReplaceTextAt.
    virtual const LineStore* Lines() const = 0;
    // Whether the view shows the text in the DOS character set.
    virtual bool DosMode() const = 0;

    virtual int32_t CaretLine() const = 0;
    virtual int32_t CaretCol() const = 0;
    // Puts the caret at (line, col), clamped into the document. Without
    // extend the selection is removed; with extend it runs from its anchor
    // (the caret's previous position when there was no selection) to the
    // new caret.
    virtual void SetCaret(int32_t col, int32_t line, bool extend) = 0;
    // SetCaret relative to the caret: dCol columns within the caret line
    // (negative to the left) and dLine lines.
    virtual void MoveCaret(int32_t dCol, int32_t dLine, bool extend) = 0;

    // When the character at the caret is a word character (WordChar, with the
    // DOS table in DOS mode), copies the word around the caret into buffer
    // (kSearchTextSize bytes): from the word's start, at most 79 characters,
    // none from column 80 of the line on, zero-terminated (a word starting at
    // column 80 or later gives ""), and returns its length. Otherwise leaves
    // buffer untouched and returns 0.
    virtual size_t WordAtCaret(char* buffer) = 0;

    // Starts a new search with the options (SearchOpts::TextPattern is the
    // pattern; SearcherMode the flags):
    //  - SelectedText without a selection: false.
    //  - Start: the caret with FromCursor; else (last line, its length) with
    //    Backward; else (0, 0). No limit. With SelectedText the selection
    //    bounds replace both: forward start = selection start, limit =
    //    selection end; backward the other way round; the selection is then
    //    removed.
    //  - The kept searcher is replaced by a new finder over Lines()
    //    (MakeLineFinder, a regular expression with Regex). On a match the
    //    match is selected: forward with the caret behind it, backward with
    //    the caret on its first character. The searcher is kept and the
    //    result is true. Otherwise the searcher is dropped and the result is
    //    false.
    virtual bool FindMatch(SearchOpts& opts) = 0;
    // Searches again with the kept searcher from the caret and selects a
    // match as FindMatch does (an empty match right at the caret is passed
    // over when nothing is selected); false without a kept searcher or
    // without a match (the searcher is kept either way).
    virtual bool FindNextMatch() = 0;
    // Why the last FindMatch or FindNextMatch found nothing: 0, or
    // kSearchTooComplex when a regular expression gave up at its limits.
    virtual uint16_t SearchFailure() const = 0;
    // The kept searcher of the last successful FindMatch, or null. The view
    // owns it; the replace loop continues the search with it directly.
    virtual LineFinder* Searcher() const = 0;

    // Replaces the strlen(oldText) characters at (line, col) by newText
    // (which may be empty): the caret goes to (line, col) without a
    // selection, the characters are deleted and newText inserted, both noted
    // for undo; the caret ends behind the inserted text and the document is
    // marked modified. False when oldText is null or empty, or when the
    // change cannot be made; the text must then be as it was.
    virtual bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                               const char* newText) = 0;
    // Replaces the text of span (which may be empty) by text's lines, one
    // per line of span, as one deletion and one insertion noted for undo, so
    // that one Undo puts the old text back; the caret ends behind the new
    // text and the document is marked modified. False, with the text as it
    // was, when it cannot be done.
    virtual bool ReplaceSpan(const TextRange& span, LineStore& text) = 0;

    // The view's widget: the parent of the replace confirmation.
    virtual QWidget* ViewWidget() = 0;
    // The area that shows text, in the widget's coordinates.
    virtual QRect ClientRect() const = 0;
    // The caret's top-left point in the widget's coordinates.
    virtual QPoint CaretPoint() const = 0;

    // Lets the pending window messages be handled (repaints, keys reaching
    // the view), returning at once; the replace loop calls it after each
    // replacement. Between BeginBulkReplace and EndBulkReplace a view may
    // let them through less often (but at once on the first call), as long
    // as it stays responsive and Esc still reaches it.
    virtual void PumpMessages() = 0;
    // Around a replace-all without confirmation: between the two calls the
    // view may hold back its repaints and notifications until it handles
    // messages in PumpMessages and at EndBulkReplace, so that each
    // replacement costs only the edit.
    virtual void BeginBulkReplace() {}
    virtual void EndBulkReplace() {}
    // The program-wide cancel flag that Esc typed in the view sets.
    virtual bool IsCancelRequested() const = 0;
    virtual void ClearCancelRequest() = 0;
};

// The hex view as the search flows see it.
class HexSearchTarget {
public:
    virtual ~HexSearchTarget() = default;

    // The file shown; the scanner reads it as stored on disk.
    virtual const char* FilePath() const = 0;
    // The document size in bytes.
    virtual int64_t Size() const = 0;
    virtual bool DosMode() const = 0;
    virtual bool EditMode() const = 0;
    // Whether the cursor stands in the character pane.
    virtual bool CharPane() const = 0;
    // Edit mode: the byte under the cursor; view mode: the offset of the
    // first visible line.
    virtual int64_t CursorOffset() const = 0;
    // Empties the selection at the cursor offset.
    virtual void RemoveSelection() = 0;
    // Selects a match of length bytes and shows it: offset is the match's
    // first byte for a forward search and its LAST byte for a backward one;
    // charPane puts the cursor into the character pane (a text pattern) or
    // the hex pane (a hex string).
    virtual void ShowMatch(int64_t offset, int32_t length, bool backward, bool charPane) = 0;
    // Goes to address: in edit mode the cursor moves onto that byte in its
    // current pane without selecting; in view mode the view scrolls to column
    // 0 with the address's line on top and reports the line's offset. False,
    // with nothing moved, when the address is not in 0 .. Size() - 1.
    virtual bool GoToAddress(int64_t address) = 0;

    // The scanner of the last hex search, kept for searching again; the view
    // owns it and drops it when another file is opened.
    virtual FileScanner* HexSearch() const = 0;
    virtual void SetHexSearch(std::unique_ptr<FileScanner> scanner) = 0;
};
