// The option and view commands: the text view's options (conversions, the
// UTF-8 view, auto indent, tab widths), the look of the views (DOS mode,
// font, colours) and the dialogs of the Options and Help menus.
#include "app/CharsetCommands.h"
#include "app/MainWin.h"
#include "app/OemFont.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"
#include "platform/ui/WaitCursor.h"
#include "settings/ui/ColourDialog.h"
#include "settings/ui/ConvertDialog.h"
#include "settings/ui/FiltersDialog.h"
#include "settings/ui/FontChoice.h"
#include "settings/ui/InfoDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "text/EditOps.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Limits of the colour dialog's titles, counted in QString characters. CmLook cuts with left(),
// which shortens a longer resource text and leaves a shorter one whole.
constexpr int kTextTitleMax = 29;
constexpr int kBackTitleMax = 29;
constexpr int kAddressTitleMax = 39;

}  // namespace

// The returned function keeps a pointer to this window, so it must not be called after the window
// is gone. Each call opens the program's help at the context number that the dialog passes in.
std::function<void(int)> MainWin::HelpForDialogs() {
    return [this](int context) {
        WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
                static_cast<uint32_t>(context));
    };
}

// These commands act on the text view only; without one, as in hex mode, the method returns before
// any setting or menu item changes. The tab widths are a range of command numbers and are handled
// ahead of the switch.
void MainWin::CmText(int command) {
    TxtEdit* text = session_->TextView();
    if (text == nullptr) {
        return;
    }
    TextEditor& editor = text->Editor();
    if (command >= kCmdTabFirst && command <= kCmdTabLast) {
        // The old item has to be unchecked before tabWidth_ changes, because its command number is
        // worked out from tabWidth_. Going from width 4 to 8 clears kCmdTabBase + 4, stores 8 and
        // then checks kCmdTabBase + 8.
        menus_->Check(kCmdTabBase + tabWidth_, false);
        tabWidth_ = command - kCmdTabBase;
        menus_->Check(kCmdTabBase + tabWidth_, true);
        text->SetTabSize(tabWidth_);
        // The caret goes to the column and line it already has. This comes after SetTabSize, so
        // that whatever SetCaret works out from the tab width uses the new one.
        editor.SetCaret(editor.Caret().Col(), editor.Caret().Line(), false);
        return;
    }
    switch (command) {
        case kCmdConvert: {
            const std::optional<ConvertChoice> choice =
                ConvertDialog(this, text->HasSelection(), HelpForDialogs());
            if (!choice) {
                return;
            }
            // repaint() draws at once, where update() would only queue the drawing. The window is
            // redrawn after the dialog before the conversion keeps the event loop from running.
            repaint();
            WaitCursor wait;
            editor.ConvertText(choice->windowsToDos ? kConvertAnsiToOem : kConvertOemToAnsi,
                               choice->selectedOnly);
            update();
            break;
        }
        case kCmdUpperCase:
        case kCmdLowerCase:
            // The last argument is the one that takes selectedOnly above: true limits the change
            // of case to the selection.
            editor.ConvertText(command == kCmdUpperCase ? kConvertUpper : kConvertLower, true);
            break;
        case kCmdUtf8View:
            session_->SetUtf8View(!session_->Traits().utf8);
            ShowDocumentTraits();
            break;
        case kCmdAutoIndent:
            // The editor holds the state. The menu mark and the IND setting are both read back
            // from it after the switch, so the three agree.
            editor.SetAutoIndent(!editor.AutoIndent());
            menus_->Check(kCmdAutoIndent, editor.AutoIndent());
            settings_.IND = editor.AutoIndent() ? 1 : 0;
            break;
        default:
            break;
    }
}

// Works on the look of the current mode through a reference, so changes take effect in place.
// Cases that end in break go on to the common refresh below; those that return have changed
// nothing or have already refreshed.
void MainWin::CmLook(int command) {
    const bool hex = HexMode();
    ModeLook& mode = Mode();
    switch (command) {
        case kCmdDosMode:
            mode.dosMode = !mode.dosMode;
            menus_->Check(kCmdDosMode, mode.dosMode);
            break;
        case kCmdChooseFont: {
            // The dialog edits a copy, so a cancelled choice leaves the mode's font record as it
            // was.
            LogFontRecord chosen = mode.logFont;
            FontRequest request;
            request.owner = this;
            request.fixedOnly = hex;
            request.printerFonts = true;
            request.onHelp = HelpForDialogs();
            if (!FontDialog(request, chosen)) {
                return;
            }
            mode.logFont = chosen;
            // The font is derived from the record and has to be made anew whenever the record
            // changes.
            mode.font = FontFromRecord(mode.logFont, hex);
            break;
        }
        case kCmdTextColor:
        case kCmdBackgroundColor:
        case kCmdAddressColor: {
            if (command == kCmdAddressColor && !hex) {
                return;
            }
            // The reference serves twice: its colour is what the dialog starts with, and the
            // chosen colour is written through it afterwards.
            QColor& target = command == kCmdTextColor         ? textColor_
                             : command == kCmdBackgroundColor ? backColor_
                                                              : addressColor_;
            const QString title = command == kCmdTextColor
                                      ? ResString(kStrTitleTextColor).left(kTextTitleMax)
                                  : command == kCmdBackgroundColor
                                      ? ResString(kStrTitleBackColor).left(kBackTitleMax)
                                      : ResString(kStrTitleAddressColor).left(kAddressTitleMax);
            const std::optional<QColor> colour =
                ColourDialog(this, target, title, HelpForDialogs());
            if (!colour) {
                return;
            }
            // The background is shared with the other instances. SetBackgroundColor stores it,
            // refreshes the views and broadcasts it when at least two windows are open, so the
            // common refresh is not run a second time.
            if (command == kCmdBackgroundColor) {
                SetBackgroundColor(*colour);
                return;
            }
            target = *colour;
            break;
        }
        default:
            return;
    }
    session_->RefreshLook();
    SyncSearchTexts(searchOpts_.get(), TextView());
}

void MainWin::CmDialog(int command) {
    switch (command) {
        case kCmdFileFilters:
            FiltersDialog(this, settings_.filters, HelpForDialogs());
            break;
        case kCmdMoreOptions: {
            ::Settings words = settings_;
            // The switches act at exit and at the next start; BAK at the
            // next save. The undo levels and the size of large files act at
            // once; the dialog changes nothing else.
            if (OptionsDialog(this, words, HelpForDialogs())) {
                // Only the ::Settings part of settings_ is replaced; what it holds beyond that,
                // such as the filters, is untouched. The leading :: names the type, since MainWin
                // has a method called Settings. The limits are applied after the copy so that they
                // see the new values.
                static_cast<::Settings&>(settings_) = words;
                ApplyDocumentLimits();
            }
            break;
        }
        case kCmdInfo:
            InfoDialog(this);
            break;
        case kCmdHelpIndex:
        case kCmdHelpOnHelp:
            WinHelp(
                this,
                QString::fromLatin1(command == kCmdHelpIndex ? kProgramHelpFile : kHelpOnHelpFile),
                HELP_INDEX, 0);
            break;
        case kCmdExit:
            // close() sends a close event that the window may refuse, so Exit does not have to end
            // the program.
            close();
            break;
        default:
            break;
    }
}
