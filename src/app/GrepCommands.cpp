// The global search commands of the main window: Global Search (151) and
// Show Searches (152) through the grep flow, the grep settings, and opening
// a found file at its match (UM_GREPNOTIFY 1021).
#include <QFontDatabase>

#include "app/DocumentSession.h"
#include "app/MainWin.h"
#include "app/OemFont.h"
#include "grep/GrepOptions.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepOpenTarget.h"
#include "grep/ui/GrepWin.h"
#include "hex/ui/HexEdit.h"
#include "hex/ui/HexEditSearchTarget.h"
#include "platform/Paths.h"
#include "platform/ui/Beep.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ui/TxtEditSearchTarget.h"

// The main window as the results window's "&Open file" sees it.
class MainWinGrepTarget : public GrepOpenTarget {
public:
    explicit MainWinGrepTarget(MainWin& win) : win_(win) {}
    bool OpenFound(const GrepOpenRequest& request) override { return win_.OpenFoundFile(request); }

private:
    MainWin& win_;
};

void MainWin::SetUpGrep() {
    grepOptions_ = std::make_unique<GrepOptions>();
    GrepOptions& opts = *grepOptions_;
    opts.UnpackFlags(settings_.grepFlags);
    opts.resultsX = static_cast<int16_t>(settings_.grepRect.X);
    opts.resultsY = static_cast<int16_t>(settings_.grepRect.Y);
    opts.resultsWidth = static_cast<int16_t>(settings_.grepRect.W);
    opts.resultsHeight = static_cast<int16_t>(settings_.grepRect.H);
    for (const FileFilter& filter : settings_.filters) {
        opts.specHistory.push_back(filter.second);
    }
    opts.directory = CurrentWorkingDirectory().value_or(std::string());
    grepTarget_ = std::make_unique<MainWinGrepTarget>(*this);
    GrepFlow::Host host;
    host.openTarget = grepTarget_.get();
    host.notify = [this](int code) { GrepNotify(code); };
    host.help = [this](int context) { HelpRequest(kHelpRequestContext, context); };
    host.dosMode = [this] { return HexMode() ? hexDosMode_ : textDosMode_; };
    host.listFont = [](bool dos) {
        return dos ? OemFont() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    };
    host.windowShown = [this](QWidget* window) { SetGrepWindow(window); };
    grepFlow_ = std::make_unique<GrepFlow>(this, opts, std::move(host));
}

void MainWin::StoreGrepSettings() {
    if (grepOptions_ == nullptr) {
        return;
    }
    settings_.grepFlags = static_cast<uint8_t>(grepOptions_->PackFlags());
    if (GrepWin* window = grepFlow_ != nullptr ? grepFlow_->Window() : nullptr) {
        const QRect r = window->geometry();
        settings_.grepRect = {r.x(), r.y(), r.width(), r.height()};
    } else {
        settings_.grepRect = {grepOptions_->resultsX, grepOptions_->resultsY,
                              grepOptions_->resultsWidth, grepOptions_->resultsHeight};
    }
}

bool MainWin::GrepRunning() const {
    return grepFlow_ != nullptr && grepFlow_->Running();
}

bool MainWin::CanShowSearches() const {
    return grepFlow_ != nullptr && grepFlow_->Window() == nullptr &&
           grepFlow_->LastList() != nullptr;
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

bool MainWin::OpenFoundFile(const GrepOpenRequest& request) {
    if (request.fileName != CurrentFileName()) {
        if (CloseQuery(true)) {
            return false;
        }
        session_->SetPendingFileName(request.fileName);
        if (!OpenTextOrHex()) {
            StandardBeep();
            return false;
        }
    }
    if (request.position == GrepOpenRequest::kNoPosition) {
        return true;
    }
    if (request.hexMode) {
        if (!HexMode() || HexView() == nullptr) {
            return true;
        }
        HexEditSearchTarget target(*HexView());
        target.ShowMatch(request.position, std::max<int32_t>(request.matchLength, 1), false, true);
        return true;
    }
    LineStore* lines = Document();
    if (HexMode() || TextView() == nullptr || lines == nullptr ||
        request.position >= lines->Count()) {
        return true;
    }
    // The found line selected, with the caret at its start.
    TxtEditSearchTarget target(*TextView());
    const int32_t line = request.position;
    if (line == lines->Count() - 1) {
        target.SetCaret(static_cast<int32_t>(lines->LengthAt(line)), line, false);
    } else {
        target.SetCaret(0, line + 1, false);
    }
    target.SetCaret(0, line, true);
    return true;
}
