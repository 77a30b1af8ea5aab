// TextDocument: the text of text mode: its lines, the undo history of its
// edits, whether it changed since it was loaded or saved, and what its bytes
// said when it was loaded (line end, UTF-8).
//
// Invariants:
//  1. The edit operations below are the only way the text changes. Each one
//     that changes it tells every watcher, once per step and at the moment of
//     the step, which lines it replaced (TextChange), and marks the document
//     modified.
//  2. The undo history describes this document only: it is made with it and
//     goes with it, whichever view shows the text.
//  3. Watchers are not owned and never outlive the document: each removes
//     itself before it goes. The document holds at least one line.
//
// Lines are read through LineCount, Line, LineLength and ForEachLine, never
// by holding the store: how the lines are kept is the document's own
// business. Lines() is there for the core readers that take a store (the
// searcher, the clipboard text, printing and saving).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/EditCommands.h"
#include "text/FileOutcome.h"
#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"
#include "text/UndoHistory.h"
#include "text/UndoRecorder.h"

// Hears of the changes of a document.
class TextWatcher {
public:
    // A step of a change of the text, told right after it was made.
    virtual void TextChanged(const TextChange& change) = 0;
    // The modified flag was set or cleared.
    virtual void ModifiedChanged(bool modified) = 0;

protected:
    ~TextWatcher() = default;
};

class TextDocument {
public:
    // A document of lines (at least one) with the length of the longest and
    // what the file's bytes said; nullptr when there is no memory for its
    // undo history. The document is not modified.
    static std::unique_ptr<TextDocument> Create(std::unique_ptr<LineStore> lines, int32_t longest,
                                                const TextTraits& traits);
    // A new document: one empty line, LF and UTF-8; nullptr without memory.
    static std::unique_ptr<TextDocument> CreateEmpty();
    // Reads path as text; nullptr, with outcome saying why, when it fails.
    static std::unique_ptr<TextDocument> Load(const std::string& path, FileOutcome& outcome);

    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;
    ~TextDocument();

    // Reading. Line is null for an empty line and for an index outside the
    // document, LineLength 0.
    int32_t LineCount() const { return lines_->Count(); }
    const char* Line(int32_t i) const {
        return i >= 0 && i < lines_->Count() ? lines_->Get(i) : nullptr;
    }
    int32_t LineLength(int32_t i) const {
        return i >= 0 && i < lines_->Count() ? static_cast<int32_t>(lines_->LengthAt(i)) : 0;
    }
    // Calls visit(text, length) for the lines first to end - 1 that are in
    // the document, in order: the walk for the readers of many lines.
    template <typename Visit>
    void ForEachLine(int32_t first, int32_t end, Visit&& visit) const {
        const LineStore& lines = *lines_;
        const int32_t stop = std::min(end, lines.Count());
        for (int32_t i = std::max(first, 0); i < stop; ++i)
            visit(lines.Get(i), lines.LengthAt(i));
    }
    // No lines, or one empty line.
    bool IsEmpty() const;
    // The longest line when the document was made (0 or more).
    int32_t LongestLine() const { return longest_; }
    const LineStore& Lines() const { return *lines_; }

    // What the file's bytes said, with the user's choice of the UTF-8 view
    // and of the set of the code page view.
    const TextTraits& Traits() const { return traits_; }
    void SetUtf8View(bool utf8) { traits_.utf8 = utf8; }
    void SetCodePage(CodePageId id) { traits_.codePage = id; }
    // The traits as the document was made with them, before any choice.
    const TextTraits& LoadedTraits() const { return loadedTraits_; }
    // Each document made in a run has a number of its own.
    uint64_t Serial() const { return serial_; }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified);

    // Writes the whole document (range null) or the range to path with
    // lineEnd between lines (SaveText). The document does not change.
    FileOutcome Write(const std::string& path, const TextRange* range, LineEnd lineEnd) const;
    // Writes the whole document's bytes as SaveText does, whatever the file
    // was (a UTF-16 file whose text cannot be encoded back keeps its text
    // so, in a recovery copy).
    FileOutcome WriteAsBytes(const std::string& path, LineEnd lineEnd) const;
    // The whole document was written with lineEnd: it is no longer modified,
    // and lineEnd is what a reload would find.
    void Saved(LineEnd lineEnd);

    void AddWatcher(TextWatcher* watcher);
    void RemoveWatcher(TextWatcher* watcher);

    // The edit operations: the sequences of EditCommands.h on this
    // document's lines and undo history, with the same results.
    bool TypeChar(int32_t line, int32_t col, char ch);
    bool OverwriteChar(int32_t line, int32_t col, char ch);
    bool InsertText(int32_t line, int32_t col, const char* text);
    bool OverwriteText(int32_t line, int32_t col, int32_t oldLength, const char* text);
    bool SplitLine(int32_t line, int32_t col, bool autoIndent, int32_t* indentLength);
    // range collapses to its start when the text goes (DeleteSelectionIn).
    bool Delete(TextRange& range);
    // Takes the store's lines over (InsertStoreAt); (line, col) goes to the
    // end of the inserted text.
    bool InsertStore(LineStore& store, int32_t& line, int32_t& col);
    int32_t Indent(TextRange& range, bool unindent);
    bool Convert(const TextRange& range, int kind, bool dosMode);

    // Undo. At one level (as a document starts) the recorder's Undo: the
    // last insertion out, the last deletion back, and a second Undo takes
    // the first one back. Above one level the history of that many steps in
    // at most maxBytes of text: Undo takes the newest step back, Redo puts
    // the step undone last forward again, and the text put back is selected.
    // Changing the levels across 1 forgets what either kept.
    void SetUndoLimits(int32_t levels, size_t maxBytes);
    int32_t UndoLevels() const { return history_.Levels(); }
    bool CanUndo() const { return history_.Active() ? history_.CanUndo() : undo_->CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    bool Undo(int32_t& caretLine, int32_t& caretCol, TextRange& sel);
    bool Redo(int32_t& caretLine, int32_t& caretCol, TextRange& sel);
    // The last Undo or Redo that gave false found no memory for the text:
    // the document is as it was (the caller says so).
    bool UndoLackedMemory() const { return undoLackedMemory_; }
    // The edits between BeginUndoStep and EndUndoStep (they nest), a replace
    // of every match say, are one step of the history.
    void BeginUndoStep() { history_.BeginStep(); }
    void EndUndoStep() { history_.EndStep(); }
    const UndoHistory& History() const { return history_; }

private:
    TextDocument(std::unique_ptr<LineStore> lines, std::unique_ptr<UndoRecorder> undo,
                 int32_t longest, const TextTraits& traits);
    // Tells the watchers of a step and marks the document modified.
    void Changed(const TextChange& change);
    // The watchers of a step of Undo or Redo; modified is set once at the end.
    void Told(const TextChange& change, bool& changed);

    std::unique_ptr<LineStore> lines_;
    std::unique_ptr<UndoRecorder> undo_;
    UndoHistory history_;
    bool undoLackedMemory_ = false;
    int32_t longest_ = 0;
    TextTraits traits_;
    TextTraits loadedTraits_;
    uint64_t serial_ = 0;
    bool modified_ = false;
    std::vector<TextWatcher*> watchers_;
};
