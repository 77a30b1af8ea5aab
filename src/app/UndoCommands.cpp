// The limits of More Options given to the documents: the undo levels and
// the undo memory of the document shown, and the size above which a text
// file opens backed by its file.
#include "app/MainWin.h"
#include "text/TextDocument.h"

void MainWin::ApplyDocumentLimits() {
    if (TextDocument* doc = session_->Document()) {
        doc->SetUndoLimits(settings_.UNDO, UndoHistoryBytes(settings_));
    }
    constexpr int kMiBShift = 20;
    TextDocument::SetBackedAbove(int64_t{settings_.LARGEMB} << kMiBShift);
}
