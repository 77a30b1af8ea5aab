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
// searcher, the clipboard text, printing and saving); it serves both kinds
// of document.
//
// A document backed by its file (OpenBackedByFile) keeps in memory only the
// lines it edited and an index of the others, which stay in the file and
// are read where they lie (FileLine.h, FileSource.h). Its first lines are
// there when it is made; the rest are found in the background and come in
// through TakeIndexed, at the end, without changing the text. Once its file
// has been changed by another program, the lines not in memory read as
// empty, and edits, undos, redos and saves are refused: the edits made
// stay, and the file can be loaded again. The text of such a line (Line,
// ForEachLine) is a copy that stays valid while fewer than kFileLineViews
// other file lines are read. Such a document is 8-bit or UTF-8: a UTF-16
// file is decoded whole into memory, or not opened. Its undo history keeps
// copies of the text an edit replaced, as for any document, so undoing
// puts lines of their own where file lines were.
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

class FileIndex;
class FileSource;

// Hears of the changes of a document.
class TextWatcher {
public:
    // A step of a change of the text, told right after it was made.
    virtual void TextChanged(const TextChange& change) = 0;
    // The modified flag was set or cleared.
    virtual void ModifiedChanged(bool modified) = 0;
    // The background index of a document backed by its file found the lines
    // first .. first + count - 1 behind the lines known so far (the text did
    // not change: it was always there).
    virtual void LinesIndexed(int32_t /*first*/, int32_t /*count*/) {}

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
    // A text file the memory cannot hold (or larger than the size set by
    // SetBackedAbove) opens backed by its file instead.
    static std::unique_ptr<TextDocument> Load(const std::string& path, FileOutcome& outcome);
    // Opens path as a document backed by its file: its first lines are found
    // now, the others in the background. nullptr, with outcome saying why,
    // when the file cannot be opened, its first part is no text, or not even
    // its index fits into the memory.
    static std::unique_ptr<TextDocument> OpenBackedByFile(const std::string& path,
                                                          FileOutcome& outcome);
    // Files larger than bytes open backed by their file (0: only those the
    // memory cannot hold). For the whole program.
    static void SetBackedAbove(int64_t bytes);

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
    // The longest line when the document was made (0 or more); backed by
    // its file, the longest line found so far.
    int32_t LongestLine() const { return longest_; }
    const LineStore& Lines() const { return *lines_; }

    // Backed by its file.
    bool IsFileBacked() const { return backing_ != nullptr; }
    // The background index still finds lines.
    bool Indexing() const { return index_ != nullptr; }
    // How much of the file the lines known cover, 0 .. 1 (1 when all are).
    double IndexedFraction() const;
    // The lines the document will have when the index is done, as far as
    // it can tell now.
    int32_t ExpectedLineCount() const;
    // Takes the lines the index found since the last call (the watchers
    // hear LinesIndexed); false once it no longer runs.
    bool TakeIndexed();
    // Waits up to ms milliseconds for the index to find more lines.
    void WaitIndexed(int ms);
    // The index stopped before the end of the file: why (kLoadNotText for a
    // NUL byte or a line too long, kLoadNoMemory, kLoadTooManyLines, or
    // kLoadCannotOpen when the file could not be read); Ok otherwise.
    const FileOutcome& IndexOutcome() const { return indexOutcome_; }
    // The file was changed by another program since its lines were found
    // (looked at now): the lines not in memory can no longer be shown.
    bool FileChangedUnder() const;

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
    // so, in a recovery copy). Refused as Write refuses a document backed
    // by its file.
    FileOutcome WriteAsBytes(const std::string& path, LineEnd lineEnd) const;
    // The whole document was written with lineEnd: it is no longer modified,
    // and lineEnd is what a reload would find.
    void Saved(LineEnd lineEnd);
    // Writes the whole document to path with lineEnd and, when that worked,
    // takes it as saved (Saved); a document backed by its file is backed by
    // the new file from then on.
    FileOutcome Save(const std::string& path, LineEnd lineEnd);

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
    // Why a write of range (nullptr: the whole document) is refused, if it is.
    FileOutcome WriteRefused(const TextRange* range) const;
    // Edits are refused once the file under a document backed by it changed.
    bool Editable() const { return backing_ == nullptr || !FileChangedUnder(); }
    // Lines of a document backed by its file now stay in the file written.
    void Rebind(FileSource& written, LineEnd lineEnd);
    void IndexEnded();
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
    // Backed by its file: the file (held) and, while it runs, the index.
    FileSource* backing_ = nullptr;
    std::unique_ptr<FileIndex> index_;
    FileOutcome indexOutcome_;
    int32_t expectedLines_ = 0;
};
