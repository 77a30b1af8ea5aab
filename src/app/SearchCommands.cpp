// The search commands of the main window: Search, Search Next, Replace and
// Go to, run by the search flows on the view of the current mode.
#include "app/CharsetCommands.h"
#include "app/MainWin.h"
#include "platform/ui/Beep.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchFlows.h"

void MainWin::CmSearch(int command) {
    SyncSearchTexts(searchOpts_.get(), TextView());
    ++flowDepth_;
    struct FlowEnd {
        int& depth;
        ~FlowEnd() { --depth; }
    } flowEnd{flowDepth_};
    if (searchFlows_ == nullptr) {
        StandardBeep();
        return;
    }
    DocumentView* view = session_->View();
    if (view == nullptr) {
        return;
    }
    switch (command) {
        case kCmdSearch:
            view->Search(*searchFlows_, SearchCommand::Search);
            break;
        case kCmdSearchNext:
            view->Search(*searchFlows_, SearchCommand::SearchNext);
            break;
        case kCmdReplace:
            view->Search(*searchFlows_, SearchCommand::Replace);
            break;
        case kCmdGoTo:
            view->Search(*searchFlows_, SearchCommand::GoTo);
            break;
        default:
            break;
    }
}
