// TextDocument: the edit operations, each followed by its notice.
#include "text/TextDocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/Memory.h"
#include "text/TextFile.h"
#include "text/Utf16File.h"

namespace {

constexpr int32_t kNewDocCapacity = 100;
constexpr int32_t kNewDocGrowth = 10;

// A change within one line from col on.
TextChange InLine(int32_t line, int32_t col) {
    return TextChange{line, 1, 1, col};
}

// The lines a change in place of range touched: its last line only when
// the range takes some of it.
TextChange InPlace(const TextRange& range, int32_t lineCount) {
    int32_t last =
        range.ToCol > 0 || range.ToLine == range.FromLine ? range.ToLine : range.ToLine - 1;
    last = std::min(last, lineCount - 1);
    const int32_t lines = std::max(last - range.FromLine + 1, 0);
    return TextChange{range.FromLine, lines, lines, range.FromCol};
}

TextRange At(int32_t line, int32_t col) {
    return TextRange{line, line, col, col};
}

// The whole lines of a block indent, as the history keeps them.
TextRange WholeLines(const LineStore& lines, const TextRange& range) {
    const TextChange touched = InPlace(range, lines.Count());
    const int32_t last = touched.FirstLine + std::max(touched.LinesInserted, 1) - 1;
    return TextRange{touched.FirstLine, last, 0,
                     last < lines.Count() ? static_cast<int32_t>(lines.LengthAt(last)) : 0};
}

}  // namespace

TextDocument::TextDocument(std::unique_ptr<LineStore> lines, std::unique_ptr<UndoRecorder> undo,
                           int32_t longest, const TextTraits& traits)
    : lines_(std::move(lines)),
      undo_(std::move(undo)),
      longest_(std::max(longest, 0)),
      traits_(traits),
      loadedTraits_(traits) {
    static std::atomic<uint64_t> made{0};
    serial_ = ++made;
}

TextDocument::~TextDocument() = default;

std::unique_ptr<TextDocument> TextDocument::Create(std::unique_ptr<LineStore> lines,
                                                   int32_t longest, const TextTraits& traits) {
    if (!lines || lines->Count() == 0) {
        return nullptr;
    }
    std::unique_ptr<UndoRecorder> undo = UndoRecorder::Create();
    if (!undo) {
        return nullptr;
    }
    return std::unique_ptr<TextDocument>(
        new TextDocument(std::move(lines), std::move(undo), longest, traits));
}

std::unique_ptr<TextDocument> TextDocument::CreateEmpty() {
    std::unique_ptr<LineStore> lines = LineStore::Create(kNewDocCapacity, kNewDocGrowth);
    if (!lines) {
        return nullptr;
    }
    lines->Append(nullptr);
    if (lines->Count() != 1) {
        return nullptr;
    }
    return Create(std::move(lines), 0, TextTraits{LineEnd::Lf, true});
}

std::unique_ptr<TextDocument> TextDocument::Load(const std::string& path, FileOutcome& outcome) {
    std::unique_ptr<LineStore> lines;
    int32_t longest = 0;
    TextTraits traits{LineEnd::Lf, true};
    if (!LoadText(path.c_str(), lines, longest, &traits, &outcome)) {
        return nullptr;
    }
    std::unique_ptr<TextDocument> doc = Create(std::move(lines), longest, traits);
    if (!doc) {
        outcome = FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    }
    return doc;
}

bool TextDocument::IsEmpty() const {
    return lines_->Count() == 0 || (lines_->Count() == 1 && lines_->Get(0) == nullptr);
}

void TextDocument::SetModified(bool modified) {
    modified_ = modified;
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->ModifiedChanged(modified);
    }
}

FileOutcome TextDocument::Write(const std::string& path, const TextRange* range,
                                LineEnd lineEnd) const {
    if (traits_.utf16) {
        return SaveUtf16Text(path.c_str(), *lines_, range, lineEnd, *traits_.utf16);
    }
    FileOutcome outcome;
    SaveText(path.c_str(), lines_.get(), range, lineEnd, &outcome);
    return outcome;
}

FileOutcome TextDocument::WriteAsBytes(const std::string& path, LineEnd lineEnd) const {
    FileOutcome outcome;
    SaveText(path.c_str(), lines_.get(), nullptr, lineEnd, &outcome);
    return outcome;
}

void TextDocument::Saved(LineEnd lineEnd) {
    traits_.lineEnd = lineEnd;
    SetModified(false);
}

void TextDocument::AddWatcher(TextWatcher* watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end()) {
        watchers_.push_back(watcher);
    }
}

void TextDocument::RemoveWatcher(TextWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void TextDocument::Changed(const TextChange& change) {
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->TextChanged(change);
    }
    if (!modified_) {
        SetModified(true);
    }
}

bool TextDocument::TypeChar(int32_t line, int32_t col, char ch) {
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!TypeCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Insert, TextRange{line, line, col, col + 1});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::OverwriteChar(int32_t line, int32_t col, char ch) {
    UndoNote note =
        history_.Before(*lines_, TextRange{line, line, col, std::min(col + 1, LineLength(line))});
    if (!OverwriteCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Overwrite, TextRange{line, line, col, col + 1});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::InsertText(int32_t line, int32_t col, const char* text) {
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!InsertTextIn(*lines_, *undo_, line, col, text)) {
        return false;
    }
    if (text != nullptr && *text != '\0') {
        const auto length = static_cast<int32_t>(std::strlen(text));
        history_.After(*lines_, note, EditKind::Insert, TextRange{line, line, col, col + length});
        Changed(InLine(line, col));
    }
    return true;
}

bool TextDocument::OverwriteText(int32_t line, int32_t col, int32_t oldLength, const char* text) {
    UndoNote note = history_.Before(*lines_, TextRange{line, line, col, col + oldLength});
    if (!OverwriteTextIn(*lines_, *undo_, line, col, oldLength, text)) {
        return false;
    }
    const auto length = static_cast<int32_t>(std::strlen(text));
    history_.After(*lines_, note, EditKind::Overwrite, TextRange{line, line, col, col + length});
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::SplitLine(int32_t line, int32_t col, bool autoIndent, int32_t* indentLength) {
    UndoNote note = history_.Before(*lines_, At(line, col));
    int32_t indent = 0;
    if (!SplitLineIn(*lines_, *undo_, line, col, autoIndent, &indent)) {
        return false;
    }
    if (indentLength) {
        *indentLength = indent;
    }
    history_.After(*lines_, note, EditKind::Insert, TextRange{line, line + 1, col, indent});
    Changed(TextChange{line, 1, 2, col});
    return true;
}

bool TextDocument::Delete(TextRange& range) {
    const TextRange before = range;
    UndoNote note = history_.Before(*lines_, range);
    if (!DeleteSelectionIn(*lines_, *undo_, range)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Delete, range);
    Changed(TextChange{before.FromLine, before.ToLine - before.FromLine + 1, 1, before.FromCol});
    return true;
}

bool TextDocument::InsertStore(LineStore& store, int32_t& line, int32_t& col) {
    const int32_t fromLine = line;
    const int32_t fromCol = col;
    UndoNote note = history_.Before(*lines_, At(line, col));
    if (!InsertStoreAt(*lines_, *undo_, store, line, col, nullptr)) {
        return false;
    }
    if (line != fromLine || col != fromCol) {
        history_.After(*lines_, note, EditKind::Insert, TextRange{fromLine, line, fromCol, col});
        Changed(TextChange{fromLine, 1, line - fromLine + 1, fromCol});
    }
    return true;
}

int32_t TextDocument::Indent(TextRange& range, bool unindent) {
    TextRange touched = range;
    touched.FromCol = 0;
    UndoNote note = history_.Before(*lines_, WholeLines(*lines_, touched));
    const int32_t changed = IndentBlockIn(*lines_, *undo_, range, unindent);
    if (changed > 0) {
        history_.After(*lines_, note, EditKind::Other, WholeLines(*lines_, touched));
        Changed(InPlace(touched, lines_->Count()));
    }
    return changed;
}

bool TextDocument::Convert(const TextRange& range, int kind, bool dosMode) {
    UndoNote note = history_.Before(*lines_, range);
    if (!ConvertTextIn(*lines_, *undo_, range, kind, dosMode)) {
        return false;
    }
    history_.After(*lines_, note, EditKind::Other, range);
    Changed(InPlace(range, lines_->Count()));
    return true;
}

void TextDocument::Told(const TextChange& change, bool& changed) {
    changed = true;
    for (size_t i = 0; i < watchers_.size(); ++i) {
        watchers_[i]->TextChanged(change);
    }
}

void TextDocument::SetUndoLimits(int32_t levels, size_t maxBytes) {
    const bool wasActive = history_.Active();
    history_.SetLimits(levels, maxBytes);
    if (wasActive != history_.Active()) {
        // The recorder's spans no longer describe the text once the history
        // has changed it behind them.
        undo_->ForgetInserted();
        undo_->ForgetDeleted();
    }
}

bool TextDocument::Undo(int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    bool changed = false;
    const auto told = [this, &changed](const TextChange& change) { Told(change, changed); };
    undoLackedMemory_ = false;
    bool undone = false;
    if (history_.Active()) {
        const UndoResult result = history_.Undo(*lines_, told, caretLine, caretCol, sel);
        undoLackedMemory_ = result == UndoResult::NoMemory;
        undone = result == UndoResult::Done;
    } else {
        undone = UndoIn(*lines_, *undo_, caretLine, caretCol, sel, told);
    }
    if (changed && !modified_) {
        SetModified(true);
    }
    return undone;
}

bool TextDocument::Redo(int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    bool changed = false;
    const UndoResult result = history_.Redo(
        *lines_, [this, &changed](const TextChange& change) { Told(change, changed); }, caretLine,
        caretCol, sel);
    undoLackedMemory_ = result == UndoResult::NoMemory;
    if (changed && !modified_) {
        SetModified(true);
    }
    return result == UndoResult::Done;
}
