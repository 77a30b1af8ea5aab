// UndoRecorder: grouping of deletions and insertions.
#include "text/UndoRecorder.h"

#include <new>

namespace {

constexpr int32_t kSavedTextCapacity = 50;
constexpr int32_t kSavedTextGrowBy = 100;

std::unique_ptr<LineStore> MakeSavedText() {
    auto store = LineStore::Create(kSavedTextCapacity, kSavedTextGrowBy);
    if (store) {
        store->Append(nullptr);
    }
    return store;
}

}  // namespace

std::unique_ptr<UndoRecorder> UndoRecorder::Create() {
    auto savedText = MakeSavedText();
    if (!savedText) {
        return nullptr;
    }
    std::unique_ptr<UndoRecorder> recorder(new (std::nothrow) UndoRecorder(std::move(savedText)));
    if (recorder) {
        recorder->ForgetDeleted();
        recorder->ForgetInserted();
    }
    return recorder;
}

UndoRecorder::UndoRecorder(std::unique_ptr<LineStore> savedText)
    : savedText_(std::move(savedText)) {}

UndoRecorder::~UndoRecorder() = default;

void UndoRecorder::ForgetDeleted() {
    savedText_->FreeAll();
    // The store keeps its slot block, so there is always room for this line.
    savedText_->Append(nullptr);
    deletedSpan_ = TextRange::Unset();
    hasDeleted_ = false;
}

void UndoRecorder::ForgetInserted() {
    insertedSpan_ = TextRange::Unset();
    hasInserted_ = false;
}

void UndoRecorder::NoteDelete(int32_t& fromLine, int32_t& fromCol, int32_t toLine, int32_t toCol) {
    TextRange& span = deletedSpan_;
    // Where the saved text ends, for a deletion appended after it.
    const int32_t endLine = span.ToLine - span.FromLine;
    const int32_t endCol = span.FromLine == span.ToLine ? span.ToCol - span.FromCol : span.ToCol;

    bool continues = false;
    if (hasDeleted_ && !hasInserted_ && (toLine == span.FromLine || fromLine == span.FromLine)) {
        if (toLine == span.FromLine && toCol == span.FromCol) {
            // Ends where the saved text starts (Backspace, a join backwards):
            // the new text goes in front.
            span.FromLine = fromLine;
            span.FromCol = fromCol;
            fromLine = 0;
            fromCol = 0;
            continues = true;
        } else if (fromLine == span.FromLine && fromCol == span.FromCol) {
            // Starts where the saved text starts (Delete, a join forwards):
            // the new text goes after it.
            if (toLine == fromLine) {
                span.ToCol += toCol - fromCol;
            } else {
                span.ToCol = toCol;
                span.ToLine += toLine - fromLine;
            }
            fromLine = endLine;
            fromCol = endCol;
            continues = true;
        }
    }
    if (!continues) {
        hasInserted_ = false;
        ForgetDeleted();
        deletedSpan_ = {fromLine, toLine, fromCol, toCol};
        fromLine = 0;
        fromCol = 0;
    }
    hasDeleted_ = true;
}

void UndoRecorder::NoteInsert(int32_t fromLine, int32_t toLine, int32_t fromCol, int32_t toCol) {
    // Only a live group can be continued: after a deletion ended it, the old
    // span no longer describes text that is in the document.
    const bool continues =
        hasInserted_ && fromLine == insertedSpan_.ToLine && fromCol == insertedSpan_.ToCol;
    // The deletion group's position holds for the document without the
    // insertion group that followed it. When a new insertion group replaces
    // that one, the old inserted text stays in the document and the position
    // would be off, so the deletion group ends.
    const bool replacesGroup = hasInserted_ && !continues;
    if (continues) {
        insertedSpan_.ToLine = toLine;
        insertedSpan_.ToCol = toCol;
    } else {
        insertedSpan_ = {fromLine, toLine, fromCol, toCol};
    }
    hasInserted_ = true;
    if (replacesGroup || !(deletedSpan_.FromLine == insertedSpan_.FromLine &&
                           deletedSpan_.FromCol >= insertedSpan_.FromCol)) {
        ForgetDeleted();
    }
}

void UndoRecorder::NoteUndoInsert(int32_t fromLine, int32_t toLine, int32_t fromCol,
                                  int32_t toCol) {
    insertedSpan_ = {fromLine, toLine, fromCol, toCol};
    hasInserted_ = true;
}

std::unique_ptr<LineStore> UndoRecorder::TakeSavedText() {
    auto fresh = MakeSavedText();
    if (!fresh) {
        return nullptr;
    }
    std::unique_ptr<LineStore> saved = std::move(savedText_);
    savedText_ = std::move(fresh);
    deletedSpan_ = TextRange::Unset();
    hasDeleted_ = false;
    return saved;
}

void UndoRecorder::GiveBackSavedText(std::unique_ptr<LineStore> saved, const TextRange& span) {
    savedText_->FreeAll();
    savedText_ = std::move(saved);
    deletedSpan_ = span;
    hasDeleted_ = true;
}
