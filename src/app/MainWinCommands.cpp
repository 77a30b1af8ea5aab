// The main window's command dispatch: help on a menu item, the grep window
// guard, the command table and the handlers of the commands that act on the
// view of the current mode.
#include <QApplication>
#include <QGuiApplication>

#include "app/MainWin.h"
#include "app/OemFont.h"
#include "app/StatusLine.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "platform/ui/HelpWindow.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kConvertUpper = 3;
constexpr int kConvertLower = 4;

bool ShiftHeld() {
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

}  // namespace

// Every command and where it goes. Printing, searching, the global search
// and the dialogs of the options are not part of the program yet; their
// commands beep (CmLater).
const MainWin::CommandEntry MainWin::kCommands[] = {
    {kCmdNew, kCmdInsertFile, &MainWin::CmFile},
    {kCmdSave, kCmdSaveAs, &MainWin::CmFile},
    {kCmdPrint, kCmdPrint, &MainWin::CmLater},
    {kCmdBlockSaveAs, kCmdBlockSaveAs, &MainWin::CmFile},
    {kCmdRecentFirst, kCmdRecentLast, &MainWin::CmRecentFile},
    {kCmdUndo, kCmdSelectAll, &MainWin::CmEdit},
    {kCmdUndoAtCursor, kCmdEditMode, &MainWin::CmHexView},
    {kCmdConvert, kCmdConvert, &MainWin::CmConvert},
    {kCmdCopyHexDump, kCmdCopyHexDump, &MainWin::CmHexView},
    {kCmdSearch, kCmdGoTo, &MainWin::CmSearch},
    {kCmdBeginOfFile, kCmdEndOfFile, &MainWin::CmBeginEnd},
    {kCmdGrep, kCmdShowSearches, &MainWin::CmLater},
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

void MainWin::CmLater(int) {
    StandardBeep();
}

void MainWin::CmExit(int) {
    close();
}

void MainWin::CmEdit(int command) {
    if (hexMode_) {
        if (hexView_ == nullptr) {
            return;
        }
        if (command == kCmdUndo) {
            hexView_->UndoAllChanges();
        } else if (command == kCmdCopy && !hexView_->CopyBytes()) {
            StandardBeep();
        }
        return;
    }
    if (textView_ == nullptr) {
        return;
    }
    switch (command) {
        case kCmdUndo:
            textView_->Undo();
            break;
        case kCmdCut:
            textView_->CutSelection();
            break;
        case kCmdCopy:
            textView_->CopySelection();
            break;
        case kCmdDelete:
            textView_->DeleteSelection();
            break;
        case kCmdPaste:
            if (textView_->HasSelection()) {
                textView_->DeleteSelection();
            }
            textView_->InsertStore(nullptr, false);
            break;
        case kCmdSelectAll: {
            const int32_t last = std::max(textView_->LineCount() - 1, 0);
            textView_->SetCaret(0, 0, false);
            textView_->SetCaret(textView_->LineLength(last), last, true);
            break;
        }
        default:
            break;
    }
}

void MainWin::CmBeginEnd(int command) {
    if (hexMode_ && hexView_ != nullptr) {
        if (command == kCmdBeginOfFile) {
            hexView_->BeginOfFile(ShiftHeld());
        } else {
            hexView_->EndOfFile(ShiftHeld());
        }
        return;
    }
    if (textView_ == nullptr) {
        StandardBeep();
        return;
    }
    if (command == kCmdBeginOfFile) {
        textView_->GoToStart(ShiftHeld());
    } else {
        textView_->GoToEnd(ShiftHeld());
    }
}

void MainWin::CmCaseConvert(int command) {
    if (hexMode_ || textView_ == nullptr) {
        return;
    }
    textView_->ConvertText(command == kCmdUpperCase ? kConvertUpper : kConvertLower, true);
}

void MainWin::CmDosMode(int) {
    if (hexMode_) {
        hexDosMode_ = !hexDosMode_;
        CheckItem(kCmdDosMode, hexDosMode_);
        if (hexView_ != nullptr) {
            hexView_->SetFont(hexDosMode_ ? OemFont() : hexFont_);
            hexView_->SetDosMode(hexDosMode_);
        }
        return;
    }
    textDosMode_ = !textDosMode_;
    CheckItem(kCmdDosMode, textDosMode_);
    if (textView_ != nullptr) {
        textView_->SetFont(textDosMode_ ? OemFont() : textFont_);
        textView_->SetDosMode(textDosMode_);
    }
}

void MainWin::CmUtf8View(int) {
    if (hexMode_ || textView_ == nullptr) {
        return;
    }
    documentTraits_.utf8 = !documentTraits_.utf8;
    ShowDocumentTraits();
}

void MainWin::CmHexView(int command) {
    if (!hexMode_ || hexView_ == nullptr) {
        return;
    }
    switch (command) {
        case kCmdUndoAtCursor:
            hexView_->UndoAtCursor();
            break;
        case kCmdEditMode:
            // The view reports the new mode (1016), which checks the item.
            hexView_->ToggleEditMode(false);
            break;
        case kCmdCopyHexDump:
            if (!hexView_->CopyHexDump()) {
                StandardBeep();
            }
            break;
        case kCmdShowAllChars:
            hexView_->ToggleShowAll();
            CheckItem(kCmdShowAllChars, hexView_->ShowAll());
            break;
        default:
            break;
    }
}

void MainWin::CmAutoIndent(int) {
    if (hexMode_ || textView_ == nullptr) {
        return;
    }
    textView_->SetAutoIndent(!textView_->AutoIndent());
    CheckItem(kCmdAutoIndent, textView_->AutoIndent());
    settings_.IND = textView_->AutoIndent() ? 1 : 0;
}

void MainWin::CmTabWidth(int command) {
    if (hexMode_ || textView_ == nullptr) {
        return;
    }
    CheckItem(kCmdTabBase + tabWidth_, false);
    tabWidth_ = command - kCmdTabBase;
    CheckItem(kCmdTabBase + tabWidth_, true);
    textView_->SetTabSize(tabWidth_);
    textView_->SetCaret(textView_->CaretCol(), textView_->CaretLine(), false);
}

void MainWin::CmHelp(int command) {
    const char* file = command == kCmdHelpIndex ? kProgramHelpFile : kHelpOnHelpFile;
    WinHelp(this, QString::fromLatin1(file), HELP_INDEX, 0);
}

void MainWin::ToolbarNotify(int controlId, int command, int flags) {
    if (flags & kButtonShowHint) {
        ShowHint(HintStringId(ToolbarHintId(controlId, command, hexMode_), hexMode_), true, false);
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
