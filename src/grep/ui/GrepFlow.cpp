// GrepFlow: the dialog, the run on a thread of its own, the outcome.
#include "grep/ui/GrepFlow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

#include "editor/ui/ResourceIds.h"
#include "editor/ui/Resources.h"
#include "grep/ui/GrepDialog.h"
#include "grep/ui/GrepIds.h"
#include "grep/ui/GrepProgressDialog.h"
#include "grep/ui/GrepWin.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"

namespace {

// How often the progress dialog shows the counters of the run.
constexpr int kProgressIntervalMs = 50;
constexpr int kStrCancelled = kStrSearchCancelled;

}  // namespace

// opts is kept by reference and handed to the worker thread, so it must outlive this object.
GrepFlow::GrepFlow(QWidget* mainWindow, GrepOptions& opts, Host host)
    : mainWindow_(mainWindow), opts_(opts), host_(std::move(host)) {}

GrepFlow::~GrepFlow() {
    if (state_ != nullptr) {
        state_->cancel = true;
    }
    // The main window is going: the results window goes with it and tells
    // nobody.
    if (window_) {
        // window_ is a QPointer, so a results window already deleted elsewhere reads as null and
        // is skipped.
        window_->Detach();
        delete window_.data();
    }
}

GrepWin* GrepFlow::Window() const {
    return window_.data();
}

GrepProgressDialog* GrepFlow::Progress() const {
    return progress_.data();
}

void GrepFlow::Grep() {
    if (running_) {
        return;
    }
    {
        GrepDialog dialog(mainWindow_, opts_, host_.drives ? host_.drives() : SystemDrives(),
                          [this](int context) {
                              if (host_.help) {
                                  host_.help(context);
                              }
                          });
        RunModal(dialog);
        if (!dialog.Ran()) {
            return;
        }
    }
    if (mainWindow_ != nullptr) {
        mainWindow_->repaint();
    }
    if (window_) {
        window_->repaint();
    }
    GrepRunResult result = RunWithProgress();
    const QString caption = GrepCaption();
    // A run that left files out says so in its message, and the list's last
    // line says it again; a run with nothing else to say shows that alone.
    const std::string leftOut = LeftOutText(result.leftOut);
    const auto message = [&](const QString& text) {
        QString shown = text;
        if (!leftOut.empty()) {
            shown += (text.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n")) +
                     QString::fromStdString(leftOut);
        }
        if (!shown.isEmpty()) {
            MessageBoxFor(mainWindow_, shown, caption, kMbOk | kMbIconExclamation);
        }
    };
    switch (result.code) {
        case kGrepCancelled:
        case kGrepDone: {
            message(result.code == kGrepCancelled ? ResString(kStrCancelled) : QString());
            lastList_ = std::make_unique<MatchList>(std::move(result.list));
            lastMatchLength_ = result.matchLength;
            lastLeftOut_ = leftOut;
            GrepWin* window = EnsureWindow();
            window->Fill(lastList_.get(), lastMatchLength_, lastLeftOut_);
            window->show();
            window->raise();
            window->activateWindow();
            window->setFocus();
            break;
        }
        case kGrepNoMatch:
            message(ResString(kStrNotFound));
            break;
        default:
            message(ResString(kStrNoFilesFound));
            break;
    }
}

GrepRunResult GrepFlow::RunWithProgress() {
    GrepRunState state;
    GrepRunResult result;
    running_ = true;
    state_ = &state;
    progress_ = new GrepProgressDialog(mainWindow_, !opts_.searchText.empty(),
                                       [&state] { state.cancel = true; });
    // The dialog may be closed and deleted while the scan runs, so each later use tests progress_
    // first.
    progress_->setAttribute(Qt::WA_DeleteOnClose);
    progress_->show();
    progress_->repaint();

    // The run goes on beside the message loop, so the windows stay usable
    // and Cancel takes effect within a few milliseconds; the list is the
    // same as a scan of one file after another on this thread would give.
    QEventLoop loop;
    std::atomic<bool> finished{false};
    // result belongs to the worker until join; this thread reads it only afterwards.
    std::thread worker([this, &state, &result, &loop, &finished] {
        result = RunGrep(opts_, state, {});
        finished = true;
        // finished is set first, so the check after the loop sees it. The call is queued because
        // the loop lives on the other thread; if the scan ends before exec starts, the queued quit
        // still ends it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this, &state] {
        if (progress_) {
            progress_->Show(state);
        }
    });
    timer.start(kProgressIntervalMs);
    loop.exec();
    // A loop ended from outside (the program quitting) stops the scan too.
    if (!finished) {
        state.cancel = true;
    }
    // The worker holds references to locals of this function, so it must end before they do.
    worker.join();
    timer.stop();
    if (progress_) {
        // The counters may have moved since the last tick, so they are shown once more.
        progress_->Show(state);
        progress_->close();
    }
    // state is about to go out of scope, and the destructor would otherwise write through a dead
    // pointer.
    state_ = nullptr;
    running_ = false;
    StandardBeep();
    return result;
}

GrepWin* GrepFlow::EnsureWindow() {
    if (!window_) {
        const bool dos = host_.dosMode && host_.dosMode();
        const QFont font = host_.listFont ? host_.listFont(dos) : QApplication::font();
        const int ownerLeft = mainWindow_ != nullptr ? mainWindow_->frameGeometry().left() : 0;
        window_ = new GrepWin(mainWindow_, ownerLeft, opts_, font, dos, host_.openTarget,
                              host_.notify, host_.help);
        window_->SetCharsetOf(host_.charsetOf);
    }
    return window_.data();
}

void GrepFlow::ShowSearches() {
    if (window_) {
        return;
    }
    GrepWin* window = EnsureWindow();
    if (lastList_) {
        window->Fill(lastList_.get(), lastMatchLength_, lastLeftOut_);
    }
    window->show();
}
