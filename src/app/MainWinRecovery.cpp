// Opening the recovered text of an earlier end as the modified document of
// the file it belongs to.
#include "app/DocumentSession.h"
#include "app/MainWin.h"
#include "platform/ui/WaitCursor.h"
#include "textview/ui/TxtEdit.h"

MainWin::RecoveredOpen MainWin::OpenRecoveredText(const std::string& copy,
                                                  const std::string& originalName) {
    if (CloseQuery(false)) {
        return RecoveredOpen::Cancelled;
    }
    {
        WaitCursor wait;
        if (!session_->Open(OpenRequest{copy, OpenAs::Text, {}, false}).Ok()) {
            return RecoveredOpen::Failed;
        }
    }
    session_->SetCurrentFileName(originalName);
    // Not saved yet: the next Save writes it to its own file.
    TextView()->Document()->SetModified(true);
    ShowDocumentTraits();
    return RecoveredOpen::Opened;
}
