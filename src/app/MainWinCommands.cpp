// The main window's command dispatch: help on a menu item, the grep window
// guard, the command table and the handlers of the commands that act on the
// view of the current mode.
#include <QApplication>
#include <QGuiApplication>

#include "app/MainWin.h"

#include "app/ClipboardWatch.h"
#include "app/LargeTextFlows.h"
#include "app/OemFont.h"
#include "app/StatusLine.h"
#include "editor/ui/HelpWindow.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kConvertUpper = 3;
constexpr int kConvertLower = 4;

bool ShiftHeld() {
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

}  // namespace

// Every command and where it goes.
const MainWin::CommandEntry MainWin::kCommands[] = {
    {kCmdNew, kCmdInsertFile, &MainWin::CmFile},
    {kCmdSave, kCmdSaveAs, &MainWin::CmFile},
    {kCmdPrint, kCmdPrint, &MainWin::CmPrint},
    {kCmdBlockSaveAs, kCmdBlockSaveAs, &MainWin::CmFile},
    {kCmdRecentFirst, kCmdRecentLast, &MainWin::CmRecentFile},
    {kCmdUndo, kCmdSelectAll, &MainWin::CmEdit},
    {kCmdUndoAtCursor, kCmdEditMode, &MainWin::CmHexView},
    {kCmdConvert, kCmdConvert, &MainWin::CmConvert},
    {kCmdCopyHexDump, kCmdCopyHexDump, &MainWin::CmHexView},
    {kCmdSearch, kCmdGoTo, &MainWin::CmSearch},
    {kCmdBeginOfFile, kCmdEndOfFile, &MainWin::CmBeginEnd},
    {kCmdGrep, kCmdShowSearches, &MainWin::CmGrep},
    {kCmdDosMode, kCmdDosMode, &MainWin::CmDosMode},
    {kCmdUtf8View, kCmdUtf8View, &MainWin::CmUtf8View},
    {kCmdShowAllChars, kCmdShowAllChars, &MainWin::CmHexView},
    {kCmdChooseFont, kCmdChooseFont, &MainWin::CmChooseFont},
    {kCmdHexMode, kCmdTextModeNew, &MainWin::CmModeSwitch},
    {kCmdAutoIndent, kCmdAutoIndent, &MainWin::CmAutoIndent},
    {kCmdFileFilters, kCmdFileFilters, &MainWin::CmFileFilters},
    {kCmdMoreOptions, kCmdMoreOptions, &MainWin::CmMoreOptions},
    {kCmdTextColor, kCmdAddressColor, &MainWin::CmColour},
    {kCmdTabFirst, kCmdTabLast, &MainWin::CmTabWidth},
    {kCmdHelpIndex, kCmdHelpOnHelp, &MainWin::CmHelp},
    {kCmdInfo, kCmdInfo, &MainWin::CmInfo},
    {kCmdUpperCase, kCmdLowerCase, &MainWin::CmCaseConvert},
    {kCmdExit, kCmdExit, &MainWin::CmExit},
};

void MainWin::Command(int command) {
    if (helpOnMenu_) {
        helpOnMenu_ = false;
        ShowMenuHelp(command);
        return;
    }
    if (grepWindow_ != nullptr) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && (focus == grepWindow_ || grepWindow_->isAncestorOf(focus))) {
            return;
        }
    }
    if (largeText_ != nullptr && !largeText_->BeforeCommand(command)) {
        return;
    }
    for (const CommandEntry& entry : kCommands) {
        if (command >= entry.first && command <= entry.last) {
            (this->*entry.handler)(command);
            return;
        }
    }
}

void MainWin::ShowMenuHelp(int command) {
    if (command == kCmdRecentLast || (command >= kCmdHelpIndex && command <= kCmdInfo)) {
        return;
    }
    int context = command;
    if (command >= kCmdTabFirst && command <= kCmdTabLast) {
        context = kHelpTabs;
    } else if (command >= kCmdTextColor && command <= kCmdAddressColor) {
        context = kHelpColors;
    }
    WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
            static_cast<uint32_t>(context));
}

void MainWin::CmExit(int) {
    close();
}

void MainWin::CmEdit(int command) {
    DocumentView* view = session_->View();
    if (view == nullptr) {
        return;
    }
    if (command == kCmdUndo || command == kCmdCopy) {
        view->Run(command == kCmdUndo ? ViewCommand::Undo : ViewCommand::Copy, false);
        return;
    }
    // The other edit commands are the text view's.
    TxtEdit* text = session_->TextView();
    if (text == nullptr) {
        return;
    }
    switch (command) {
        case kCmdCut:
            text->CutSelection();
            break;
        case kCmdDelete:
            text->Editor().DeleteSelection();
            break;
        case kCmdPaste:
            text->Editor().DeleteSelection();
            text->PasteFrom(ClipboardMode::Clipboard, false);
            break;
        case kCmdSelectAll:
            text->Editor().SelectAll();
            break;
        default:
            break;
    }
}

void MainWin::CmBeginEnd(int command) {
    if (DocumentView* view = session_->View()) {
        view->Run(command == kCmdBeginOfFile ? ViewCommand::BeginOfFile : ViewCommand::EndOfFile,
                  ShiftHeld());
        return;
    }
    StandardBeep();
}

void MainWin::CmCaseConvert(int command) {
    if (HexMode() || TextView() == nullptr) {
        return;
    }
    TextView()->Editor().ConvertText(command == kCmdUpperCase ? kConvertUpper : kConvertLower,
                                     true);
}

void MainWin::CmDosMode(int) {
    if (HexMode()) {
        hexDosMode_ = !hexDosMode_;
        CheckItem(kCmdDosMode, hexDosMode_);
        if (HexView() != nullptr) {
            HexView()->SetFont(hexDosMode_ ? OemFont() : hexFont_);
            HexView()->SetDosMode(hexDosMode_);
        }
        return;
    }
    textDosMode_ = !textDosMode_;
    CheckItem(kCmdDosMode, textDosMode_);
    if (TextView() != nullptr) {
        TextView()->SetFont(textDosMode_ ? OemFont() : textFont_);
        TextView()->SetDosMode(textDosMode_);
    }
    SyncSearchTexts();
}

void MainWin::CmUtf8View(int) {
    if (HexMode() || TextView() == nullptr) {
        return;
    }
    session_->SetUtf8View(!session_->Traits().utf8);
    ShowDocumentTraits();
}

void MainWin::CmHexView(int command) {
    if (!HexMode() || HexView() == nullptr) {
        return;
    }
    switch (command) {
        case kCmdUndoAtCursor:
            HexView()->UndoAtCursor();
            break;
        case kCmdEditMode:
            // The view reports the new mode (1016), which checks the item.
            HexView()->ToggleEditMode(false);
            break;
        case kCmdCopyHexDump:
            if (HexView()->CopyHexDump()) {
                BeepOnceWhenClipboardTaken();
            } else {
                StandardBeep();
            }
            break;
        case kCmdShowAllChars:
            HexView()->ToggleShowAll();
            CheckItem(kCmdShowAllChars, HexView()->ShowAll());
            break;
        default:
            break;
    }
}

void MainWin::CmAutoIndent(int) {
    if (HexMode() || TextView() == nullptr) {
        return;
    }
    TextView()->Editor().SetAutoIndent(!TextView()->Editor().AutoIndent());
    CheckItem(kCmdAutoIndent, TextView()->Editor().AutoIndent());
    settings_.IND = TextView()->Editor().AutoIndent() ? 1 : 0;
}

void MainWin::CmTabWidth(int command) {
    if (HexMode() || TextView() == nullptr) {
        return;
    }
    CheckItem(kCmdTabBase + tabWidth_, false);
    tabWidth_ = command - kCmdTabBase;
    CheckItem(kCmdTabBase + tabWidth_, true);
    TextView()->SetTabSize(tabWidth_);
    TextView()->Editor().SetCaret(TextView()->Caret().Col(), TextView()->Caret().Line(), false);
}

void MainWin::CmHelp(int command) {
    const char* file = command == kCmdHelpIndex ? kProgramHelpFile : kHelpOnHelpFile;
    WinHelp(this, QString::fromLatin1(file), HELP_INDEX, 0);
}

void MainWin::ToolbarNotify(int controlId, int command, int flags) {
    if (flags & kButtonShowHint) {
        ShowHint(HintStringId(ToolbarHintId(controlId, command, HexMode()), HexMode()), true,
                 false);
    }
    if (flags & kButtonClearHint) {
        ClearHint();
    }
    if (flags & kButtonRun) {
        Command(command);
    }
}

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
            return;
    }
    WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
            static_cast<uint32_t>(topic));
}
