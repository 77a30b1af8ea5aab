// The commands of the File menu and the mode commands: New, Open, Insert
// File, Save, Save As, Block Save As, the recent files, Hexadecimal Mode,
// Text Mode and Text Mode with a new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileMessages.h"
#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "hex/ui/HexEdit.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Beep.h"
#include "platform/ui/WaitCursor.h"
#include "settings/ui/FileDialogs.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr mode_t kNewFileMode = 0666;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// An existing file is never touched.
void CreateEmpty(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
        close(fd);
    }
}

}  // namespace

FileDlgRequest MainWin::FileRequest(int captionId, FileDialogPurpose purpose) {
    FileDlgRequest request;
    request.owner = this;
    request.title = CaptionFor(captionId);
    request.filters = settings_.filters;
    request.purpose = purpose;
    request.onHelp = HelpForDialogs();
    return request;
}

void MainWin::CmFile(int command) {
    switch (command) {
        case kCmdNew:
            if (HexMode()) {
                CmModeSwitch(kCmdTextModeNew);
                return;
            }
            if (CloseQuery(false)) {
                return;
            }
            session_->NewDocument();
            session_->GiveDocumentToView();
            ShowDocumentTraits();
            ShowTitle();
            break;
        case kCmdOpen:
            CmOpen();
            break;
        case kCmdInsertFile:
            if (!HexMode()) {
                CmInsertFile();
            }
            break;
        case kCmdSave:
        case kCmdSaveAs:
            SaveDocument(command == kCmdSaveAs);
            break;
        case kCmdBlockSaveAs:
            CmBlockSave();
            break;
        default:
            StandardBeep();
            break;
    }
}

void MainWin::CmOpen() {
    if (CloseQuery(false)) {
        return;
    }
    FileDlgRequest request = FileRequest(kStrCapOpen, FileDialogPurpose::Open);
    request.showHexMode = true;
    request.hexMode = HexMode();
    request.mustExist = HexMode();
    const int choice = FileDialog(request);
    if (choice == kFileDialogCancelled) {
        return;
    }
    repaint();
    const std::string pending = request.fileName;
    session_->SetPendingFileName(pending);
    bool opened = false;
    if (choice == kFileDialogChosenHex) {
        if (HexMode()) {
            opened = OpenPendingInHexView();
        } else if (IsReadableFile(pending)) {
            opened = SwitchToHexWithPending();
        }
        if (opened) {
            ShowTitle();
        }
        return;
    }
    if (!Exists(pending)) {
        CreateEmpty(pending);
    }
    const bool wasHex = HexMode();
    bool showInHex = false;
    const FileOutcome result = OpenAsText(pending, wasHex, showInHex);
    if (result.status == kLoadCannotOpen) {
        ShowFileError(this, pending, FileErrorKind::Open, result);
    }
    if (showInHex) {
        opened = wasHex ? OpenPendingInHexView() : SwitchToHexWithPending();
    } else if (!result.Ok()) {
        if (wasHex) {
            session_->NewDocument();
            opened = SwitchToTextMode();
        }
    } else {
        session_->SetCurrentFileName(pending);
        if (wasHex) {
            opened = SwitchToTextMode();
        } else {
            ShowDocumentTraits();
            opened = true;
        }
    }
    if (opened) {
        ShowTitle();
    }
}

void MainWin::CmInsertFile() {
    FileDlgRequest request = FileRequest(kStrCapInsert, FileDialogPurpose::Insert);
    request.mustExist = true;
    if (FileDialog(request) == kFileDialogCancelled) {
        return;
    }
    InsertFileAtCaret(request.fileName);
}

bool MainWin::SaveDocument(bool saveAs) {
    if (!session_->CanSave()) {
        StandardBeep();
        return false;
    }
    const std::string remembered = CurrentFileName();
    bool sameName = false;
    if (saveAs || CurrentFileName() == kNoNameText) {
        FileDlgRequest request = FileRequest(kStrCapSaveAs, FileDialogPurpose::SaveAs);
        request.fileName = CurrentFileName() == kNoNameText ? std::string() : CurrentFileName();
        request.save = true;
        if (FileDialog(request) == kFileDialogCancelled) {
            return false;
        }
        const std::string chosen = request.fileName;
        sameName = chosen == CurrentFileName();
        if (HexMode() && !sameName) {
            // The copy takes the file as stored; the pending changes are
            // then written into the copy, and the old file keeps its bytes.
            const FileOutcome copied = session_->CopyHexFile(chosen);
            if (!copied.Ok()) {
                ShowFileError(this, chosen, FileErrorKind::Save, copied);
                return false;
            }
        }
        if (!sameName) {
            session_->SetCurrentFileName(chosen);
        }
    } else {
        sameName = true;
    }
    if (sameName && !ConfirmOverwriteChanged()) {
        return false;  // the document stays unsaved
    }
    const FileOutcome saved =
        session_->Save(CurrentFileName(), SaveLineEnd(), sameName && settings_.BAK != 0);
    if (saved.Ok()) {
        ShowTitle();
        return true;
    }
    ShowFileError(this, CurrentFileName(), FileErrorKind::Save, saved);
    session_->SetCurrentFileName(remembered);
    return false;
}

void MainWin::CmBlockSave() {
    if (!session_->HasSelection()) {
        return;
    }
    FileDlgRequest request = FileRequest(kStrCapSaveBlock, FileDialogPurpose::BlockSave);
    request.save = true;
    if (FileDialog(request) == kFileDialogCancelled) {
        return;
    }
    const std::string chosen = request.fileName;
    const FileOutcome saved = session_->SaveSelection(chosen, SaveLineEnd());
    if (!saved.Ok()) {
        ShowFileError(this, chosen, FileErrorKind::BlockSave, saved);
    }
}

void MainWin::CmRecentFile(int command) {
    const size_t index = static_cast<size_t>(command - kCmdRecentFirst);
    if (index >= settings_.recentFiles.size()) {
        return;
    }
    session_->SetPendingFileName(settings_.recentFiles[index]);
    const int32_t line = index < settings_.recentLines.size() ? settings_.recentLines[index] : 0;
    if (CloseQuery(false)) {
        return;
    }
    if (OpenInCurrentMode() && !HexMode() && line > 0 && TextView() != nullptr &&
        largeText_->WaitForLine(line)) {
        TextView()->Editor().SetCaret(0, line, false);
    }
}

void MainWin::CmModeSwitch(int command) {
    switch (command) {
        case kCmdHexMode:
            if (HexMode() || CloseQuery(false)) {
                return;
            }
            if (!SwitchToHexMode()) {
                StandardBeep();
            }
            break;
        case kCmdTextMode: {
            if (!HexMode() || CloseQuery(false)) {
                return;
            }
            repaint();
            const std::string current = CurrentFileName();
            bool showInHex = false;
            const FileOutcome result = OpenAsText(current, true, showInHex);
            if (showInHex) {
                return;
            }
            if (result.status == kLoadCannotOpen) {
                ShowFileError(this, current, FileErrorKind::Open, result);
            }
            if (!result.Ok()) {
                session_->NewDocument();
            }
            ShowTitle();
            if (!SwitchToTextMode()) {
                StandardBeep();
            }
            break;
        }
        case kCmdTextModeNew:
            if (!HexMode() || CloseQuery(false)) {
                return;
            }
            session_->NewDocument();
            ShowTitle();
            if (!SwitchToTextMode()) {
                StandardBeep();
            }
            break;
        default:
            break;
    }
}
