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
#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "hex/ui/HexEdit.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "search/SearchOpts.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kSizeWidth = 8;
constexpr int kMaxInfoLength = 80;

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

LineEnd MainWin::SaveLineEnd() const {
    return settings_.CRLF != 0 ? LineEnd::CrLf : session_->Traits().lineEnd;
}

void MainWin::SyncSearchTexts() {
    // The search texts are typed and searched in the text view's encoding.
    if (searchOpts_ != nullptr) {
        searchOpts_->Utf8 = !HexMode() && TextView() != nullptr && TextView()->Editor().Utf8();
    }
}

void MainWin::ShowDocumentTraits() {
    SyncSearchTexts();
    if (TextView() != nullptr) {
        TextView()->SetUtf8View(session_->Traits().utf8);
    }
    CheckItem(kCmdUtf8View, session_->Traits().utf8);
    ShowTitle();
}

void MainWin::ShowTitle() {
    setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(":  ") +
                   QString::fromLocal8Bit(CurrentFileName().c_str()));
    status_.fileInfo = FileInfoFor(CurrentFileName());
    if (!HexMode() && !status_.fileInfo.isEmpty()) {
        status_.fileInfo += QLatin1String(session_->Traits().utf8 ? "   UTF-8" : "   ANSI") +
                            QLatin1String(SaveLineEnd() == LineEnd::Lf ? "   LF" : "   CR LF");
    }
    client_->UpdateInfo();
}

bool MainWin::CloseQuery(bool handOver) {
    if (session_->IsModified()) {
        const SaveAnswer answer = AskSaveChanges(this, CurrentFileName());
        if (answer == SaveAnswer::Cancel) {
            return true;
        }
        if (answer == SaveAnswer::Yes) {
            Command(kCmdSave);
            if (session_->IsModified()) {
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
    if (CurrentFileName() != kNoNameText) {
        RecordRecentFile();
    }
    return false;
}

void MainWin::RecordRecentFile() {
    std::vector<std::string>& files = settings_.recentFiles;
    std::vector<int32_t>& lines = settings_.recentLines;
    lines.resize(files.size(), 0);
    const std::string& name = CurrentFileName();
    const auto found = std::find(files.begin(), files.end(), name);
    if (found != files.end()) {
        const auto at = found - files.begin();
        files.erase(found);
        lines.erase(lines.begin() + at);
    } else if (files.size() >= static_cast<size_t>(kRecentMenuItems)) {
        files.pop_back();
        lines.pop_back();
    }
    files.insert(files.begin(), name);
    lines.insert(lines.begin(),
                 !HexMode() && TextView() != nullptr ? TextView()->Caret().Line() : 0);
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

FileOutcome MainWin::OpenAsText(const std::string& path, bool hexMark, bool& showInHex) {
    showInHex = false;
    const FileOutcome result = session_->LoadText(path);
    switch (result.status) {
        case kLoadTooManyLines:
        case kLoadNoMemory:
            showInHex = AskOtherMode(this, path, OtherModeKind::TooLarge, hexMark);
            break;
        case kLoadNotText:
            showInHex = AskOtherMode(this, path, OtherModeKind::NotText, hexMark);
            break;
        default:
            break;
    }
    return result;
}

bool MainWin::SwitchToHexWithPending() {
    const std::string previous = CurrentFileName();
    session_->SetCurrentFileName(session_->PendingFileName());
    if (!SwitchToHexMode()) {
        // The document shown keeps its own name, so saving it never writes
        // over the file that was not opened.
        session_->SetCurrentFileName(previous);
        StandardBeep();
        return false;
    }
    return true;
}

bool MainWin::OpenPendingInHexView() {
    const std::string& pending = session_->PendingFileName();
    const FileOutcome opened = session_->OpenInHexView(pending);
    if (!opened.Ok()) {
        ShowFileError(this, pending, FileErrorKind::Open, opened);
        return false;
    }
    session_->SetCurrentFileName(pending);
    return true;
}

bool MainWin::OpenInCurrentMode() {
    repaint();
    if (HexMode()) {
        if (!OpenPendingInHexView()) {
            return false;
        }
        ShowTitle();
        return true;
    }
    const std::string pending = session_->PendingFileName();
    bool showInHex = false;
    const FileOutcome result = OpenAsText(pending, false, showInHex);
    if (showInHex) {
        SwitchToHexWithPending();
    } else if (result.status == kLoadCannotOpen) {
        ShowFileError(this, pending, FileErrorKind::Open, result);
    } else if (result.Ok()) {
        session_->SetCurrentFileName(pending);
        ShowDocumentTraits();
    }
    ShowTitle();
    return true;
}

bool MainWin::OpenTextOrHex() {
    repaint();
    const std::string pending = session_->PendingFileName();
    if (session_->LoadText(pending).Ok()) {
        session_->SetCurrentFileName(pending);
        if (HexMode() && !SwitchToTextMode()) {
            return false;
        }
        ShowDocumentTraits();
        ShowTitle();
        return true;
    }
    // A file that cannot be read at all is not shown in either mode; the
    // document stays as it is rather than giving way to an empty hex view.
    if (!IsReadableFile(pending)) {
        return false;
    }
    if (!HexMode() && !SwitchToHexMode()) {
        return false;
    }
    if (!session_->OpenInHexView(pending).Ok()) {
        return false;
    }
    session_->SetCurrentFileName(pending);
    ShowTitle();
    return true;
}

void MainWin::InsertFileAtCaret(const std::string& path) {
    if (TextView() == nullptr) {
        StandardBeep();
        return;
    }
    const LoadedText loaded = DocumentSession::ReadText(path);
    if (loaded.outcome.Ok()) {
        if (!TextView()->Editor().InsertStore(*loaded.lines, false)) {
            StandardBeep();
        }
        return;
    }
    if (loaded.outcome.status == kLoadNoMemory) {
        EditNotify(kNotifyError, kErrorCannotInsert);
    } else if (loaded.outcome.status == kLoadCannotOpen) {
        ShowFileError(this, path, FileErrorKind::Open, loaded.outcome);
    } else {
        ShowFileError(this, path, FileErrorKind::Insert, loaded.outcome);
    }
}

bool MainWin::OpenFoundFile(const GrepOpenRequest& request) {
    if (request.fileName != CurrentFileName()) {
        if (CloseQuery(true)) {
            return false;
        }
        session_->SetPendingFileName(request.fileName);
        bool opened = false;
        if (request.hexMode) {
            opened = IsReadableFile(request.fileName) && (HexMode() || SwitchToHexMode()) &&
                     session_->OpenInHexView(request.fileName).Ok();
            if (opened) {
                session_->SetCurrentFileName(request.fileName);
                ShowTitle();
            }
        } else {
            opened = OpenTextOrHex();
        }
        if (!opened) {
            StandardBeep();
            return false;
        }
    }
    if (request.position == GrepOpenRequest::kNoPosition) {
        return true;
    }
    if (request.hexMode) {
        HexEdit* hex = HexView();
        if (!HexMode() || hex == nullptr || request.position >= hex->Doc().Size()) {
            return false;
        }
        hex->ShowMatch(request.position, std::max(request.matchLength, 1), false, false);
        return true;
    }
    TxtEdit* text = TextView();
    if (!HexMode() && request.position <= INT32_MAX &&
        !largeText_->WaitForLine(static_cast<int32_t>(request.position))) {
        return false;
    }
    if (HexMode() || text == nullptr || request.position >= text->Editor().LineCount()) {
        return false;
    }
    // The whole line, the caret at its start: anchored at the next line's
    // start, or at the end of the last line.
    const int32_t line = request.position;
    if (line + 1 < text->Editor().LineCount()) {
        text->Editor().SetCaret(0, line + 1, false);
    } else {
        text->Editor().SetCaret(text->Editor().LineLength(line), line, false);
    }
    text->Editor().SetCaret(0, line, true);
    return true;
}
