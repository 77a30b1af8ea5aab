// The global search commands of the main window: Global Search (151) and
// Show Searches (152) through the grep flow, and the grep settings; found
// files open through the window's FoundFiles target.
#include <QFontDatabase>

#include "app/CharsetCommands.h"
#include "app/MainWin.h"
#include "app/OemFont.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepWin.h"
#include "platform/Paths.h"
#include "platform/ui/Beep.h"

// Connects the global search to the main window: the stored settings fill the search options, and
// the flow gets callbacks through which it reaches the window. SetUp calls this after its
// directory changes, so the search starts in the directory then current, or with an empty one if
// that cannot be found. Until the flow exists, CmGrep only beeps. The window's destructor packs
// the option flags back into the settings.
void MainWin::SetUpGrep() {
    grepOptions_ = std::make_unique<GrepOptions>();
    GrepOptions& opts = *grepOptions_;
    opts.UnpackFlags(settings_.grepFlags);
    opts.resultsX = static_cast<int16_t>(settings_.grepRect.X);
    opts.resultsY = static_cast<int16_t>(settings_.grepRect.Y);
    opts.resultsWidth = static_cast<int16_t>(settings_.grepRect.W);
    opts.resultsHeight = static_cast<int16_t>(settings_.grepRect.H);
    // Only the pattern of each filter is kept: the default pair "All Files", "*.*" adds "*.*".
    for (const FileFilter& filter : settings_.filters) {
        opts.specHistory.push_back(filter.second);
    }
    opts.directory = CurrentWorkingDirectory().value_or(std::string());
    opts.scanThreads = ScanThreadsFor(settings_.GREPTHREADS);
    GrepFlow::Host host;
    host.openTarget = &FoundFiles();
    host.notify = [this](int code) { GrepNotify(code); };
    host.help = [this](int context) { HelpRequest(kHelpRequestContext, context); };
    // Looked up at each call, so the answer follows the window's current mode.
    host.dosMode = [this] { return Mode().dosMode; };
    host.listFont = [](bool dos) {
        return dos ? OemFont() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    };
    host.windowShown = [this](QWidget* window) { grepWindow_ = window; };
    host.charsetOf = [this](const std::string& path) {
        return CharsetOfFile(TextView(), CurrentFileName(), path);
    };
    grepFlow_ = std::make_unique<GrepFlow>(this, opts, std::move(host));
}

void MainWin::CmGrep(int command) {
    if (grepFlow_ == nullptr) {
        StandardBeep();
        return;
    }
    if (command == kCmdGrep) {
        grepFlow_->Grep();
    } else {
        grepFlow_->ShowSearches();
    }
}
