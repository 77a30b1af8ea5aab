// UndoRecorder: the latest group of insertions and the latest group of
// deletions in a text document, for the one-level Undo of the text control.
//
// Invariants:
//  1. SavedText() holds the deleted text of the deletion group as lines; when
//     nothing is saved it holds exactly one empty line (so that a new group can
//     be copied in at (0, 0)).
//  2. HasDeleted(): DeletedSpan() is where SavedText() belongs, reinserted at
//     (FromLine, FromCol) it would span that range, in the document as it is
//     once the insertion group (if any) is removed. Otherwise all four fields
//     are -1.
//  3. HasInserted(): InsertedSpan() is the text of the insertion group as it
//     stands in the document.
//  4. The spans describe the document only while every change is either noted
//     here (NoteDelete before a deletion, NoteInsert after an insertion) or
//     ends both groups (ForgetInserted and ForgetDeleted). Changes that make no
//     note (overwrite typing, block indent) must end both groups.
//
// The recorder knows positions only, never a view. EditCommands.h holds the
// sequences that drive it (deleting a selection, inserting a store, Undo).
#pragma once

#include <cstdint>
#include <memory>

#include "text/LineStore.h"
#include "text/TextRange.h"

class UndoRecorder {
public:
    // nullptr when the store for the saved text cannot be made.
    static std::unique_ptr<UndoRecorder> Create();

    UndoRecorder(const UndoRecorder&) = delete;
    UndoRecorder& operator=(const UndoRecorder&) = delete;
    virtual ~UndoRecorder();

    LineStore& SavedText() { return *savedText_; }
    const LineStore& SavedText() const { return *savedText_; }
    const TextRange& DeletedSpan() const { return deletedSpan_; }
    const TextRange& InsertedSpan() const { return insertedSpan_; }
    bool HasDeleted() const { return hasDeleted_; }
    bool HasInserted() const { return hasInserted_; }
    bool CanUndo() const { return hasInserted_ || hasDeleted_; }

    // Frees the saved lines, leaves SavedText() holding one empty line and
    // unsets DeletedSpan().
    void ForgetDeleted();
    // Unsets InsertedSpan().
    void ForgetInserted();

    // Called before the text from (fromLine, fromCol) to (toLine, toCol) is
    // deleted from the document. A deletion that ends where the saved text
    // starts (repeated Backspace, a join backwards) or starts where it starts
    // (repeated Delete, a join forwards) continues the group; any other one,
    // and any deletion while an insertion group exists, starts a new group.
    // On return (fromLine, fromCol) is the position in SavedText() where the
    // caller puts the text about to be deleted (InsertFragment with the range).
    void NoteDelete(int32_t& fromLine, int32_t& fromCol, int32_t toLine, int32_t toCol);

    // Called after text was inserted into the document; the arguments are the
    // span of the inserted text. An insertion that starts where the live
    // group's text ends continues it; any other one starts a new group. The
    // deletion group survives only the first insertion group after it, and
    // only while it starts on that group's first line at or after its start
    // (typing over a selection keeps both, so Undo removes the typing and
    // brings the selection's text back).
    void NoteInsert(int32_t fromLine, int32_t toLine, int32_t fromCol, int32_t toCol);

    // Notes the text Undo puts back after it has removed the insertion group.
    // As NoteInsert, except that the deletion group that removal started is
    // always kept: it starts on this text's first line at or before it, and
    // its position holds again once this text is removed, so a second Undo
    // takes the first one back whole.
    void NoteUndoInsert(int32_t fromLine, int32_t toLine, int32_t fromCol, int32_t toCol);

    // Hands the saved lines over to the caller in a store of their own and
    // forgets the deletion group, leaving SavedText() a fresh store holding
    // one empty line. nullptr (and nothing changed) when no new store can be
    // made.
    std::unique_ptr<LineStore> TakeSavedText();

    // Takes back lines handed over by TakeSavedText as the deletion group at
    // span, when the step that was to put them into the document failed; the
    // deletion group held until now is forgotten. Allocates nothing.
    void GiveBackSavedText(std::unique_ptr<LineStore> saved, const TextRange& span);

private:
    explicit UndoRecorder(std::unique_ptr<LineStore> savedText);

    std::unique_ptr<LineStore> savedText_;
    TextRange deletedSpan_ = TextRange::Unset();
    TextRange insertedSpan_ = TextRange::Unset();
    bool hasDeleted_ = false;
    bool hasInserted_ = false;
};
