// The document flows of the main window that start-up, drag and drop and
// the hand-over need: a new document, the title with the file information,
// the question before a changed document is dropped, and opening a file in
// the current mode or trying text first. The File menu commands build on
// these.
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "app/MainWin.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextFile.h"
#include "textview/TxtEdit.h"

namespace {

constexpr int32_t kNewDocCapacity = 100;
constexpr int32_t kNewDocGrowth = 10;
constexpr int kSizeWidth = 8;
constexpr int kMaxInfoLength = 80;
constexpr int kMaxCaptionPart = 39;
constexpr int kMaxOtherModeText = 100;
constexpr int kMaxFileErrorText = 399;

// Results of OpenAsText besides the longest line (0 or more).
constexpr int32_t kOpenShowInHex = -1;
constexpr int32_t kOpenNotLoaded = -10;
constexpr int32_t kOpenCannotOpen = -20;

QString CaptionFor(int stringId) {
    return LoadResString(kStrProgramTitle) + QStringLiteral(": ") +
           ResString(stringId).left(kMaxCaptionPart);
}

QString NameOf(const std::string& path) {
    const std::string_view name = NamePart(path);
    return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
}

void ShowFileError(QWidget* owner, const std::string& path, int captionId, int textId) {
    const QString text = (NameOf(path) + ResString(textId)).left(kMaxFileErrorText);
    MessageBoxFor(owner, text, CaptionFor(captionId), kMbOk | kMbIconStop);
}

// Whether the user wants the file shown in hexadecimal mode.
bool AskOtherMode(QWidget* owner, const std::string& path, bool tooLarge, bool hexMode) {
    const QString text = (NameOf(path) + ResString(tooLarge ? kStrTooLarge : kStrNotText) +
                          ResString(hexMode ? kStrCreateNewText : kStrSwitchToHex))
                             .left(kMaxOtherModeText);
    const bool yes =
        MessageBoxFor(owner, text, CaptionFor(kStrCapOpen), kMbYesNo | kMbIconQuestion) == kIdYes;
    return hexMode ? !yes : yes;
}

QString FileInfoFor(const std::string& path) {
    struct stat st {};
    if (path == kNoNameText || stat(path.c_str(), &st) != 0) {
        return {};
    }
    QString info = QStringLiteral("%1").arg(static_cast<qlonglong>(st.st_size), kSizeWidth) +
                   ResString(kStrBytes) + QStringLiteral("   ");
    if (std::optional<LocalDateTime> when = FileModificationTime(path)) {
        info += QString::fromStdString(FormatDate(when->year, when->month, when->day)) +
                QStringLiteral("      ") +
                QString::fromStdString(FormatTime(when->hour, when->minute));
    }
    if (access(path.c_str(), W_OK) != 0) {
        info += QStringLiteral("      R/O");
    }
    return info.left(kMaxInfoLength);
}

}  // namespace

void MainWin::NewDocument() {
    currentFileName_ = kNoNameText;
    // The view lets go of the old store before it is destroyed.
    if (textView_ != nullptr) {
        textView_->SetLines(nullptr, 0);
    }
    document_ = LineStore::Create(kNewDocCapacity, kNewDocGrowth);
    if (document_ != nullptr) {
        document_->Append(nullptr);
    }
}

void MainWin::GiveDocumentToView() {
    if (textView_ != nullptr) {
        textView_->SetLines(document_.get(), longestLine_);
    }
}

void MainWin::ShowTitle() {
    setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(":  ") +
                   QString::fromLocal8Bit(currentFileName_.c_str()));
    status_.fileInfo = FileInfoFor(currentFileName_);
    client_->UpdateInfo();
}

bool MainWin::CloseQuery(bool handOver) {
    (void)handOver;  // the recent-file bookkeeping tells the two kinds of close apart
    const bool modified = !hexMode_ && textView_ != nullptr && textView_->IsModified();
    if (!modified) {
        return false;
    }
    const QString text =
        ResString(kStrAskSave).replace(QStringLiteral("%s"), NameOf(currentFileName_));
    const int answer =
        MessageBoxFor(this, text, CaptionFor(kStrCapClose), kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdCancel) {
        return true;
    }
    if (answer == kIdYes) {
        Command(kCmdSave);
        if (textView_ != nullptr && textView_->IsModified()) {
            return true;
        }
    }
    return false;
}

bool MainWin::OpenInCurrentMode() {
    repaint();
    if (hexMode_) {
        return false;
    }
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    int32_t result = 0;
    {
        WaitCursor wait;
        result = LoadText(pendingFileName_.c_str(), store, longest) ? longest : kOpenNotLoaded;
    }
    if (result < 0) {
        switch (LoadStatus) {
            case kLoadTooManyLines:
            case kLoadNoMemory:
                result = AskOtherMode(this, pendingFileName_, true, false) ? kOpenShowInHex
                                                                           : kOpenNotLoaded;
                break;
            case kLoadNotText:
                result = AskOtherMode(this, pendingFileName_, false, false) ? kOpenShowInHex
                                                                            : kOpenNotLoaded;
                break;
            case kLoadCannotOpen:
                result = kOpenCannotOpen;
                break;
            default:
                break;
        }
    }
    longestLine_ = result;
    if (result == kOpenShowInHex) {
        const std::string previous = currentFileName_;
        currentFileName_ = pendingFileName_;
        if (!SwitchToHexMode()) {
            // The document shown keeps its own name, so saving it never
            // writes over the file that was not opened.
            currentFileName_ = previous;
            StandardBeep();
        }
    } else if (result == kOpenCannotOpen) {
        ShowFileError(this, pendingFileName_, kStrCapOpen, kStrCannotOpen);
    } else if (result >= 0) {
        std::unique_ptr<LineStore> old = std::move(document_);
        document_ = std::move(store);
        currentFileName_ = pendingFileName_;
        GiveDocumentToView();
    }
    ShowTitle();
    return true;
}

bool MainWin::OpenTextOrHex() {
    repaint();
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    bool loaded = false;
    {
        WaitCursor wait;
        loaded = LoadText(pendingFileName_.c_str(), store, longest);
    }
    if (loaded) {
        std::unique_ptr<LineStore> old = std::move(document_);
        document_ = std::move(store);
        longestLine_ = longest;
        currentFileName_ = pendingFileName_;
        if (hexMode_ && !SwitchToTextMode()) {
            return false;
        }
        GiveDocumentToView();
        ShowTitle();
        return true;
    }
    if (!hexMode_ && !SwitchToHexMode()) {
        return false;
    }
    // The hexadecimal view opens the file here once it exists.
    return false;
}

void MainWin::InsertFileAtCaret(const std::string& path) {
    if (textView_ == nullptr) {
        StandardBeep();
        return;
    }
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    bool loaded = false;
    {
        WaitCursor wait;
        loaded = LoadText(path.c_str(), store, longest);
    }
    if (loaded) {
        if (!textView_->InsertStore(store.get(), false)) {
            StandardBeep();
        }
        return;
    }
    if (LoadStatus == kLoadNoMemory) {
        EditNotify(kNotifyError, kErrorCannotInsert);
    } else if (LoadStatus == kLoadCannotOpen) {
        ShowFileError(this, path, kStrCapOpen, kStrCannotOpen);
    } else {
        ShowFileError(this, path, kStrCapInsert, kStrCannotInsert);
    }
}
