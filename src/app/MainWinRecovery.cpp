// Opening the recovered text of an earlier end as the modified document of
// the file it belongs to.
#include "app/MainWin.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

bool MainWin::OpenRecoveredText(const std::string& copy, const std::string& originalName) {
    if (CloseQuery(false) || (hexMode_ && !SwitchToTextMode())) {
        return false;
    }
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    {
        WaitCursor wait;
        if (!LoadText(copy.c_str(), store, longest, &documentTraits_)) {
            return false;
        }
    }
    textView_->SetLines(nullptr, 0);
    document_ = std::move(store);
    longestLine_ = longest;
    currentFileName_ = originalName;
    GiveDocumentToView();
    // Not saved yet: the next Save writes it to its own file.
    textView_->SetModified(true);
    ShowTitle();
    return true;
}
