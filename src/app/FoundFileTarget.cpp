// FoundFileTarget: found files opened by the main window.
#include "app/FoundFileTarget.h"

#include "app/MainWin.h"

bool FoundFileTarget::OpenFound(const GrepOpenRequest& request) {
    return window_.OpenFoundFile(request);
}
