// The commands of the File menu and the mode commands: New, Open, Insert
// File, Save, Save As, Block Save As, the recent files, Hexadecimal Mode,
// Text Mode and Text Mode with a new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileMessages.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "hex/HexFileLength.h"
#include "platform/ui/Beep.h"
#include "settings/ui/FileDialogs.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Carries out the File menu and mode commands, with CmFile choosing the case from the command
// number. Commands that replace the document call CloseQuery before they touch the session, and
// stop when it returns true. File names come from a dialog request filled by FileRequest and
// adjusted by each case. Both save commands go through SaveDocument, which switches to the chosen
// name before writing and goes back to the old one if the write fails.
constexpr mode_t kNewFileMode = 0666;

// Any failure of stat counts as not existing, including a link whose target is gone or a directory
// that may not be searched.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// An existing file is never touched.
void CreateEmpty(const std::string& path) {
    // O_EXCL makes the call fail if the file has appeared since the caller's check, so its content
    // survives. The process's umask narrows the mode: 022 turns 0666 into 0644. A failure is not
    // reported here; the open that follows in CmFile gives the outcome.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
        close(fd);
    }
}

// A file dialog request of window with the caption, the filters and help.
FileDlgRequest FileRequest(QWidget* window, const MainSettings& settings, int captionId,
                           FileDialogPurpose purpose, std::function<void(int)> help) {
    FileDlgRequest request;
    request.owner = window;
    request.title = CaptionFor(captionId);
    request.filters = settings.filters;
    request.purpose = purpose;
    request.onHelp = std::move(help);
    return request;
}

}  // namespace

void MainWin::CmFile(int command) {
    // Taken once at the start, because the opens below can change the mode while later branches
    // still need to know where the command began.
    const bool hex = HexMode();
    if (command >= kCmdRecentFirst && command <= kCmdRecentLast) {
        // The command's offset is the list index: kCmdRecentFirst + 2 means the third file. A
        // number beyond the present list does nothing.
        const size_t index = static_cast<size_t>(command - kCmdRecentFirst);
        if (index >= settings_.recentFiles.size()) {
            return;
        }
        // Both taken before anything else changes.
        const std::string name = settings_.recentFiles[index];
        const int32_t line =
            index < settings_.recentLines.size() ? settings_.recentLines[index] : 0;
        // CloseQuery puts the closing document at the front of the list. With a, b listed and c
        // open, choosing b is index 1, but afterwards index 1 holds a.
        if (CloseQuery(false)) {
            return;
        }
        OpenInCurrentMode(
            name, false,
            line > 0 ? OpenPosition{OpenPosition::Kind::LineStart, line, 0} : OpenPosition{});
        return;
    }
    switch (command) {
        // Text Mode with a new file does nothing when a text is already shown, and the close
        // question is then not asked either.
        case kCmdNew:
        case kCmdTextModeNew:
            // New in hex mode is Text Mode with a new file.
            if ((command == kCmdTextModeNew && !hex) || CloseQuery(false)) {
                return;
            }
            session_->New();
            ShowDocumentTraits();
            break;
        case kCmdOpen: {
            // The question comes before the dialog, so a cancelled dialog leaves the document
            // open, though a named one already heads the recent files.
            if (CloseQuery(false)) {
                return;
            }
            FileDlgRequest request = FileRequest(this, settings_, kStrCapOpen,
                                                 FileDialogPurpose::Open, HelpForDialogs());
            request.showHexMode = true;
            request.hexMode = hex;
            // Text mode lets a new name through, which is created as an empty file further down;
            // hex mode asks the dialog for an existing one.
            request.mustExist = hex;
            const int choice = FileDialog(request);
            if (choice == kFileDialogCancelled) {
                return;
            }
            repaint();
            const std::string chosen = request.fileName;
            if (choice == kFileDialogChosenHex) {
                // In text mode a file that cannot be read is not looked at.
                if ((hex || IsHexReadable(chosen)) &&
                    OpenOrReport(OpenRequest{chosen, OpenAs::Hex, {}})) {
                    ShowTitle();
                }
                return;
            }
            if (!Exists(chosen)) {
                CreateEmpty(chosen);
            }
            bool showInHex = false;
            // Coming from hex mode, a file that opens neither as text nor, by the user's choice,
            // as hex gives way to a new empty text. In text mode the same failure leaves opened
            // false, and the title is not refreshed.
            const FileOutcome result = OpenTextAsking(
                this, *session_, OpenRequest{chosen, OpenAs::Text, {}}, hex, showInHex);
            if (result.status == kLoadCannotOpen) {
                ShowFileError(this, chosen, FileErrorKind::Open, result);
            }
            bool opened = result.Ok();
            if (showInHex) {
                opened = OpenOrReport(OpenRequest{chosen, OpenAs::Hex, {}});
            } else if (!opened && hex) {
                session_->New();
                opened = true;
            }
            // ShowDocumentTraits shows the title as well.
            if (opened && !hex && !showInHex) {
                ShowDocumentTraits();
            } else if (opened) {
                ShowTitle();
            }
            break;
        }
        case kCmdInsertFile: {
            if (TextView() == nullptr) {
                return;
            }
            FileDlgRequest request = FileRequest(this, settings_, kStrCapInsert,
                                                 FileDialogPurpose::Insert, HelpForDialogs());
            request.mustExist = true;
            if (FileDialog(request) != kFileDialogCancelled) {
                InsertFileAtCaret(request.fileName);
            }
            break;
        }
        case kCmdSave:
        case kCmdSaveAs:
            SaveDocument(command == kCmdSaveAs);
            break;
        case kCmdBlockSaveAs: {
            // Without a selection there is nothing to write, so the dialog is not shown.
            if (!session_->HasSelection()) {
                return;
            }
            FileDlgRequest request = FileRequest(this, settings_, kStrCapSaveBlock,
                                                 FileDialogPurpose::BlockSave, HelpForDialogs());
            request.save = true;
            if (FileDialog(request) == kFileDialogCancelled) {
                return;
            }
            const std::string chosen = request.fileName;
            const FileOutcome saved =
                session_->SaveSelection(chosen, session_->SaveLineEnd(settings_.CRLF != 0));
            if (!saved.Ok()) {
                ShowFileError(this, chosen, FileErrorKind::BlockSave, saved);
            }
            break;
        }
        case kCmdHexMode:
            // The current file in hex mode; one that cannot be opened leaves
            // the hex view empty.
            if (!hex && !CloseQuery(false)) {
                session_->ShowMode(true);
            }
            break;
        case kCmdTextMode: {
            if (!hex || CloseQuery(false)) {
                return;
            }
            repaint();
            const std::string current = CurrentFileName();
            bool showInHex = false;
            const FileOutcome result = OpenTextAsking(
                this, *session_, OpenRequest{current, OpenAs::Text, {}}, true, showInHex);
            // The user chose to stay in hex mode, so the hex view is kept and no new text is
            // started.
            if (showInHex) {
                return;
            }
            if (result.status == kLoadCannotOpen) {
                ShowFileError(this, current, FileErrorKind::Open, result);
            }
            // Either way a text view takes the place of the hex view, and
            // showing it shows the title.
            if (!result.Ok()) {
                session_->New();
            }
            break;
        }
        default:
            StandardBeep();
            break;
    }
}

// Returns true only after the document has been written. A refusal, a cancelled dialog, a failed
// copy and a failed write all return false.
bool MainWin::SaveDocument(bool saveAs) {
    if (!session_->CanSave()) {
        StandardBeep();
        return false;
    }
    // Kept for the failure path at the end: when a save from a to b fails, the document is called
    // a again.
    const std::string remembered = CurrentFileName();
    bool sameName = false;
    if (saveAs || CurrentFileName() == kNoNameText) {
        FileDlgRequest request = FileRequest(this, settings_, kStrCapSaveAs,
                                             FileDialogPurpose::SaveAs, HelpForDialogs());
        // The placeholder name of an unnamed document is not offered as a file name; the dialog
        // starts empty.
        request.fileName = CurrentFileName() == kNoNameText ? std::string() : CurrentFileName();
        request.save = true;
        if (FileDialog(request) == kFileDialogCancelled) {
            return false;
        }
        const std::string chosen = request.fileName;
        sameName = chosen == CurrentFileName();
        // The copy has to come before the name changes, so a failed copy can return with the old
        // name still in place.
        if (session_->Hex() != nullptr && !sameName) {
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
    // Asked only when the document goes back to its own file; a name newly picked in the dialog
    // skips it.
    if (sameName && !ConfirmOverwriteChanged()) {
        return false;  // the document stays unsaved
    }
    // A backup is requested only when the document's own file is overwritten and the BAK setting
    // is on. Saving a as b therefore asks for none, even if b already exists.
    const FileOutcome saved =
        session_->Save(CurrentFileName(), session_->SaveLineEnd(settings_.CRLF != 0),
                       sameName && settings_.BAK != 0);
    if (saved.Ok()) {
        ShowTitle();
        return true;
    }
    ShowFileError(this, CurrentFileName(), FileErrorKind::Save, saved);
    session_->SetCurrentFileName(remembered);
    return false;
}
