// EditOps: the editing operations on a LineStore at (line, column) positions.
//
// Every operation takes the store first and knows nothing of windows; the
// text control adds the undo notes, keeps the caret and redraws.
//
// Rules shared by all operations:
//  1. A change that alters a line's length puts a new string of exactly the
//     new length into the slot and frees the old one through the store's
//     FreeLine; a slot never receives "" (an empty line is no line). A change
//     that keeps the length (overwriting, converting) works in place.
//  2. A refused operation returns false (or -1, or 0 changed lines) and leaves
//     the store as it was. Each operation makes all its allocations before it
//     touches a slot, so a failed allocation never leaves half an edit behind;
//     this holds for InsertFragment and DeleteRange as well.
//  3. Lines never hold a zero byte: a NUL character is refused.
//  4. Whole lines that move between stores (InsertFragment, DeleteRange with
//     movedOut) are moved, never copied: one slot move per line.
//  5. No operation builds a line longer than MaxLineLength (the longest line
//     a text file may have to load as text): such an edit is refused.
#pragma once

#include <cstdint>

#include "platform/CodePage.h"
#include "text/LineStore.h"
#include "text/TextRange.h"

// Line and fragment insertion are refused when less memory than this is free.
inline constexpr int64_t kEditReserve = 8192;

// Kinds of ConvertLines and ConvertTextIn.
inline constexpr int kConvertOemToAnsi = 1;
inline constexpr int kConvertAnsiToOem = 2;
inline constexpr int kConvertUpper = 3;
inline constexpr int kConvertLower = 4;
// Letter case of UTF-8 text (the UTF-8 view); lengths never change.
inline constexpr int kConvertUtf8Upper = 5;
inline constexpr int kConvertUtf8Lower = 6;
// Letter case within a set of CodePage.h (a code page view in another set
// than 1252): ConvertSetCase's kinds, from kConvertSetCaseFirst on.
inline constexpr int kConvertSetCaseFirst = 16;
constexpr int ConvertSetCase(CodePageId id, bool upper) {
    return kConvertSetCaseFirst + 2 * static_cast<int>(id) + (upper ? 0 : 1);
}
// A kind ConvertLines and ConvertTextIn know.
constexpr bool ValidConvertKind(int kind) {
    return (kind >= kConvertOemToAnsi && kind <= kConvertUtf8Lower) ||
           (kind >= kConvertSetCaseFirst &&
            kind < kConvertSetCaseFirst + 2 * static_cast<int>(kCodePageCount));
}

// True when store is not null and 0 <= line < Count().
bool LineExists(const LineStore* store, int32_t line);

// Inserts ch at col of line; false if the line does not exist, col is
// outside 0 .. length, ch is NUL or memory runs out.
bool InsertCharAt(LineStore& store, int32_t line, int32_t col, char ch);

// Inserts the zero-terminated text at col of line. The position is checked
// first (false when the line does not exist or col > length); then a null or
// empty text succeeds without change.
bool InsertTextAt(LineStore& store, int32_t line, int32_t col, const char* text);

// Removes min(n, length - col) characters from col; n <= 0 and an empty line
// succeed without change; false if the line does not exist or col > length.
// A line that becomes empty is stored as no line.
bool DeleteCharsAt(LineStore& store, int32_t line, int32_t col, int32_t n);

// col < length: replaces the character in place; col == length: InsertCharAt;
// beyond the end, no such line or a NUL ch: false.
bool OverwriteCharAt(LineStore& store, int32_t line, int32_t col, char ch);

// Inserts a new line holding a copy of text (no line for a null or empty
// text) at index, 0 <= index <= Count(). Refused when Count() has reached
// MaxLines, when less than kEditReserve bytes of memory are free, or when the
// copy or the slot cannot be allocated.
bool InsertLineAt(LineStore& store, int32_t index, const char* text);

// Appends line+1 to line and removes line+1. False when line+1 does not exist
// or memory runs out. The core cannot beep: a caller that reports a refused
// join with the standard beep does so on false.
bool JoinWithNext(LineStore& store, int32_t line);

// Inserts the text of the whole source store (range null) or of *range of
// it at (line, col) of dest, and moves (line, col) to the end of the inserted
// text. Returns the longest inserted piece (the first piece, every further
// source line, and the length of the last line before the cut-off tail), or
// -1 when: source is null or dest itself, no lines are taken, the range or
// the position is invalid, dest's Count() plus the lines taken reaches
// MaxLines, less than kEditReserve bytes are free, or memory runs out. On -1
// both stores and (line, col) are unchanged.
//
// Ownership on success:
//  - without a range the source is taken over whole: its lines after the
//    first belong to dest now (moved, or rebuilt with the tail and freed),
//    its first line was copied and freed, and the source is left holding no
//    lines, ready to be destroyed;
//  - with a range the whole lines strictly inside the range move to dest
//    and are still referenced from the source, which must drop them with
//    DeleteRange(source, range, movedOut = true) before anything else; the
//    first and last lines of the range are copied.
//
// measure false skips reading the moved lines for the result (which then
// leaves them out): for callers that do not use it, such as the copy into the
// undo recorder.
int32_t InsertFragment(LineStore& dest, LineStore* source, const TextRange* range, int32_t& line,
                       int32_t& col, bool measure = true);

// Removes the text of range (end exclusive; across lines the line ends go as
// well) and collapses range to its start. With movedOut the whole lines
// strictly inside the range are dropped without freeing (they were moved to
// another store by InsertFragment); otherwise they are freed. The first and
// the last line are rebuilt and freed in any case. Removing k lines costs one
// block move of the tail, not k. False (store and range unchanged) for a range
// outside the store, a start after the end, or memory exhausted; a ToCol
// beyond the last line's length is taken as that length.
bool DeleteRange(LineStore& store, TextRange& range, bool movedOut);

// Converts every line of store in place with kind (kConvert...); dosMode
// selects the DOS letter pairs for the case conversions. False for no store,
// an empty store or an unknown kind.
bool ConvertLines(LineStore* store, int kind, bool dosMode);

// Converts n bytes of text in place, as ConvertLines does for a line; false
// for an unknown kind.
bool ConvertChars(char* text, int32_t n, int kind, bool dosMode);

// Shifts the lines FromLine .. ToLine of range by one blank (ToLine only when
// ToCol > 0): indent inserts a space at column 0 of each line; unindent
// removes a leading tab or space where there is one. The range follows the
// text: a column moves by one when its own line changed (FromCol always,
// ToCol only when above 0; unindenting never takes a column below 0).
// Returns the number of lines changed. Lines past the end of the store are
// ignored. An indent is refused whole (kIndentRefused, nothing changed) when
// one of its lines already has MaxLineLength characters.
inline constexpr int32_t kIndentRefused = -1;
int32_t IndentLines(LineStore& store, TextRange& range, bool unindent);

// Tests make the line allocations of these operations fail: after `allowed`
// more successful allocations every further one fails; a negative value
// turns the failures off.
void FailEditAllocationsAfterForTesting(int32_t allowed);
// The same with only the one after them failing, so that the code that
// puts a failed edit right can run.
void FailOneEditAllocationAfterForTesting(int32_t allowed);
