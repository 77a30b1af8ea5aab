// LargeTextFlows: the timer that takes in the index and watches the file, and
// the waits of the commands.
#include "app/LargeTextFlows.h"

#include <QDialog>
#include <QTimer>

#include "app/DocumentSession.h"
#include "editor/ui/ResourceIds.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "search/ui/GoToDialog.h"
#include "search/ui/SearchHistories.h"
#include "text/TextDocument.h"
#include "text/ui/IndexWaitDialog.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kIndexTickMs = 25;    // while the index runs: it waits for its parts to be taken
constexpr int kWatchTickMs = 1000;  // afterwards, looking for changes to the file
constexpr int kPercentFull = 100;

}  // namespace

LargeTextFlows::LargeTextFlows(QWidget* owner, DocumentSession& session, Hooks hooks)
    : QObject(owner), owner_(owner), session_(session), hooks_(std::move(hooks)) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &LargeTextFlows::Tick);
}

TextDocument* LargeTextFlows::Shown() const {
    TextDocument* doc = session_.Document();  // none in hex mode
    return doc != nullptr && doc->IsFileBacked() ? doc : nullptr;
}

QString LargeTextFlows::ProgressText(const TextDocument& doc) {
    if (!doc.Indexing()) {
        return {};
    }
    return QStringLiteral("Reading the lines: %1 %, %2 lines so far")
        .arg(static_cast<int>(doc.IndexedFraction() * kPercentFull))
        .arg(doc.LineCount());
}

void LargeTextFlows::DocumentShown() {
    TextDocument* doc = Shown();
    if (doc != watched_) {
        watched_ = doc;
        toldChange_ = false;
        ShowProgress(doc != nullptr ? ProgressText(*doc) : QString());
    }
    const int interval = doc != nullptr && doc->Indexing() ? kIndexTickMs : kWatchTickMs;
    if (doc == nullptr) {
        timer_->stop();
    } else if (!timer_->isActive() || timer_->interval() != interval) {
        timer_->start(interval);
    }
}

void LargeTextFlows::ShowProgress(const QString& text) {
    if (text != shownProgress_ && hooks_.showProgress) {
        shownProgress_ = text;
        hooks_.showProgress(text);
    }
}

void LargeTextFlows::Tick() {
    TextDocument* doc = Shown();
    if (doc != watched_) {
        DocumentShown();
        return;
    }
    if (doc == nullptr) {
        return;
    }
    if (doc->Indexing()) {
        const bool running = doc->TakeIndexed();
        ShowProgress(ProgressText(*doc));
        if (!running) {
            timer_->start(kWatchTickMs);
            const FileOutcome stopped = doc->IndexOutcome();
            if (!stopped.Ok() && !doc->FileChangedUnder()) {
                // Asked once the timer's turn is over: the question runs a
                // loop of its own.
                QTimer::singleShot(0, this, [this, stopped] {
                    if (hooks_.indexStopped && Shown() != nullptr) {
                        hooks_.indexStopped(stopped);
                    }
                });
            } else if (hooks_.showTraits) {
                hooks_.showTraits();
            }
        }
    }
    if (!toldChange_ && doc->FileChangedUnder()) {
        toldChange_ = true;
        if (TxtEdit* view = session_.TextView()) {
            view->update();  // its lines are gone from the screen
        }
        if (hooks_.offerReload) {
            QTimer::singleShot(0, this, [this] {
                if (hooks_.offerReload && Shown() != nullptr) {
                    hooks_.offerReload();
                }
            });
        }
    }
}

bool LargeTextFlows::BeforeCommand(int command) {
    TextDocument* doc = Shown();
    if (doc == nullptr || !doc->Indexing()) {
        return true;
    }
    switch (command) {
        case kCmdGoTo:
            GoTo(*doc);
            return false;
        case kCmdSearch:
        case kCmdSearchNext:
        case kCmdReplace:
        case kCmdEndOfFile:
        case kCmdSelectAll:
        case kCmdPrint:
        case kCmdSave:
        case kCmdSaveAs:
            return WaitForIndexedLines(owner_, *doc, -1);
        default:
            return true;
    }
}

void LargeTextFlows::GoTo(TextDocument& doc) {
    // The range shows the lines the file will have as far as the index can
    // tell; a line past those found so far is waited for.
    GoToDialog dialog(owner_, GoToKind::LineNumber, doc.ExpectedLineCount(),
                      ProgramSearchHistories());
    if (RunModal(dialog) != QDialog::Accepted || !dialog.Accepted()) {
        return;
    }
    const std::optional<int64_t> number = dialog.Value();
    if (!number || *number > INT32_MAX) {
        StandardBeep();
        return;
    }
    const auto line = static_cast<int32_t>(*number - 1);
    if (!WaitForIndexedLines(owner_, doc, line)) {
        return;
    }
    TxtEdit* view = session_.TextView();
    if (view == nullptr || Shown() != &doc || line >= doc.LineCount()) {
        StandardBeep();
        return;
    }
    view->Editor().SetCaret(0, line, false);
}
