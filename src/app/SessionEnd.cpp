// Session end and signals: the handler only writes to a pipe
// (platform/SignalPipe.h); the work is done here, in the event loop.
#include "app/SessionEnd.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <sys/stat.h>

#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "platform/KeptCopy.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/SignalPipe.h"
#include "platform/ui/Dialogs.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kSignalExitBase = 128;

QString LocalText(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::string RecoveryFilePath() {
    std::string dir = SettingsDirectory();
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir + kRecoveryFileName;
}

SessionEnd::SessionEnd(MainWin* window)
    : window_(window), quit_([](int code) { QApplication::exit(code); }) {
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { OnCommitData(manager); }, Qt::DirectConnection);
}

SessionEnd::~SessionEnd() = default;

bool SessionEnd::WatchSignals() {
    const int fd = InstallEndSignalPipe();
    if (fd < 0) {
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnSignal(); });
    return true;
}

void SessionEnd::OnSignal() {
    const int signo = ReadEndSignal(static_cast<int>(notifier_->socket()));
    if (signo == 0) {
        return;
    }
    KeepRecoveryCopy();
    quit_(kSignalExitBase + signo);
}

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
    if (!doc->Write(RecoveryFilePath(), nullptr, window_->SaveLineEnd()).Ok()) {
        return false;
    }
    ProfileFile settings;
    if (settings.Load(SettingsFilePath()) == ProfileFile::LoadStatus::Failed) {
        return false;
    }
    settings.SetPath(SettingsFilePath());
    return settings.SetString(kRecoverySection, kRecoveryKey, window_->CurrentFileName()) &&
           settings.Save() == 0;
}

void SessionEnd::OfferWhatWasLeft() {
    const QString caption = LoadResString(kStrProgramTitle);
    for (const KeptCopyInfo& kept : FindKeptCopies()) {
        const QString text =
            QStringLiteral(
                "File %1\nwas being written when the program ended.\n\nIts old contents "
                "are kept in\n%2")
                .arg(LocalText(kept.original), LocalText(kept.copy));
        MessageBoxFor(window_, text, caption, kMbOk | kMbIconExclamation);
        ForgetKeptCopy(kept);
    }
    ProfileFile settings;
    if (settings.Load(SettingsFilePath()) != ProfileFile::LoadStatus::Loaded) {
        return;
    }
    const std::optional<std::string> original = settings.Find(kRecoverySection, kRecoveryKey);
    if (!original) {
        return;
    }
    // Asked once: the name goes whatever the answer; the copy stays until
    // the next one replaces it.
    settings.DeleteSection(kRecoverySection);
    settings.Save();
    const std::string copy = RecoveryFilePath();
    struct stat st {};
    if (original->empty() || ::stat(copy.c_str(), &st) != 0) {
        return;
    }
    const QString text =
        QStringLiteral(
            "File %1\nwas not saved when the program ended.\n\nOpen the recovered text ?")
            .arg(FileNameText(*original));
    if (MessageBoxFor(window_, text, caption, kMbYesNo | kMbIconQuestion) == kIdYes &&
        !window_->OpenRecoveredText(copy, *original)) {
        ShowFileError(window_, copy, FileErrorKind::Open);
    }
}
