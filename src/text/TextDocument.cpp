// TextDocument: the edit operations, each followed by its notice.
#include "text/TextDocument.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Memory.h"
#include "text/TextFile.h"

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

}  // namespace

TextDocument::TextDocument(std::unique_ptr<LineStore> lines, std::unique_ptr<UndoRecorder> undo,
                           int32_t longest, const TextTraits& traits)
    : lines_(std::move(lines)),
      undo_(std::move(undo)),
      longest_(std::max(longest, 0)),
      traits_(traits) {}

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
    FileOutcome outcome;
    SaveText(path.c_str(), lines_.get(), range, lineEnd, &outcome);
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
    if (!TypeCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::OverwriteChar(int32_t line, int32_t col, char ch) {
    if (!OverwriteCharIn(*lines_, *undo_, line, col, ch)) {
        return false;
    }
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::InsertText(int32_t line, int32_t col, const char* text) {
    if (!InsertTextIn(*lines_, *undo_, line, col, text)) {
        return false;
    }
    if (text != nullptr && *text != '\0') {
        Changed(InLine(line, col));
    }
    return true;
}

bool TextDocument::OverwriteText(int32_t line, int32_t col, int32_t oldLength, const char* text) {
    if (!OverwriteTextIn(*lines_, *undo_, line, col, oldLength, text)) {
        return false;
    }
    Changed(InLine(line, col));
    return true;
}

bool TextDocument::SplitLine(int32_t line, int32_t col, bool autoIndent, int32_t* indentLength) {
    if (!SplitLineIn(*lines_, *undo_, line, col, autoIndent, indentLength)) {
        return false;
    }
    Changed(TextChange{line, 1, 2, col});
    return true;
}

bool TextDocument::Delete(TextRange& range) {
    const TextRange before = range;
    if (!DeleteSelectionIn(*lines_, *undo_, range)) {
        return false;
    }
    Changed(TextChange{before.FromLine, before.ToLine - before.FromLine + 1, 1, before.FromCol});
    return true;
}

bool TextDocument::InsertStore(LineStore& store, int32_t& line, int32_t& col) {
    const int32_t fromLine = line;
    const int32_t fromCol = col;
    if (!InsertStoreAt(*lines_, *undo_, store, line, col, nullptr)) {
        return false;
    }
    if (line != fromLine || col != fromCol) {
        Changed(TextChange{fromLine, 1, line - fromLine + 1, fromCol});
    }
    return true;
}

int32_t TextDocument::Indent(TextRange& range, bool unindent) {
    TextRange touched = range;
    touched.FromCol = 0;
    const int32_t changed = IndentBlockIn(*lines_, *undo_, range, unindent);
    if (changed > 0) {
        Changed(InPlace(touched, lines_->Count()));
    }
    return changed;
}

bool TextDocument::Convert(const TextRange& range, int kind, bool dosMode) {
    if (!ConvertTextIn(*lines_, *undo_, range, kind, dosMode)) {
        return false;
    }
    Changed(InPlace(range, lines_->Count()));
    return true;
}

bool TextDocument::Undo(int32_t& caretLine, int32_t& caretCol, TextRange& sel) {
    bool changed = false;
    const bool undone = UndoIn(*lines_, *undo_, caretLine, caretCol, sel,
                               [this, &changed](const TextChange& change) {
                                   changed = true;
                                   for (size_t i = 0; i < watchers_.size(); ++i) {
                                       watchers_[i]->TextChanged(change);
                                   }
                               });
    if (changed && !modified_) {
        SetModified(true);
    }
    return undone;
}
