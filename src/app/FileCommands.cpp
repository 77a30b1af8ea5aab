// The document flows of the main window: a new document, the title with the
// file information, the question before a changed document is dropped with
// the recent-file bookkeeping, and the ways of opening a file (as text with
// the question of the other mode, in the current mode, text first then
// hexadecimal, in the hex view) and of inserting one at the caret.
#include <QMenu>
#include <QMenuBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "hex/ui/HexEdit.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int32_t kNewDocCapacity = 100;
constexpr int32_t kNewDocGrowth = 10;
constexpr int kSizeWidth = 8;
constexpr int kMaxInfoLength = 80;
constexpr int kLoadTooLarge = 11;  // also a "too large" load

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

QString RecentLabel(size_t index, const std::string& path) {
    return QStringLiteral("&%1 ").arg(index + 1) + QString::fromLocal8Bit(path.c_str());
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
    longestLine_ = 0;
    documentTraits_ = TextTraits{LineEnd::Lf, true};
}

LineEnd MainWin::SaveLineEnd() const {
    return settings_.CRLF != 0 ? LineEnd::CrLf : documentTraits_.lineEnd;
}

void MainWin::GiveDocumentToView() {
    if (textView_ != nullptr) {
        textView_->SetLines(document_.get(), std::max(longestLine_, 0));
    }
    ShowDocumentTraits();
}

void MainWin::ShowDocumentTraits() {
    if (textView_ != nullptr) {
        textView_->SetUtf8View(documentTraits_.utf8);
    }
    CheckItem(kCmdUtf8View, documentTraits_.utf8);
    ShowTitle();
}

void MainWin::ShowTitle() {
    setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(":  ") +
                   QString::fromLocal8Bit(currentFileName_.c_str()));
    status_.fileInfo = FileInfoFor(currentFileName_);
    if (!hexMode_ && !status_.fileInfo.isEmpty()) {
        status_.fileInfo += QLatin1String(documentTraits_.utf8 ? "   UTF-8" : "   ANSI") +
                            QLatin1String(SaveLineEnd() == LineEnd::Lf ? "   LF" : "   CR LF");
    }
    client_->UpdateInfo();
}

bool MainWin::CloseQuery(bool handOver) {
    const bool modified = hexMode_ ? hexView_ != nullptr && hexView_->IsModified()
                                   : textView_ != nullptr && textView_->IsModified();
    if (modified) {
        const SaveAnswer answer = AskSaveChanges(this, currentFileName_);
        if (answer == SaveAnswer::Cancel) {
            return true;
        }
        if (answer == SaveAnswer::Yes) {
            Command(kCmdSave);
            const bool still = hexMode_ ? hexView_ != nullptr && hexView_->IsModified()
                                        : textView_ != nullptr && textView_->IsModified();
            if (still) {
                return true;
            }
        }
    }
    if (handOver) {
        if (!lastCloseCounted_) {
            return false;
        }
        lastCloseCounted_ = false;
    } else {
        lastCloseCounted_ = true;
    }
    if (currentFileName_ != kNoNameText) {
        RecordRecentFile();
    }
    return false;
}

void MainWin::RecordRecentFile() {
    std::vector<std::string>& files = settings_.recentFiles;
    std::vector<int32_t>& lines = settings_.recentLines;
    lines.resize(files.size(), 0);
    const auto found = std::find(files.begin(), files.end(), currentFileName_);
    if (found != files.end()) {
        const auto at = found - files.begin();
        files.erase(found);
        lines.erase(lines.begin() + at);
    } else if (files.size() >= static_cast<size_t>(kRecentMenuItems)) {
        files.pop_back();
        lines.pop_back();
    }
    files.insert(files.begin(), currentFileName_);
    lines.insert(lines.begin(), !hexMode_ && textView_ != nullptr ? textView_->CaretLine() : 0);
    UpdateRecentMenuItems();
}

void MainWin::UpdateRecentMenuItems() {
    const std::vector<std::string>& files = settings_.recentFiles;
    const int count = static_cast<int>(std::min<size_t>(files.size(), kRecentMenuItems));
    if (count == 0) {
        return;
    }
    for (QMenuBar* bar : {textMenu_, hexMenu_}) {
        QAction* first = bar->actions().value(0);
        QMenu* file = first != nullptr ? first->menu() : nullptr;
        if (file == nullptr) {
            continue;
        }
        if (recentItemsShown_ == 0) {
            file->addSeparator();
        }
        for (int i = 0; i < count; ++i) {
            const int command = kCmdRecentFirst + i;
            const QString label =
                RecentLabel(static_cast<size_t>(i), files[static_cast<size_t>(i)]);
            if (i < recentItemsShown_) {
                if (QAction* action = FindCommandAction(*file, command)) {
                    action->setText(label);
                }
                continue;
            }
            QAction* action = file->addAction(label);
            action->setData(command);
            action->setObjectName(QStringLiteral("cmd%1").arg(command));
        }
    }
    recentItemsShown_ = count;
}

int32_t MainWin::OpenAsText(const std::string& path, std::unique_ptr<LineStore>& store,
                            bool hexMark) {
    int32_t longest = 0;
    bool loaded = false;
    {
        WaitCursor wait;
        loaded = LoadText(path.c_str(), store, longest, &documentTraits_);
    }
    if (loaded) {
        return longest;
    }
    switch (LoadStatus) {
        case kLoadTooManyLines:
        case kLoadTooLarge:
        case kLoadNoMemory:
            return AskOtherMode(this, path, OtherModeKind::TooLarge, hexMark) ? kOpenShowInHex
                                                                              : kOpenNotLoaded;
        case kLoadNotText:
            return AskOtherMode(this, path, OtherModeKind::NotText, hexMark) ? kOpenShowInHex
                                                                             : kOpenNotLoaded;
        case kLoadCannotOpen:
            return kOpenCannotOpen;
        default:
            return kOpenNotLoaded;
    }
}

bool MainWin::OpenInHexView(const std::string& path) {
    return hexView_ != nullptr && hexView_->OpenFile(path.c_str()) == HexOpenResult::Ok;
}

bool MainWin::OpenInCurrentMode() {
    repaint();
    if (hexMode_) {
        if (!OpenInHexView(pendingFileName_)) {
            ShowFileError(this, pendingFileName_, FileErrorKind::Open);
            return false;
        }
        currentFileName_ = pendingFileName_;
        ShowTitle();
        return true;
    }
    std::unique_ptr<LineStore> store;
    const int32_t result = OpenAsText(pendingFileName_, store, false);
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
        ShowFileError(this, pendingFileName_, FileErrorKind::Open);
    } else if (result >= 0 && store != nullptr) {
        if (textView_ != nullptr) {
            textView_->SetLines(nullptr, 0);
        }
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
        loaded = LoadText(pendingFileName_.c_str(), store, longest, &documentTraits_);
    }
    if (loaded) {
        if (textView_ != nullptr) {
            textView_->SetLines(nullptr, 0);
        }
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
    // A file that cannot be read at all is not shown in either mode; the
    // document stays as it is rather than giving way to an empty hex view.
    if (!IsReadableFile(pendingFileName_)) {
        return false;
    }
    if (!hexMode_ && !SwitchToHexMode()) {
        return false;
    }
    if (!OpenInHexView(pendingFileName_)) {
        return false;
    }
    currentFileName_ = pendingFileName_;
    ShowTitle();
    return true;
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
        ShowFileError(this, path, FileErrorKind::Open);
    } else {
        ShowFileError(this, path, FileErrorKind::Insert);
    }
}
