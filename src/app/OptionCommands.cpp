// The commands that run the option dialogs: character-set conversion, the
// font, the colours, the file filters, the more options dialog and the
// information dialog.
#include "app/MainWin.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"
#include "hex/ui/HexEdit.h"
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

constexpr int kTextTitleMax = 29;
constexpr int kBackTitleMax = 29;
constexpr int kAddressTitleMax = 39;

}  // namespace

std::function<void(int)> MainWin::HelpForDialogs() {
    return [this](int context) {
        WinHelp(this, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
                static_cast<uint32_t>(context));
    };
}

void MainWin::CmConvert(int) {
    if (HexMode() || TextView() == nullptr) {
        return;
    }
    const std::optional<ConvertChoice> choice =
        ConvertDialog(this, TextView()->HasSelection(), HelpForDialogs());
    if (!choice) {
        return;
    }
    repaint();
    WaitCursor wait;
    TextView()->Editor().ConvertText(choice->windowsToDos ? kConvertAnsiToOem : kConvertOemToAnsi,
                                     choice->selectedOnly);
    update();
}

void MainWin::CmChooseFont(int) {
    LogFontRecord& record = HexMode() ? hexLogFont_ : textLogFont_;
    LogFontRecord chosen = record;
    FontRequest request;
    request.owner = this;
    request.fixedOnly = HexMode();
    request.printerFonts = true;
    request.onHelp = HelpForDialogs();
    if (!FontDialog(request, chosen)) {
        return;
    }
    record = chosen;
    if (HexMode()) {
        hexFont_ = FontFromRecord(record, true);
        if (HexView() != nullptr) {
            HexView()->SetFont(hexFont_);
            HexView()->SetDosMode(false);
        }
    } else {
        textFont_ = FontFromRecord(record);
        if (TextView() != nullptr) {
            TextView()->SetFont(textFont_);
            TextView()->SetDosMode(false);
        }
    }
}

void MainWin::CmColour(int command) {
    QColor* target = &textColor_;
    QString title = ResString(kStrTitleTextColor).left(kTextTitleMax);
    if (command == kCmdBackgroundColor) {
        target = &backColor_;
        title = ResString(kStrTitleBackColor).left(kBackTitleMax);
    } else if (command == kCmdAddressColor) {
        if (!HexMode()) {
            return;
        }
        target = &addressColor_;
        title = ResString(kStrTitleAddressColor).left(kAddressTitleMax);
    }
    const std::optional<QColor> colour = ColourDialog(this, *target, title, HelpForDialogs());
    if (!colour) {
        return;
    }
    switch (command) {
        case kCmdTextColor:
            textColor_ = *colour;
            if (DocumentView* view = session_->View()) {
                view->SetLook(HexMode() ? HexLook() : TextLook());
            }
            break;
        case kCmdBackgroundColor:
            SetBackgroundColor(*colour);
            break;
        case kCmdAddressColor:
            addressColor_ = *colour;
            if (DocumentView* view = session_->View()) {
                view->SetLook(HexMode() ? HexLook() : TextLook());
            }
            break;
        default:
            break;
    }
}

void MainWin::CmFileFilters(int) {
    FiltersDialog(this, settings_.filters, HelpForDialogs());
}

void MainWin::CmMoreOptions(int) {
    ::Settings words = settings_;
    if (!OptionsDialog(this, words, HelpForDialogs())) {
        return;
    }
    // The switches act at exit and at the next start; BAK at the next save.
    // The dialog changes only its seven switches.
    static_cast<::Settings&>(settings_) = words;
    ApplyLargeFileSize();
}

void MainWin::CmInfo(int) {
    InfoDialog(this);
}
