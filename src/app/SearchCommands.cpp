// The search commands of the main window: Search, Search Next, Replace and
// Go to, run by the search flows on the view of the current mode.
#include "app/MainWin.h"
#include "hex/ui/HexEdit.h"
#include "hex/ui/HexEditSearchTarget.h"
#include "platform/ui/Beep.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ui/TxtEditSearchTarget.h"

// Runs a search command on the view of the current mode by wrapping that view in a search target
// and handing it to searchFlows_. While a flow runs, flowDepth_ is raised, which makes handed-over
// files and print requests wait and try again later. CanSearchNext makes the same choice of view
// but only asks whether a next search is possible.
void MainWin::CmSearch(int command) {
    SyncSearchTexts();
    ++flowDepth_;
    // The destructor lowers the depth on every way out, early returns included. A missed decrement
    // would keep OpenHandedOverFile and PrintFile rescheduling themselves for the rest of the run.
    struct FlowEnd {
        int& depth;
        ~FlowEnd() { --depth; }
    } flowEnd{flowDepth_};
    if (searchFlows_ == nullptr) {
        StandardBeep();
        return;
    }
    if (HexMode()) {
        if (HexView() == nullptr) {
            return;
        }
        // The target lives on the stack, so it ends with this call and the flow has to be done
        // with it by then.
        HexEditSearchTarget target(*HexView());
        switch (command) {
            case kCmdSearch:
                searchFlows_->Search(target);
                break;
            case kCmdSearchNext:
                searchFlows_->SearchNext(target);
                break;
            case kCmdGoTo:
                searchFlows_->GoTo(target);
                break;
            default:
                break;  // Replace is a text-mode command
        }
        return;
    }
    if (TextView() == nullptr) {
        return;
    }
    TxtEditSearchTarget target(*TextView());
    switch (command) {
        case kCmdSearch:
            searchFlows_->Search(target);
            break;
        case kCmdSearchNext:
            searchFlows_->SearchNext(target);
            break;
        case kCmdReplace:
            searchFlows_->Replace(target);
            break;
        case kCmdGoTo:
            searchFlows_->GoTo(target);
            break;
        default:
            break;
    }
}

bool MainWin::CanSearchNext() const {
    if (searchFlows_ == nullptr) {
        return false;
    }
    if (HexMode()) {
        // The null test must come first, since the view is dereferenced to build the temporary
        // target.
        return HexView() != nullptr && searchFlows_->CanSearchNext(HexEditSearchTarget(*HexView()));
    }
    return TextView() != nullptr && searchFlows_->CanSearchNext(TxtEditSearchTarget(*TextView()));
}
