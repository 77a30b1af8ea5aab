// The main window's private messages: notifications of the views, files
// handed over by other instances, print requests, the shared background
// colour, and files dropped from a file manager.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/BMButtonN.h"
#include "app/FileMessages.h"
#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "app/StatusLine.h"
#include "editor/ui/Resources.h"
#include "hex/ui/HexEdit.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InstanceChannel.h"
#include "textview/ui/TxtEdit.h"

namespace {

QString ErrorCaption() {
    return LoadResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapError);
}

uint32_t ToRgb(const QColor& colour) {
    return colour.rgb() & 0x00FFFFFFu;
}

}  // namespace

void MainWin::EditNotify(int code, int64_t value) {
    switch (code) {
        case kNotifyCaret: {
            const int parts =
                status_.caret.Update(CaretNotifyLine(value), CaretNotifyColumn(value), false);
            client_->UpdateCaretParts(parts);
            break;
        }
        case kNotifyInsertMode:
            if (TextView() != nullptr) {
                status_.insertMode = TextView()->Editor().InsertMode();
            }
            client_->UpdateInsertPane();
            break;
        case kNotifyModified:
            status_.modified = session_->IsModified();
            client_->UpdateChangedPane();
            if (largeText_ != nullptr) {
                largeText_->DocumentShown();
            }
            break;
        case kNotifyHexAddress:
            status_.hexAddress = value;
            client_->UpdateHexPanes();
            break;
        case kNotifyHexEditMode:
            menus_->Check(kCmdEditMode, value != 0);
            break;
        case kNotifyHexByte:
            status_.hexByte = static_cast<int>(value);
            client_->UpdateHexPanes();
            break;
        case kNotifySelection:
        case kNotifyEmptyDoc:
            RefreshButtons(false);
            break;
        case kNotifyClipboardText:
            RefreshButtons(true);
            break;
        case kNotifyError:
            if (value == kErrorReadFailed) {
                ShowHint(kStrReadError, true, true);
            } else if (value == kErrorCannotInsert) {
                MessageBoxFor(this, ResString(kStrCannotInsertMore), ErrorCaption(),
                              kMbOk | kMbIconExclamation);
                ShowHint(0, false, false);
            } else if (value == kErrorCannotUndo) {
                MessageBoxFor(this, ResString(kStrCannotUndo), ErrorCaption(),
                              kMbOk | kMbIconExclamation);
            } else {
                ShowHint(0, false, false);
            }
            break;
        default:
            break;
    }
}

void MainWin::GrepNotify(int code) {
    if (code == kGrepWindowGone) {
        grepWindow_ = nullptr;
    } else if (code == kGrepListTooLarge) {
        MessageBoxFor(
            this, ResString(kStrMatchListTooLarge),
            LoadResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapGrep),
            kMbOk | kMbIconExclamation);
    }
}

void MainWin::OpenHandedOverFile(const QByteArray& fileName, bool printFollows) {
    // A dialog or a search flow runs its own message loop and holds on to the
    // view and the document: the file waits until it has ended.
    if (flowDepth_ > 0 || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kHandOverRetryMs, this, [this, fileName, printFollows] {
            OpenHandedOverFile(fileName, printFollows);
        });
        return;
    }
    // The sender's part of old: a minimised window is restored unless a
    // print request follows, which only has it repainted.
    if (isMinimized()) {
        if (printFollows) {
            update();
        } else {
            showNormal();
        }
    }
    if (CloseQuery(true)) {
        return;
    }
    const std::string name(fileName.constData(), static_cast<size_t>(fileName.size()));
    if (name == CurrentFileName()) {
        return;
    }
    repaint();
    const FileOutcome opened = session_->Open(OpenRequest{name, OpenAs::TextThenHex, {}});
    if (opened.Ok()) {
        if (TextView() != nullptr) {
            ShowDocumentTraits();
        } else {
            ShowTitle();
        }
    } else if (!IsReadableFile(name)) {
        // Neither mode can show what is no readable regular file (a FIFO, a
        // device): the user is told, and the document stays as it was.
        ShowFileError(this, name, FileErrorKind::Open, opened);
    }
}

void MainWin::TakeOverBackground(uint32_t rgb) {
    backColor_ = QColor::fromRgb(rgb | 0xFF000000u);
    session_->RefreshLook();
    update();
}

void MainWin::SetBackgroundColor(const QColor& colour) {
    backColor_ = colour;
    session_->RefreshLook();
    update();
    if (channel_ != nullptr && channel_->WindowCount() >= 2) {
        channel_->BroadcastBackground(ToRgb(backColor_));
    }
}

void MainWin::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWin::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const bool insert = shift && TextView() != nullptr;
    if (urls.isEmpty() || !urls.front().isLocalFile()) {
        return;
    }
    // Only the first dropped file counts.
    const std::string dropped = urls.front().toLocalFile().toLocal8Bit().toStdString();
    if (isMinimized()) {
        showNormal();
    }
    event->acceptProposedAction();
    if (QFileInfo(QString::fromLocal8Bit(dropped.c_str())).isDir()) {
        StandardBeep();
        return;
    }
    if (insert) {
        InsertFileAtCaret(dropped);
        return;
    }
    if (CloseQuery(false)) {
        return;
    }
    if (!ctrl) {
        OpenInCurrentMode(dropped);
        return;
    }
    // With Ctrl the file opens in the other mode.
    if (TextView() != nullptr) {
        if (OpenOrReport(OpenRequest{dropped, OpenAs::Hex, {}})) {
            ShowTitle();
        }
        return;
    }
    // The text view starts on an empty document, which stays when the file
    // is not loaded.
    session_->New();
    OpenInCurrentMode(dropped);
}
