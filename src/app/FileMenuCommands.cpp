// The commands of the File menu and the mode commands: New, Open, Insert
// File, Save, Save As, Block Save As, the recent files, Hexadecimal Mode,
// Text Mode and Text Mode with a new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "hex/ui/HexEdit.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Resources.h"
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
            if (hexMode_) {
                CmModeSwitch(kCmdTextModeNew);
                return;
            }
            if (CloseQuery(false)) {
                return;
            }
            NewDocument();
            GiveDocumentToView();
            ShowTitle();
            break;
        case kCmdOpen:
            CmOpen();
            break;
        case kCmdInsertFile:
            if (!hexMode_) {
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
    request.hexMode = hexMode_;
    request.mustExist = hexMode_;
    const int choice = FileDialog(request);
    if (choice == kFileDialogCancelled) {
        return;
    }
    repaint();
    pendingFileName_ = request.fileName;
    bool opened = false;
    if (choice == kFileDialogChosenHex) {
        if (hexMode_) {
            if (OpenInHexView(pendingFileName_)) {
                currentFileName_ = pendingFileName_;
                opened = true;
            } else {
                ShowFileError(this, pendingFileName_, FileErrorKind::Open);
            }
        } else if (IsReadableFile(pendingFileName_)) {
            const std::string previous = currentFileName_;
            currentFileName_ = pendingFileName_;
            if (SwitchToHexMode()) {
                opened = true;
            } else {
                currentFileName_ = previous;
                StandardBeep();
            }
        }
        if (opened) {
            ShowTitle();
        }
        return;
    }
    if (!Exists(pendingFileName_)) {
        CreateEmpty(pendingFileName_);
    }
    std::unique_ptr<LineStore> store;
    int32_t result = OpenAsText(pendingFileName_, store, hexMode_);
    longestLine_ = result;
    if (result == kOpenCannotOpen) {
        ShowFileError(this, pendingFileName_, FileErrorKind::Open);
        result = kOpenNotLoaded;
    }
    if (result == kOpenShowInHex) {
        const std::string previous = currentFileName_;
        if (!hexMode_) {
            currentFileName_ = pendingFileName_;
            opened = SwitchToHexMode();
            if (!opened) {
                currentFileName_ = previous;
                StandardBeep();
            }
        } else if (OpenInHexView(pendingFileName_)) {
            currentFileName_ = pendingFileName_;
            opened = true;
        } else {
            ShowFileError(this, pendingFileName_, FileErrorKind::Open);
        }
    } else if (result < 0 || store == nullptr) {
        if (hexMode_) {
            NewDocument();
            opened = SwitchToTextMode();
        }
    } else {
        if (textView_ != nullptr) {
            textView_->SetLines(nullptr, 0);
        }
        document_ = std::move(store);
        currentFileName_ = pendingFileName_;
        if (hexMode_) {
            opened = SwitchToTextMode();
        } else {
            GiveDocumentToView();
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
    if (hexMode_ ? hexView_ == nullptr : textView_ == nullptr || document_ == nullptr) {
        StandardBeep();
        return false;
    }
    const std::string remembered = currentFileName_;
    bool sameName = false;
    if (saveAs || currentFileName_ == kNoNameText) {
        FileDlgRequest request = FileRequest(kStrCapSaveAs, FileDialogPurpose::SaveAs);
        request.fileName = currentFileName_ == kNoNameText ? std::string() : currentFileName_;
        request.save = true;
        if (FileDialog(request) == kFileDialogCancelled) {
            return false;
        }
        const std::string chosen = request.fileName;
        sameName = chosen == currentFileName_;
        if (hexMode_ && !sameName) {
            // The copy takes the file as stored; the pending changes are
            // then written into the copy, and the old file keeps its bytes.
            if (!hexView_->Doc().CopyFile(hexView_->Doc().Path().c_str(), chosen.c_str())) {
                ShowFileError(this, chosen, FileErrorKind::Save);
                return false;
            }
        }
        if (!sameName) {
            currentFileName_ = chosen;
        }
    } else {
        sameName = true;
    }
    bool saved = false;
    {
        WaitCursor wait;
        if (sameName && settings_.BAK != 0) {
            MakeBackup(currentFileName_.c_str(), hexMode_);
        }
        if (hexMode_) {
            saved = hexView_->SaveChanges(currentFileName_.c_str());
        } else {
            const LineEnd lineEnd = SaveLineEnd();
            saved = SaveText(currentFileName_.c_str(), document_.get(), nullptr, lineEnd);
            if (saved) {
                textView_->SetModified(false);
                documentTraits_.lineEnd = lineEnd;  // what a reload would now find
            }
        }
    }
    if (saved) {
        ShowTitle();
        return true;
    }
    ShowFileError(this, currentFileName_, FileErrorKind::Save);
    currentFileName_ = remembered;
    return false;
}

bool MainWin::HasSelectionInView() const {
    if (hexMode_) {
        return hexView_ != nullptr && hexView_->HasSelection();
    }
    return textView_ != nullptr && textView_->HasSelection();
}

void MainWin::CmBlockSave() {
    if (!HasSelectionInView()) {
        return;
    }
    FileDlgRequest request = FileRequest(kStrCapSaveBlock, FileDialogPurpose::BlockSave);
    request.save = true;
    if (FileDialog(request) == kFileDialogCancelled) {
        return;
    }
    const std::string chosen = request.fileName;
    bool saved = false;
    {
        WaitCursor wait;
        if (hexMode_) {
            const ByteRange range{static_cast<int32_t>(hexView_->SelStart()),
                                  static_cast<int32_t>(hexView_->SelEnd())};
            saved = hexView_->Doc().CopyFile(hexView_->Doc().Path().c_str(), chosen.c_str(), range);
        } else {
            const TextRange range = textView_->SelectionRange();
            saved = SaveText(chosen.c_str(), document_.get(), &range, SaveLineEnd());
        }
    }
    if (!saved) {
        ShowFileError(this, chosen, FileErrorKind::BlockSave);
    }
}

void MainWin::CmRecentFile(int command) {
    const size_t index = static_cast<size_t>(command - kCmdRecentFirst);
    if (index >= settings_.recentFiles.size()) {
        return;
    }
    pendingFileName_ = settings_.recentFiles[index];
    const int32_t line = index < settings_.recentLines.size() ? settings_.recentLines[index] : 0;
    if (CloseQuery(false)) {
        return;
    }
    if (OpenInCurrentMode() && !hexMode_ && line > 0 && textView_ != nullptr) {
        textView_->SetCaret(0, line, false);
    }
}

void MainWin::CmModeSwitch(int command) {
    switch (command) {
        case kCmdHexMode:
            if (hexMode_ || CloseQuery(false)) {
                return;
            }
            if (!SwitchToHexMode()) {
                StandardBeep();
            }
            break;
        case kCmdTextMode: {
            if (!hexMode_ || CloseQuery(false)) {
                return;
            }
            repaint();
            std::unique_ptr<LineStore> store;
            int32_t result = OpenAsText(currentFileName_, store, true);
            longestLine_ = result;
            if (result == kOpenShowInHex) {
                return;
            }
            if (result == kOpenCannotOpen) {
                ShowFileError(this, currentFileName_, FileErrorKind::Open);
                result = kOpenNotLoaded;
            }
            if (result < 0 || store == nullptr) {
                NewDocument();
            } else {
                document_ = std::move(store);
            }
            ShowTitle();
            if (!SwitchToTextMode()) {
                StandardBeep();
            }
            break;
        }
        case kCmdTextModeNew:
            if (!hexMode_ || CloseQuery(false)) {
                return;
            }
            NewDocument();
            ShowTitle();
            if (!SwitchToTextMode()) {
                StandardBeep();
            }
            break;
        default:
            break;
    }
}
