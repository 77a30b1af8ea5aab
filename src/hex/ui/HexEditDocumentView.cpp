// HexEdit as the main window sees it: what the hex document allows, the
// state it reports and shows, and the commands and searches both views have.
#include "hex/ui/HexEdit.h"
#include "hex/ui/HexEditSearchTarget.h"
#include "platform/ui/Beep.h"
#include "search/ui/SearchFlows.h"

// Goes by the mode and the document's state. CopySelection requires edit mode as well as a
// selection, so a match that ShowMatch selects in view mode does not enable it.
bool HexEdit::Can(ViewCapability capability) const {
    switch (capability) {
        case ViewCapability::Content:
            return true;
        case ViewCapability::Undo:
            return IsModified();
        case ViewCapability::UndoAtCursor:
            return IsChangedAtCursor();
        case ViewCapability::CopySelection:
            return editMode_ && HasSelection();
        // Editing here only overwrites bytes in place, so nothing can be cut or pasted; these
        // share the false below.
        case ViewCapability::Redo:
        case ViewCapability::CutSelection:
        case ViewCapability::Paste:
            break;
    }
    return false;
}

void HexEdit::ReportState() {
    // The 0 carries no state: the parent reads IsModified() when this code arrives.
    Notify(kHexNotifyModified, 0);
    Notify(kHexNotifyAddress, CursorOffset());
}

void HexEdit::SetLook(const ViewLook& look) {
    if (look.font != font_) {
        SetFont(look.font);
    }
    SetDosMode(look.dosMode);
    // The three colours are compared together, so a new look costs one full repaint and an
    // unchanged one costs none.
    if (look.textColour != textColour_ || look.addressColour != addressColour_ ||
        look.background != background_) {
        textColour_ = look.textColour;
        addressColour_ = look.addressColour;
        background_ = look.background;
        update();
    }
}

ViewState HexEdit::State() const {
    ViewState state;
    state.firstRow = YPos();
    // Whole rows only: a partly shown last row does not count.
    state.rows = lineHeight_ > 0 ? ClientRect().height() / lineHeight_ : 0;
    state.font = font_;
    state.dosMode = dosMode_;
    state.showAll = showAll_;
    // The range is half-open: bytes 32 to 47 selected give {32, 48}. Without a selection the
    // member stays as ViewState sets it up.
    if (HasSelection()) {
        state.hexSelection = ByteRange{selStart_, selEnd_};
    }
    return state;
}

// extend matters only to the two file-end commands. Undo takes back all pending changes, not just
// the one at the cursor.
void HexEdit::Run(ViewCommand command, bool extend) {
    switch (command) {
        case ViewCommand::Undo:
            UndoAllChanges();
            break;
        case ViewCommand::Copy:
            if (!CopyBytes()) {
                StandardBeep();
            }
            break;
        case ViewCommand::BeginOfFile:
            BeginOfFile(extend);
            break;
        case ViewCommand::EndOfFile:
            EndOfFile(extend);
            break;
    }
}

void HexEdit::Search(SearchFlows& flows, SearchCommand command) {
    HexEditSearchTarget target(*this);
    flows.Run(command, target);
}

bool HexEdit::CanSearchNext(const SearchFlows& flows) {
    return flows.CanSearchNext(HexEditSearchTarget(*this));
}
