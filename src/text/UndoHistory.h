// UndoHistory: the edits of a document as steps of replaced text, for Undo
// and Redo to any depth within a number of steps and a bound on the memory
// they hold (undo levels above 1; level 1 is the one-level UndoRecorder).
//
// Invariants:
//  1. A change says that at (Line, Col) the text Before gave way to After.
//     Undoing the steps of the undo list newest first, each step's changes
//     last first, leads back through every earlier state of the text; the
//     redo list holds the steps undone, the one to redo next at its back.
//  2. The history describes the document only while every change of its
//     text is noted here. An edit that cannot be noted (no memory for its
//     text, or more text than the bound) clears the history, since the older
//     steps would no longer fit the text.
//  3. After every note Bytes() is within the bound and the undo list within
//     the levels: the oldest steps go first.
//  4. Undo and Redo check that the text a step takes away is in the document
//     as the step says; when it is not, the history is cleared and nothing
//     changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/LineStore.h"
#include "text/TextRange.h"

struct TextChange;

// A text as lines: the bytes of its lines one after the other and the length
// of each. An empty text is one empty line.
class TextPiece {
public:
    // The text of range in doc (a range inside the document, start first);
    // false without memory.
    static bool Copy(const LineStore& doc, const TextRange& range, TextPiece& out);

    int32_t LineCount() const { return static_cast<int32_t>(lengths_.size()); }
    bool Empty() const { return lengths_.size() == 1 && lengths_[0] == 0; }
    std::string_view LineText(int32_t i) const;
    // The range the text covers when it starts at (line, col).
    TextRange SpanFrom(int32_t line, int32_t col) const;
    // more follows this text: its first line goes on this one's last line.
    // False (this text unchanged) without memory.
    bool Append(const TextPiece& more);
    // The same in two halves: Reserve makes the room (false without
    // memory, the text unchanged), AppendReserved then cannot fail.
    bool Reserve(const TextPiece& more);
    void AppendReserved(const TextPiece& more);
    // The memory the text holds.
    size_t Bytes() const;

private:
    std::string bytes_;
    std::vector<int32_t> lengths_{0};
    std::vector<size_t> starts_{0};  // where each line's bytes begin
};

// Replaces the text of span (inside doc) by put, making every allocation
// before a slot changes: false, with the document as it was, without memory
// or when a line would grow beyond MaxLineLength. change receives the lines
// replaced.
bool ReplaceSpan(LineStore& doc, const TextRange& span, const TextPiece& put, TextChange& change);

// How an edit may join the step before it: typing runs, runs of Backspace or
// Delete, overwrite runs; Other stands alone.
enum class EditKind : uint8_t { Insert, Delete, Overwrite, Other };

// What an edit replaces, taken before it is made (UndoHistory::Before).
struct UndoNote {
    bool active = false;  // the history takes notes
    bool lost = false;    // the text could not be kept
    int32_t line = 0;
    int32_t col = 0;
    TextPiece before;
};

enum class UndoResult : uint8_t {
    Done,
    Nothing,   // no step to take back (or forward), or it no longer fits the text
    NoMemory,  // the text could not be changed; it is as it was
};

class UndoHistory {
public:
    using ChangeSink = std::function<void(const TextChange&)>;

    // Off: levels 1, as a document starts.
    UndoHistory() = default;

    // levels above 1 keep that many steps in at most maxBytes of text; 1 or
    // less turns the history off. Steps beyond the new limits go, oldest
    // first; turning it off or on clears it.
    void SetLimits(int32_t levels, size_t maxBytes);
    bool Active() const { return levels_ > 1; }
    int32_t Levels() const { return levels_; }

    // The two halves of noting an edit: Before, with the range the edit is
    // about to replace (its start is where the edit happens); After, once it
    // succeeded, with the range of the text that replaced it. An edit that
    // is refused simply drops the note.
    UndoNote Before(const LineStore& doc, const TextRange& range) const;
    void After(const LineStore& doc, UndoNote& note, EditKind kind, const TextRange& replacedBy);

    // Edits between BeginStep and EndStep (they nest) make one step, which no
    // later edit joins.
    void BeginStep();
    void EndStep();

    void Clear();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoSteps() const { return undo_.size(); }
    size_t Bytes() const { return bytes_; }

    // Takes the newest step back (Redo: the step undone last forward again),
    // telling told of every change of the text as it is made. Done: sel is
    // the text put back (the first change's, for Undo; the last one's, for
    // Redo) with the caret at its end.
    UndoResult Undo(LineStore& doc, const ChangeSink& told, int32_t& caretLine, int32_t& caretCol,
                    TextRange& sel);
    UndoResult Redo(LineStore& doc, const ChangeSink& told, int32_t& caretLine, int32_t& caretCol,
                    TextRange& sel);

private:
    struct Change {
        int32_t line = 0;
        int32_t col = 0;
        TextPiece before;
        TextPiece after;
        size_t Bytes() const;
    };
    struct Step {
        std::vector<Change> changes;
        EditKind kind = EditKind::Other;
        // Where the next edit of a run joins: the end of the typed or
        // overwritten text, the place of the deleted one.
        int32_t pointLine = 0;
        int32_t pointCol = 0;
        size_t bytes = 0;
    };

    bool Join(Step& step, EditKind kind, Change& change);
    void Push(EditKind kind, Change&& change);
    void Trim();
    // Applies the changes of step backwards (undo) or forwards; on a failure
    // the changes made are taken back.
    UndoResult Apply(LineStore& doc, const Step& step, bool forward, const ChangeSink& told);
    // Undo (redo false) or Redo: the step moves to the other list once applied.
    UndoResult TakeStep(LineStore& doc, bool redo, const ChangeSink& told, int32_t& caretLine,
                        int32_t& caretCol, TextRange& sel);

    int32_t levels_ = 1;
    size_t maxBytes_ = 0;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    size_t bytes_ = 0;
    bool open_ = false;      // the newest step may take the next edit
    int depth_ = 0;          // BeginStep nesting
    bool stepMade_ = false;  // the step of BeginStep exists
    // The step of BeginStep could not be kept (too much text): the rest of
    // it is not noted either, so no part of it can be undone alone.
    bool stepLost_ = false;
};

// Tests make the allocations of Undo and Redo fail: after `allowed` more
// successful ones the next one fails, once; a negative value turns it off.
void FailUndoAllocationAfterForTesting(int32_t allowed);
