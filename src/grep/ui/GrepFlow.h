// GrepFlow: the global search as the main window runs it: the grep dialog,
// the run with its progress dialog, the result messages, and the results
// window with the last MatchList (commands 151 and 152).
#pragma once

#include <QFont>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grep/Drives.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"
#include "grep/MatchList.h"
#include "text/ClipConvert.h"

class GrepOpenTarget;
class GrepProgressDialog;
class GrepWin;
class QWidget;

class GrepFlow {
public:
    // What the flow needs of the main window besides its widget.
    struct Host {
        // The document session that opens found files.
        GrepOpenTarget* openTarget = nullptr;
        // UM_GREPNOTIFY codes of the results window (gone, list too large).
        std::function<void(int code)> notify;
        // UM_HELPREQUEST 1032 with a help context.
        std::function<void(int context)> help;
        // Whether the current view is in DOS mode, and the list fonts.
        std::function<bool()> dosMode;
        std::function<QFont(bool dosMode)> listFont;
        // Told of each results window created (the main window ignores its
        // commands while the focus is in it).
        std::function<void(QWidget* window)> windowShown;
        // The drives of the dialog; the system's when empty.
        std::function<std::vector<Drive>()> drives;
        // The set a file's lines show in (see GrepWin::SetCharsetOf).
        std::function<std::optional<TextCharset>(const std::string& path)> charsetOf;
    };

    GrepFlow(QWidget* mainWindow, GrepOptions& opts, Host host);
    // Cancels a run still going and waits for it.
    ~GrepFlow();
    GrepFlow(const GrepFlow&) = delete;
    GrepFlow& operator=(const GrepFlow&) = delete;

    // Command 151: ignored while a run goes on; otherwise the dialog and,
    // after "&Run", the run and its outcome.
    void Grep();
    // Command 152: creates the results window when none is open and shows
    // the last list in it.
    void ShowSearches();

    bool Running() const { return running_; }
    GrepWin* Window() const;
    GrepProgressDialog* Progress() const;
    const MatchList* LastList() const { return lastList_.get(); }
    GrepOptions& Options() { return opts_; }

private:
    GrepRunResult RunWithProgress();
    GrepWin* EnsureWindow();

    QWidget* mainWindow_;
    GrepOptions& opts_;
    Host host_;
    bool running_ = false;
    GrepRunState* state_ = nullptr;  // of the run going on
    QPointer<GrepWin> window_;
    QPointer<GrepProgressDialog> progress_;
    std::unique_ptr<MatchList> lastList_;
    int32_t lastMatchLength_ = 0;
    std::string lastLeftOut_;  // the last line of the last list: what its run left out
};
