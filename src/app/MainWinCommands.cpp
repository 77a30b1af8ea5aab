// The main window's command table and dispatch: the grep window guard, the
// enabling of menus, accelerators and toolbar from the capability each
// command needs, and the handlers of the edit commands.
#include <QApplication>
#include <QGuiApplication>

#include "app/MainWin.h"

#include "app/BMButtonN.h"
#include "app/ClipboardWatch.h"
#include "app/LargeTextFlows.h"
#include "app/StatusLine.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"
#include "grep/ui/GrepFlow.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "search/ui/SearchFlows.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Reads the modifier state Qt has recorded from the input events handled so far. A command id
// carries no key state, so this must be asked while the command is being handled.
bool ShiftHeld() {
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

// Function-local, so the hook is built on first use and needs no start-up order. The reference
// lets SetAcceleratorHookForTesting assign to the same object AcceleratorCommand calls; an empty
// function switches the hook off.
std::function<void(int)>& AcceleratorHook() {
    static std::function<void(int)> hook;
    return hook;
}

}  // namespace

// Every command, its handler and what it needs. Commands of one mode only
// are harmless in the other: their handler asks for its view.
const MainWin::CommandEntry MainWin::kCommands[] = {
    {kCmdNew, kCmdInsertFile, &MainWin::CmFile, Capability::Always, {}},
    {kCmdSave, kCmdSave, &MainWin::CmFile, Capability::Always, {}},
    {kCmdSaveAs, kCmdSaveAs, &MainWin::CmFile, Capability::Content, {}},
    {kCmdPrint, kCmdPrint, &MainWin::CmPrint, Capability::Content, {}},
    {kCmdBlockSaveAs, kCmdBlockSaveAs, &MainWin::CmFile, Capability::Selection, {}},
    {kCmdRecentFirst, kCmdRecentLast, &MainWin::CmFile, Capability::Always, {}},
    {kCmdUndo, kCmdUndo, &MainWin::CmEdit, Capability::Undo, {}},
    {kCmdRedo, kCmdRedo, &MainWin::CmEdit, Capability::Redo, {}, Capability::UndoHistory},
    {kCmdCut, kCmdCut, &MainWin::CmEdit, Capability::Cut, {}},
    {kCmdCopy, kCmdCopy, &MainWin::CmEdit, Capability::Copy, Capability::Selection},
    {kCmdDelete, kCmdDelete, &MainWin::CmEdit, Capability::Cut, {}},
    {kCmdPaste, kCmdPaste, &MainWin::CmEdit, Capability::Paste, {}},
    {kCmdSelectAll, kCmdSelectAll, &MainWin::CmEdit, Capability::Content, {}},
    {kCmdUndoAtCursor, kCmdUndoAtCursor, &MainWin::CmEdit, Capability::UndoAtCursor, {}},
    {kCmdEditMode, kCmdEditMode, &MainWin::CmEdit, Capability::Always, {}},
    {kCmdConvert, kCmdConvert, &MainWin::CmText, Capability::Content, {}},
    {kCmdCopyHexDump, kCmdCopyHexDump, &MainWin::CmEdit, Capability::Copy, {}},
    {kCmdSearch, kCmdSearch, &MainWin::CmSearch, Capability::Content, {}},
    {kCmdSearchNext, kCmdSearchNext, &MainWin::CmSearch, Capability::SearchAgain,
     Capability::Content},
    {kCmdReplace, kCmdGoTo, &MainWin::CmSearch, Capability::Content, {}},
    {kCmdBeginOfFile, kCmdEndOfFile, &MainWin::CmEdit, Capability::Content, {}},
    {kCmdGrep, kCmdGrep, &MainWin::CmGrep, Capability::Always, {}},
    {kCmdShowSearches, kCmdShowSearches, &MainWin::CmGrep, Capability::ShowSearches, {}},
    {kCmdDosMode, kCmdDosMode, &MainWin::CmLook, Capability::Always, {}},
    {kCmdUtf8View, kCmdUtf8View, &MainWin::CmText, Capability::CharsetChoice, {}},
    {kCmdCharsetUtf8, kCmdCharsetLast, &MainWin::CmCharset, Capability::CharsetChoice, {}},
    {kCmdShowAllChars, kCmdShowAllChars, &MainWin::CmEdit, Capability::Always, {}},
    {kCmdChooseFont, kCmdChooseFont, &MainWin::CmLook, Capability::FontChoice, {}},
    {kCmdHexMode, kCmdHexMode, &MainWin::CmFile, Capability::HexModeSwitch, {}},
    {kCmdTextMode, kCmdTextModeNew, &MainWin::CmFile, Capability::Always, {}},
    {kCmdAutoIndent, kCmdAutoIndent, &MainWin::CmText, Capability::Always, {}},
    {kCmdFileFilters, kCmdMoreOptions, &MainWin::CmDialog, Capability::Always, {}},
    {kCmdTextColor, kCmdAddressColor, &MainWin::CmLook, Capability::Always, {}},
    {kCmdTabFirst, kCmdTabLast, &MainWin::CmText, Capability::Always, {}},
    {kCmdHelpIndex, kCmdInfo, &MainWin::CmDialog, Capability::Always, {}},
    {kCmdUpperCase, kCmdLowerCase, &MainWin::CmText, Capability::Always, {}},
    {kCmdExit, kCmdExit, &MainWin::CmDialog, Capability::Always, {}},
};

// A linear scan in which the first row whose range holds the command wins, both ends included, so
// ranges that overlap would be settled by row order. The result points into the static table and
// stays valid for the whole run; null means no row holds the command.
const MainWin::CommandEntry* MainWin::EntryOf(int command) {
    for (const CommandEntry& entry : kCommands) {
        if (command >= entry.first && command <= entry.last) {
            return &entry;
        }
    }
    return nullptr;
}

// Answers from the present state on every call and keeps nothing. Two capabilities depend on flows
// the window owns and are worked out here; the session answers for the rest.
bool MainWin::Enabled(Capability need) const {
    switch (need) {
        case Capability::SearchAgain: {
            DocumentView* view = session_->View();
            // The order matters: the null tests of searchFlows_ and view must come before
            // CanSearchNext, which needs both.
            return session_->Can(Capability::Content) && searchFlows_ != nullptr &&
                   view != nullptr && view->CanSearchNext(*searchFlows_);
        }
        // True only while a flow exists, no results window is open and an earlier list is left to
        // show again.
        case Capability::ShowSearches:
            return grepFlow_ != nullptr && grepFlow_->Window() == nullptr &&
                   grepFlow_->LastList() != nullptr;
        default:
            return session_->Can(need);
    }
}

// Uses need and not buttonNeed, so menus and toolbar can differ: for Search Next this asks for
// SearchAgain, while the button asks only for Content.
bool MainWin::CommandEnabled(int command) const {
    const CommandEntry* entry = EntryOf(command);
    return entry == nullptr || Enabled(entry->need);
}

// The one way to the handlers. Capabilities are not tested here; AcceleratorCommand does that
// before it calls. A command without a table row is dropped silently.
void MainWin::Command(int command) {
    // The pointer is not owned but is dereferenced below, so it has to be reset through
    // SetGrepWindow before that window is destroyed. When no widget of this application has the
    // focus, the command goes on.
    if (grepWindow_ != nullptr) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && (focus == grepWindow_ || grepWindow_->isAncestorOf(focus))) {
            return;
        }
    }
    // Over a document backed by its file some commands first wait for its
    // lines, and go to runs a flow of its own.
    if (largeText_ != nullptr && !largeText_->BeforeCommand(command)) {
        return;
    }
    if (const CommandEntry* entry = EntryOf(command)) {
        (this->*entry->handler)(command);
    }
}

void MainWin::AcceleratorCommand(int command) {
    // Both conditions are needed to refuse. For example, Undo At Cursor in text mode passes if the
    // current menu lacks it, then ends in the default case of the text switch in CmEdit.
    if (FindCommandAction(*menus_->Current(), command) != nullptr && !CommandEnabled(command)) {
        return;
    }
    // Called after the enabling test but before Command, so the hook also sees a command that
    // Command then drops because the focus is in the grep window.
    if (AcceleratorHook()) {
        AcceleratorHook()(command);
    }
    Command(command);
}

void MainWin::SetAcceleratorHookForTesting(std::function<void(int)> hook) {
    AcceleratorHook() = std::move(hook);
}

// Each button is dereferenced without a test, so the toolbar must have been built before this
// runs.
void MainWin::RefreshButtons(bool clipboard) {
    for (BMButtonN* button : buttons_) {
        const CommandEntry* entry = EntryOf(button->Command());
        if (entry == nullptr) {
            continue;
        }
        // Copy has a buttonNeed, so its button follows Selection; Cut has none and falls back to
        // its need, Cut.
        const Capability need = entry->buttonNeed.value_or(entry->need);
        // Without the clipboard flag the Paste button keeps the state it had, while the others are
        // still brought up to date.
        if (need != Capability::Paste || clipboard) {
            button->SetEnabledState(Enabled(need));
        }
    }
}

// The flags are separate bits and one call may carry several. They are handled in a fixed order: a
// hint both shown and cleared ends up cleared, and the command runs last, after the hint has
// changed.
void MainWin::ToolbarNotify(int controlId, int command, int flags) {
    if (flags & kButtonShowHint) {
        ShowHint(HintStringId(ToolbarHintId(controlId, command, HexMode()), HexMode()), true,
                 false);
    }
    if (flags & kButtonClearHint) {
        // The id 0 is not looked up: with show false, ShowHint stores an empty text.
        ShowHint(0, false, false);
    }
    if (flags & kButtonRun) {
        Command(command);
    }
}

// Commands both views share go through DocumentView::Run and return at once; the others fall
// through to the switch of the view that exists. A command the current view has no case for does
// nothing.
void MainWin::CmEdit(int command) {
    DocumentView* view = session_->View();
    if (view == nullptr) {
        // Without a view only the two jump commands answer, with a beep; the others end silently.
        if (command == kCmdBeginOfFile || command == kCmdEndOfFile) {
            StandardBeep();
        }
        return;
    }
    switch (command) {
        case kCmdUndo:
            view->Run(ViewCommand::Undo, false);
            return;
        case kCmdCopy:
            view->Run(ViewCommand::Copy, false);
            return;
        case kCmdBeginOfFile:
            view->Run(ViewCommand::BeginOfFile, ShiftHeld());
            return;
        case kCmdEndOfFile:
            view->Run(ViewCommand::EndOfFile, ShiftHeld());
            return;
        default:
            break;
    }
    // The rest are the commands of one view.
    if (TxtEdit* text = session_->TextView()) {
        switch (command) {
            case kCmdCut:
                text->CutSelection();
                break;
            case kCmdDelete:
                text->Editor().DeleteSelection();
                break;
            case kCmdPaste:
                // The selection goes before the paste, so that the pasted text replaces it instead
                // of joining it.
                text->Editor().DeleteSelection();
                text->PasteFrom(ClipboardMode::Clipboard, false);
                break;
            case kCmdSelectAll:
                text->Editor().SelectAll();
                break;
            // Redo has a case for the text view only, whereas Undo reaches either view through Run
            // above.
            case kCmdRedo:
                text->Editor().Redo();
                break;
            default:
                break;
        }
    } else if (HexEdit* hex = session_->HexView()) {
        switch (command) {
            case kCmdUndoAtCursor:
                hex->UndoAtCursor();
                break;
            case kCmdEditMode:
                // The view reports the new mode (1016), which checks the item.
                hex->ToggleEditMode(false);
                break;
            case kCmdCopyHexDump:
                // A copy that fails beeps at once; after one that succeeds the beep is left to the
                // clipboard watch.
                if (hex->CopyHexDump()) {
                    BeepOnceWhenClipboardTaken();
                } else {
                    StandardBeep();
                }
                break;
            case kCmdShowAllChars:
                hex->ToggleShowAll();
                // The check is read back from the view after the toggle instead of being flipped
                // by itself, so item and view cannot drift apart.
                menus_->Check(kCmdShowAllChars, hex->ShowAll());
                break;
            default:
                break;
        }
    }
}

// Only kHelpRequestContext uses the caller's context. The other known codes replace it with a
// fixed topic, mostly the id of the matching command, so those ids double as help context numbers.
void MainWin::HelpRequest(int code, int context) {
    int topic = context;
    switch (code) {
        case kHelpRequestContext:
            break;
        case kHelpRequestConvert:
            topic = kCmdConvert;
            break;
        case kHelpRequestPageSetup:
            topic = kHelpPageSetup;
            break;
        case kHelpRequestPrint:
            topic = kCmdPrint;
            break;
        case kHelpRequestSearch:
            topic = kCmdSearch;
            break;
        case kHelpRequestReplace:
            topic = kCmdReplace;
            break;
        case kHelpRequestFilters:
            topic = kCmdFileFilters;
            break;
        case kHelpRequestOptions:
            topic = kCmdMoreOptions;
            break;
        default:
            // An unknown code leaves before WinHelp, so no help is opened for it.
            return;
    }
    // The cast wraps negative values: a context of -1 would be asked for as 4294967295.
    WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
            static_cast<uint32_t>(topic));
}
