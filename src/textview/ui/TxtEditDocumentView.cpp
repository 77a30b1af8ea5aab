// TxtEdit as the main window sees it: what the text allows, the state it
// reports and shows, and the commands and searches both views have.
#include <algorithm>

#include "platform/ui/Clipboard.h"
#include "platform/ui/ViewNotify.h"
#include "search/ui/SearchFlows.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ui/TxtEditSearchTarget.h"

// Each answer is worked out afresh from the editor, the selection or the clipboard, so nothing is
// cached here that could go stale. Copying and cutting share one condition, an existing selection.
// UndoAtCursor leaves the switch and reaches the final return, so this view reports it as
// unavailable.
bool TxtEdit::Can(ViewCapability capability) const {
    switch (capability) {
        case ViewCapability::Content:
            return !editor_.IsEmpty();
        case ViewCapability::Undo:
            return editor_.CanUndo();
        case ViewCapability::Redo:
            return editor_.CanRedo();
        case ViewCapability::CopySelection:
        case ViewCapability::CutSelection:
            return HasSelection();
        case ViewCapability::Paste:
            return ClipboardHasText();
        case ViewCapability::UndoAtCursor:
            break;
    }
    return false;
}

// Sends all four reports without checking whether anything changed.
void TxtEdit::ReportState() {
    Notify(kNotifyInsertMode, 0);
    Notify(kNotifyModified, 0);
    NotifyCaret();
    NotifySelectionState();
}

ViewState TxtEdit::State() const {
    ViewState state;
    state.firstRow = static_cast<int32_t>(scroller_.YPos());
    // Whole rows only: a partly shown last row does not count.
    state.rows = lineHeight_ > 0 ? ClientRect().height() / lineHeight_ : 0;
    state.font = font_;
    state.dosMode = editor_.DosMode();
    state.utf8 = editor_.Utf8();
    state.codePage = editor_.ViewCodePage();
    // A tab size below 1 is raised to 1, so readers of the state can divide by it.
    state.tabSize = std::max(layout_.TabSize(), 1);
    if (HasSelection())
        state.textSelection = Caret().Selection();
    return state;
}

// Only the two file-end commands use extend; Undo and Copy ignore it.
void TxtEdit::Run(ViewCommand command, bool extend) {
    switch (command) {
        case ViewCommand::Undo:
            editor_.Undo();
            break;
        case ViewCommand::Copy:
            CopySelection();
            break;
        case ViewCommand::BeginOfFile:
            editor_.GoToStart(extend);
            break;
        case ViewCommand::EndOfFile:
            editor_.GoToEnd(extend);
            break;
    }
}

void TxtEdit::Search(SearchFlows& flows, SearchCommand command) {
    // The target is a local wrapped around this view, so it is valid only until Run returns.
    TxtEditSearchTarget target(*this);
    flows.Run(command, target);
}

bool TxtEdit::CanSearchNext(const SearchFlows& flows) {
    return flows.CanSearchNext(TxtEditSearchTarget(*this));
}
