// FoundFileTarget: the main window's side of the global search results: a
// found file is opened through the window's file flows, and its match
// selected.
#pragma once

#include "grep/ui/GrepOpenTarget.h"

class MainWin;

class FoundFileTarget : public GrepOpenTarget {
public:
    explicit FoundFileTarget(MainWin& window) : window_(window) {}
    bool OpenFound(const GrepOpenRequest& request) override;

private:
    MainWin& window_;
};
