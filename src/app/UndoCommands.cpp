// The undo history of the main window: Redo, the Redo item of the Edit
// menu, and the undo levels of More Options given to the document.
#include <QAction>
#include <QMenu>

#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "textview/ui/TxtEdit.h"

void MainWin::CmRedo(int) {
    if (!HexMode() && TextView() != nullptr) {
        TextView()->Editor().Redo();
    }
}

void MainWin::ApplyUndoLevels() {
    if (TextDocument* doc = Document()) {
        doc->SetUndoLimits(settings_.UNDO, UndoHistoryBytes(settings_));
    }
}

void MainWin::InitRedoItem(QMenu& popup) {
    // One level is the Undo a second Undo takes back, without a Redo item.
    QAction* redo = FindCommandAction(popup, kCmdRedo);
    if (redo == nullptr) {
        return;
    }
    const bool history = !HexMode() && Document() != nullptr && Document()->UndoLevels() > 1;
    redo->setVisible(history);
    redo->setEnabled(history && TextView() != nullptr && TextView()->Editor().CanRedo());
}
