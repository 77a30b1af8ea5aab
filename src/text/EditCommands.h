// EditCommands: the document-changing sequences of the text document, with
// the undo notes they make, kept free of any view.
//
// TextDocument runs them on its lines and its recorder and tells its
// watchers what changed; the caller passes the caret and the selection in
// by reference and learns where they end up. Redrawing, scroll ranges,
// beeps and notifications stay with the view.
//
// Every change to the document must go through one of these functions (or
// make the same notes), so that the recorder's spans describe the document:
//   deletion of any kind        -> DeleteSelectionIn with the range below
//   typing in insert mode       -> TypeCharIn
//   inserting a string in a line-> InsertTextIn
//   Enter / Ctrl+N              -> SplitLineIn
//   paste, insert file          -> InsertStoreAt
//   overwrite typing            -> OverwriteCharIn, OverwriteTextIn (end both undo groups)
//   block indent and unindent   -> IndentBlockIn   (ends both undo groups)
//   conversions                 -> ConvertTextIn
//   a new document              -> a new recorder
#pragma once

#include <cstdint>
#include <functional>

#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/UndoRecorder.h"

// One step of a change of the text: the lines FirstLine ..
// FirstLine + LinesRemoved - 1 as they were became the lines FirstLine ..
// FirstLine + LinesInserted - 1; every line before them, and every line
// after them (moved by the difference), is as it was. On FirstLine nothing
// before FirstCol changed.
struct TextChange {
    int32_t FirstLine = 0;
    int32_t LinesRemoved = 0;
    int32_t LinesInserted = 0;
    int32_t FirstCol = 0;
    bool operator==(const TextChange&) const = default;
};
using TextChangeSink = std::function<void(const TextChange&)>;

// Deletes the selected text, saving it in the recorder first. Nothing happens
// (false) for an empty selection. A selection ending on the line after the
// last one (as the join range at the end of the document) deletes nothing and
// collapses; false. A selection that does not lie in the document changes
// nothing; false. Otherwise the deletion is noted, the text is copied into
// the recorder (whole lines inside the selection move there; when the copy
// fails the deletion group is dropped and the deletion still happens) and
// removed; sel collapses to its start, where the caller puts the caret.
// False, with the document as it was, only when memory runs out.
bool DeleteSelectionIn(LineStore& doc, UndoRecorder& undo, TextRange& sel);

// Inserts the whole store at the caret (a paste, an inserted file, Undo) and
// moves the caret to the end of the inserted text, noting the insertion (an
// insertion that adds nothing makes no note). The store is taken over: on
// success it is left holding no lines, ready to destroy. On failure (limits,
// memory, an empty store) document, store and caret are unchanged and the
// result is false: the caller beeps and reports that no text could be
// inserted. *longest (when given) receives InsertFragment's longest piece.
// For a selected result the caller selects from the old caret to the new one.
bool InsertStoreAt(LineStore& doc, UndoRecorder& undo, LineStore& store, int32_t& caretLine,
                   int32_t& caretCol, int32_t* longest);

// Undo. The selection collapses at the caret. With an insertion group its
// text is deleted (which starts a new deletion group holding it) and the text
// of a deletion group, if any, is put back where it was, selected. Otherwise
// the text of the deletion group is put back, selected. So a second Undo takes
// the first one back. On return the caret is at the end of the restored text
// (or where the removed text began) and sel is what the control shows: the
// restored text, or empty at the caret. False when there was nothing to undo,
// when the recorded spans no longer lie in the document (both groups are
// then forgotten), or when memory ran out (the caller beeps). changed (when
// given) hears of each step that changed the text, as it is made, also when
// a later step fails.
bool UndoIn(LineStore& doc, UndoRecorder& undo, int32_t& caretLine, int32_t& caretCol,
            TextRange& sel, const TextChangeSink& changed = {});

// Converts the text of range with kind (kConvert...) and dosMode, as one
// undoable change: both undo groups end, the original text is saved as a
// deletion group and the converted text is noted as the insertion, so Undo
// restores the text as it was. Lengths never change, so a selection keeps its
// position. False, with the document unchanged, for an empty or invalid range,
// an unknown kind or a failed copy into the recorder.
bool ConvertTextIn(LineStore& doc, UndoRecorder& undo, const TextRange& range, int kind,
                   bool dosMode);

// Typing ch in insert mode at (line, col): InsertCharAt and its note. The
// caller checks the width limit and converts for DOS mode first; on success
// the caret moves one column right.
bool TypeCharIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, char ch);

// Inserting a string within a line (replace): InsertTextAt and its note.
bool InsertTextIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, const char* text);

// Overwrite typing: OverwriteCharAt. It makes no undo note, so on success it
// ends both undo groups; a refused overwrite changes nothing.
bool OverwriteCharIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, char ch);

// Overwrite typing of a character of several bytes (the UTF-8 view): text
// takes the place of the oldLength bytes at col (none at the line's end).
// Like OverwriteCharIn it makes no note and ends both undo groups; a refusal
// (a line too long, no memory) changes nothing.
bool OverwriteTextIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col,
                     int32_t oldLength, const char* text);

// Splitting line at col (Enter, Ctrl+N): the text from col on becomes a new
// line after it; with autoIndent the new line starts with the run of tabs and
// spaces that begins the line. On success *indentLength (when given) receives
// the length of that indent (the caret goes to (line + 1, indent)) and the
// split is noted; should memory run out for the indent alone, the new line
// starts without it. False, with the document unchanged, when the new line is
// refused (the caller reports that no text could be inserted).
bool SplitLineIn(LineStore& doc, UndoRecorder& undo, int32_t line, int32_t col, bool autoIndent,
                 int32_t* indentLength);

// Block indent and unindent of the selected lines: IndentLines on sel, which
// follows the text; an empty selection changes nothing. Makes no undo note,
// so when a line changed it ends both undo groups. Returns the number of
// lines changed, or kIndentRefused when a line is too long to indent.
int32_t IndentBlockIn(LineStore& doc, UndoRecorder& undo, TextRange& sel, bool unindent);

// Words: blanks are the space and the tab, everything else is part of a word.
// text may be null for an empty line; col is clamped to 0 .. length.
// WordRightEnd: from col skip the non-blanks, then the blanks that follow
// (col itself at the end of the line).
int32_t WordRightEnd(const char* text, int32_t length, int32_t col);
// WordEnd: from col skip the non-blanks only (the double click's word end).
int32_t WordEnd(const char* text, int32_t length, int32_t col);
// WordLeftStart: 0 at column 0; else skip the blanks left of col, then the
// non-blanks, stopping where the character before is a blank or the line
// starts.
int32_t WordLeftStart(const char* text, int32_t length, int32_t col);

// The ranges of the deletions, to pass to DeleteSelectionIn. An empty range
// means there is nothing to delete.
// Delete: the character at the caret; at the line's end the join with the
// next line, (line, length) to (line + 1, 0), which on the last line
// DeleteSelectionIn collapses.
TextRange CharRightRange(const LineStore& doc, int32_t line, int32_t col);
// Backspace: the character before the caret; at column 0 of a line after the
// first the join with the previous line; at (0, 0) empty.
TextRange CharLeftRange(const LineStore& doc, int32_t line, int32_t col);
// Ctrl+T (and Ctrl+Delete before the line's end): from the caret to
// WordRightEnd; empty at the line's end.
TextRange WordRightRange(const LineStore& doc, int32_t line, int32_t col);
// Ctrl+Backspace: from WordLeftStart to the caret; empty at column 0.
TextRange WordLeftRange(const LineStore& doc, int32_t line, int32_t col);
// Ctrl+Y: the caret line with its line end; on the last line its text only.
TextRange CaretLineRange(const LineStore& doc, int32_t line);
