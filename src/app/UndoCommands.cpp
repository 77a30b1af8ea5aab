// The undo history of the main window: Redo, and the undo levels of More
// Options given to the document. The Redo item is shown above one level
// only (the command table's UndoHistory).
#include "app/MainWin.h"
#include "textview/ui/TxtEdit.h"

void MainWin::CmRedo(int) {
    if (TxtEdit* text = session_->TextView()) {
        text->Editor().Redo();
    }
}

void MainWin::ApplyUndoLevels() {
    if (TextDocument* doc = session_->Document()) {
        doc->SetUndoLimits(settings_.UNDO, UndoHistoryBytes(settings_));
    }
}
