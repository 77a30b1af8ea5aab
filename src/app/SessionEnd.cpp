// Session end and signals: the handler only writes to a pipe
// (platform/SignalPipe.h); the work is done here, in the event loop.
#include "app/SessionEnd.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <optional>

#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "platform/KeptCopy.h"
#include "platform/SignalPipe.h"
#include "platform/ui/Dialogs.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Added to the signal's number for the exit code: SIGTERM, number 15, gives 143.
constexpr int kSignalExitBase = 128;

QString LocalText(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The window is not owned and must outlive this object. The connection is direct because the
// session manager expects its answer before the signal's handler returns.
SessionEnd::SessionEnd(MainWin* window)
    : window_(window), quit_([](int code) { QApplication::exit(code); }) {
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { OnCommitData(manager); }, Qt::DirectConnection);
}

// Defined here, where QSocketNotifier is a complete type; the header only declares it, which is
// not enough for the unique_ptr to delete it.
SessionEnd::~SessionEnd() = default;

bool SessionEnd::WatchSignals() {
    const int fd = InstallEndSignalPipe();
    if (fd < 0) {
        return false;
    }
    // The notifier turns a readable pipe into a call of OnSignal from the event loop. There files
    // may be written and memory allocated, which a signal handler must not do.
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnSignal(); });
    return true;
}

void SessionEnd::OnSignal() {
    const int signo = ReadEndSignal(static_cast<int>(notifier_->socket()));
    if (signo == 0) {
        return;
    }
    // Set before anything else, so that a question still open in OfferWhatWasLeft counts its
    // closing as no answer. The copy is made before quit_ is called, while the window and its
    // document still exist.
    ending_ = true;
    KeepRecoveryCopy();
    quit_(kSignalExitBase + signo);
}

// With interaction allowed the user decides through the close query. release() hands the
// interaction back once the question is over, and cancel() then asks for the logout to be stopped.
// Without interaction a modified text is kept without asking.
void SessionEnd::OnCommitData(QSessionManager& manager) {
    if (manager.allowsInteraction()) {
        const bool mayEnd = window_->CanClose();
        manager.release();
        if (!mayEnd) {
            manager.cancel();
        }
        return;
    }
    KeepRecoveryCopy();
}

bool SessionEnd::KeepRecoveryCopy() {
    // Only text mode has a document of its own in memory.
    const TextDocument* doc = window_->Session().Document();
    if (doc == nullptr || !doc->IsModified()) {
        return false;
    }
    const std::string original = window_->CurrentFileName();
    // The leading :: calls the platform function of the same name, not this method. It is given a
    // function that writes the text to a path: first the normal way, then as bytes if that fails.
    // Either success is enough.
    const std::string copy = ::KeepRecoveryCopy(original, [this, doc](const std::string& path) {
        const LineEnd end = window_->Session().SaveLineEnd(window_->Settings().CRLF != 0);
        return doc->Write(path, nullptr, end).Ok() || doc->WriteAsBytes(path, end).Ok();
    });
    if (copy.empty()) {
        return false;
    }
    // The earlier copy goes only after the new one has been written, so a failed attempt leaves
    // the last good copy and its record in place.
    RemoveRecoveryCopy(keptText_);
    keptText_ = {original, copy, copy + kCopyMarkerSuffix};
    return true;
}

void SessionEnd::OfferWhatWasLeft() {
    const QString caption = LoadResString(kStrProgramTitle);
    // A signal that ends the program while a question is open closes the
    // box: that is no answer, and what was asked about stays for the next
    // start.
    const auto ask = [&](const QString& text, unsigned buttons) -> std::optional<int> {
        // ending_ is tested twice: before, so that no box opens once the end has begun, and after,
        // because a signal can arrive while the box runs its own event loop.
        const int answer = ending_ ? 0 : MessageBoxFor(window_, text, caption, buttons);
        return ending_ ? std::nullopt : std::optional<int>(answer);
    };
    for (const KeptCopyInfo& kept : FindKeptCopies()) {
        const std::optional<int> answer = ask(
            QStringLiteral("File %1\nwas being written when the program ended.\n\nIts old contents "
                           "are kept in\n%2\n\nPut the old contents back ?")
                .arg(LocalText(kept.original), LocalText(kept.copy)),
            kMbYesNoCancel | kMbIconQuestion);
        if (!answer) {
            return;
        }
        // No deletes the old contents and Yes puts them back, with a message if that fails. Cancel
        // matches neither branch: the copy stays and the loop goes on to the next one.
        if (*answer == kIdNo) {
            RemoveKeptCopy(kept);
        } else if (*answer == kIdYes && RestoreKeptCopy(kept) != 0) {
            ShowFileError(window_, kept.original, FileErrorKind::Save);
        }
    }
    for (const RecoveryCopyInfo& recovered : FindRecoveryCopies()) {
        const std::optional<int> answer =
            ask(QStringLiteral(
                    "File %1\nwas not saved when the program ended.\n\nOpen the recovered text ?")
                    .arg(FileNameText(recovered.original)),
                kMbYesNo | kMbIconQuestion);
        if (!answer) {
            return;
        }
        if (*answer != kIdYes) {
            RemoveRecoveryCopy(recovered);
            continue;
        }
        // The copy is removed only once its text is open as a modified document. With several
        // copies, the close query in OpenRecoveredText asks about the text opened before;
        // cancelling there keeps the next copy on disk.
        switch (window_->OpenRecoveredText(recovered.copy, recovered.original)) {
            case MainWin::RecoveredOpen::Opened:
                RemoveRecoveryCopy(recovered);
                break;
            case MainWin::RecoveredOpen::Failed:
                ShowFileError(window_, recovered.copy, FileErrorKind::Open);
                break;
            case MainWin::RecoveredOpen::Cancelled:
                break;
        }
    }
}
