// Changes made to the document's file by another program: the question
// before Save overwrites them, and the reload offered when the window is
// activated.
#include <QApplication>

#include "app/DocumentSession.h"
#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

namespace {

// The question's box runs its own loop, which activates the window again.
bool gAsking = false;

bool AskAboutChange(QWidget* owner, const std::string& path, const char* text, int captionId,
                    unsigned defaultButton = 0) {
    gAsking = true;
    const int answer = MessageBoxFor(
        owner, QString::fromLatin1(text).replace(QStringLiteral("%s"), FileNameText(path)),
        CaptionFor(captionId), kMbYesNo | kMbIconQuestion | defaultButton);
    gAsking = false;
    return answer == kIdYes;
}

}  // namespace

bool MainWin::ConfirmOverwriteChanged() {
    if (!session_->ChangedElsewhere()) {
        return true;
    }
    return AskAboutChange(this, CurrentFileName(),
                          "File %s\nwas changed by another program !\n\nOverwrite it ?",
                          kStrCapSave);
}

void MainWin::OfferReloadIfChanged() {
    if (gAsking || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    const std::optional<FileStamp> change = session_->ChangedElsewhere();
    // Each change is offered once, whatever the answer.
    if (!change || *change == offeredReload_) {
        return;
    }
    offeredReload_ = *change;
    const std::string name = CurrentFileName();
    if (!session_->IsModified()) {
        if (!AskAboutChange(this, name, "File %s\nwas changed by another program !\n\nReload it ?",
                            kStrCapOpen)) {
            // Kept as it is: not asked again until the file changes again.
            session_->RememberFile(name);
            return;
        }
    } else if (!AskAboutChange(this, name,
                               "File %s\nwas changed by another program !\n\nReload it and lose "
                               "your changes ?",
                               kStrCapOpen, kMbDefButton2)) {
        // The edits stay, and Save still asks before it overwrites the change.
        return;
    }
    OpenInCurrentMode(name);
}
