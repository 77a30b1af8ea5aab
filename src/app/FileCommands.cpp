// The document flows of the main window: the title with the file
// information, the question before a changed document is dropped with the
// recent-file bookkeeping, opening a file in the current mode or as the
// global search and the hand-over ask, and inserting one at the caret.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/CharsetCommands.h"
#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "grep/GrepOpenRequest.h"
#include "hex/HexFileLength.h"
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

// Asks about unsaved changes, opens documents as text or hex, inserts files at the caret and keeps
// the title bar's file information current. A document being replaced passes through CloseQuery
// first, and true from it means stop. The session then opens the new file, and a text open that
// fails on size or content can turn into a hex open once the user has been asked. The title and
// file information are refreshed last, from the session's new state. The recent-file lists in
// settings_ are two parallel vectors, names and caret lines, and must change together.
constexpr int kSizeWidth = 8;
constexpr int kMaxInfoLength = 80;

// Empty for an unnamed document or a path stat cannot reach, which ShowTitle takes as having
// nothing to add. The size is right-aligned in eight columns, so 1234 gets four leading blanks.
QString FileInfoFor(const std::string& path) {
    struct stat st {};
    if (path == kNoNameText || stat(path.c_str(), &st) != 0) {
        return {};
    }
    // A block device's own length is 0; hex mode shows the device's size.
    const int64_t size = S_ISBLK(st.st_mode) ? HexLengthOf(path) : st.st_size;
    QString info = QStringLiteral("%1").arg(static_cast<qlonglong>(size), kSizeWidth) +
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

// Only a text open is tried here. After a yes to the question the result still holds the failure,
// so the caller must look at showInHex and do the hex open itself. Other failures, such as
// kLoadCannotOpen, come back without any message.
FileOutcome OpenTextAsking(QWidget* owner, DocumentSession& session, const OpenRequest& request,
                           bool hexMark, bool& showInHex) {
    showInHex = false;
    const FileOutcome result = session.Open(OpenRequest{request.path, OpenAs::Text, request.at});
    switch (result.status) {
        case kLoadTooManyLines:
        case kLoadNoMemory:
            showInHex = AskOtherMode(owner, request.path, OtherModeKind::TooLarge, hexMark);
            break;
        case kLoadNotText:
            showInHex = AskOtherMode(owner, request.path, OtherModeKind::NotText, hexMark);
            break;
        default:
            break;
    }
    return result;
}

void MainWin::ShowDocumentTraits() {
    ShowCharset();
    SyncSearchTexts(searchOpts_.get(), TextView());
    menus_->Check(kCmdUtf8View, session_->Traits().utf8);
    ShowTitle();
}

void MainWin::ShowTitle() {
    setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(":  ") +
                   QString::fromLocal8Bit(CurrentFileName().c_str()));
    status_.fileInfo = FileInfoFor(CurrentFileName());
    // An unnamed or unreachable file has empty information and so gets no character set or line
    // end either. The line end shown is the one a save would write, taken from the same
    // SaveLineEnd call.
    if (session_->Document() != nullptr && !status_.fileInfo.isEmpty()) {
        status_.fileInfo +=
            QStringLiteral("   ") + CharsetInfo(session_->Traits()) +
            QLatin1String(session_->SaveLineEnd(settings_.CRLF != 0) == LineEnd::Lf ? "   LF"
                                                                                    : "   CR LF");
    }
    client_->UpdateInfo();
}

// True means the document must stay, false that it may be replaced. The answer No changes nothing
// in the session; the edits go when the caller opens something else.
bool MainWin::CloseQuery(bool handOver) {
    if (session_->IsModified()) {
        const SaveAnswer answer = AskSaveChanges(this, CurrentFileName());
        if (answer == SaveAnswer::Cancel) {
            return true;
        }
        if (answer == SaveAnswer::Yes) {
            Command(kCmdSave);
            // The save command hands back no result, so the modified flag is tested again: a
            // cancelled file dialog or a failed write leaves it set, and the document is kept.
            if (session_->IsModified()) {
                return true;
            }
        }
    }
    // A run of hand-overs records only the document it started from. With A opened by the user, a
    // hand-over to B records A and clears the flag; going on to C returns here without recording
    // B. An ordinary close of C records C and sets the flag again.
    if (handOver) {
        if (!lastCloseCounted_) {
            return false;
        }
        lastCloseCounted_ = false;
    } else {
        lastCloseCounted_ = true;
    }
    if (CurrentFileName() == kNoNameText) {
        return false;
    }
    RememberCharset(session_->Document(), CurrentFileName(), settings_.fileCharsets);
    // The file goes to the front of the recent files, with its caret line.
    std::vector<std::string>& files = settings_.recentFiles;
    std::vector<int32_t>& lines = settings_.recentLines;
    // Brings both lists to one length, missing lines becoming 0, so that the erase and pop below
    // hit matching entries.
    lines.resize(files.size(), 0);
    const std::string& name = CurrentFileName();
    // A name already listed moves instead of appearing twice: closing c with a, b, c listed gives
    // c, a, b. Only a new name can push out the last entry.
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
    lines.insert(lines.begin(), TextView() != nullptr ? TextView()->Caret().Line() : 0);
    menus_->ShowRecentFiles(files);
    return false;
}

bool MainWin::OpenOrReport(const OpenRequest& request) {
    const FileOutcome opened = session_->Open(request);
    if (!opened.Ok()) {
        ShowFileError(this, request.path, FileErrorKind::Open, opened);
        return false;
    }
    return true;
}

// In hex mode a failed open returns false. The text path returns true on each branch, even when
// nothing was opened, so true is no proof of a new document.
bool MainWin::OpenInCurrentMode(const std::string& path, bool hexMark, const OpenPosition& at) {
    repaint();
    if (HexMode()) {
        if (!OpenOrReport(OpenRequest{path, OpenAs::Hex, at})) {
            return false;
        }
        ShowTitle();
        return true;
    }
    bool showInHex = false;
    const FileOutcome result =
        OpenTextAsking(this, *session_, OpenRequest{path, OpenAs::Text, at}, hexMark, showInHex);
    if (showInHex) {
        // The text position is not passed on; the hex open gets a default one.
        OpenOrReport(OpenRequest{path, OpenAs::Hex, {}});
    } else if (result.status == kLoadCannotOpen) {
        ShowFileError(this, path, FileErrorKind::Open, result);
    } else if (result.Ok()) {
        // ShowDocumentTraits shows the title as well.
        ShowDocumentTraits();
        return true;
    }
    ShowTitle();
    return true;
}

void MainWin::InsertFileAtCaret(const std::string& path) {
    if (TextView() == nullptr) {
        StandardBeep();
        return;
    }
    // The file is read apart from the session's document, so a failed read leaves the text at the
    // caret as it was.
    LoadedText loaded = DocumentSession::ReadText(path);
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
    // A further match in the current file skips the close question and the reload, and only the
    // position moves.
    if (request.fileName != CurrentFileName()) {
        if (CloseQuery(true)) {
            return false;
        }
        repaint();
        // TextThenHex leaves the choice of view to the session without a question here, which is
        // why the view is tested after the open.
        const OpenAs as = request.hexMode ? OpenAs::Hex : OpenAs::TextThenHex;
        if (!session_->Open(OpenRequest{request.fileName, as, {}}).Ok()) {
            StandardBeep();
            return false;
        }
        if (TextView() != nullptr) {
            ShowDocumentTraits();
        } else {
            ShowTitle();
        }
    }
    if (request.position == GrepOpenRequest::kNoPosition) {
        return true;
    }
    // A hex match is given as a byte position with its length, a text match as a line with length
    // 0.
    const OpenPosition at =
        request.hexMode
            ? OpenPosition{OpenPosition::Kind::Bytes, request.position, request.matchLength}
            : OpenPosition{OpenPosition::Kind::FoundLine, request.position, 0};
    return session_->ShowPosition(at);
}
