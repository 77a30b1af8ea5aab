// Message boxes and modal dialogs, with the hooks that let tests answer them.
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "platform/ui/DialogLook.h"

namespace {

// The handler lives in a function-local static, made on first call. Callers get a reference, so
// the setter and ScopedDialogHandlers replace it in place; an empty function means the real box is
// shown.
MessageBoxHandler& BoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

ModalDialogHandler& DialogHandler() {
    static ModalDialogHandler handler;
    return handler;
}

// The old boxes broke lines at "\r" as well as "\n".
QString DisplayText(const QString& text) {
    QString shown = text;
    // Pairs go first: "a\r\nb" becomes "a\nb". Replacing lone "\r" first would turn the pair into
    // two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & kMbIconMask) {
        case kMbIconStop:
            return QMessageBox::Critical;
        case kMbIconQuestion:
            return QMessageBox::Question;
        case kMbIconExclamation:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of a set in their order, and the answer when the box
// is closed without one.
struct ButtonSet {
    std::vector<ButtonAnswer> buttons;
    int closeAnswer;
};

// An unlisted button set falls back to a single OK, so the list is never empty and MessageBoxFor
// can index it.
ButtonSet ButtonsOf(unsigned flags) {
    switch (flags & kMbButtonMask) {
        case kMbOkCancel:
            return {{{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}}, kIdCancel};
        case kMbYesNoCancel:
            return {{{QMessageBox::Yes, kIdYes},
                     {QMessageBox::No, kIdNo},
                     {QMessageBox::Cancel, kIdCancel}},
                    kIdCancel};
        // This set has no Cancel, so closing the box counts as No.
        case kMbYesNo:
            return {{{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}}, kIdNo};
        default:
            return {{{QMessageBox::Ok, kIdOk}}, kIdOk};
    }
}

// A box or dialog with an owner blocks only the owner's window and its
// ancestors: exec() alone would block every window of the program, the help
// window opened from the dialog's Help button included.
int ExecModal(QDialog& dialog) {
    // The modality must be set before exec() shows the dialog. Without a parent it stays as it
    // was, and exec() blocks the whole application.
    if (dialog.parentWidget() != nullptr)
        dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

}  // namespace

int MessageBoxFor(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
    // A handler answers in place of the box: no widget is made, and it receives the text with its
    // "\r" characters still in it.
    if (const MessageBoxHandler& handler = BoxHandler()) {
        return handler(MessageBoxRequest{owner, text, caption, flags});
    }
    QMessageBox box(IconOf(flags), caption, DisplayText(text), QMessageBox::NoButton, owner);
    // Plain text keeps Qt from reading "<" or "&" in a message as markup.
    box.setTextFormat(Qt::PlainText);
    SetDialogFrame(box);
    const ButtonSet set = ButtonsOf(flags);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const ButtonAnswer& entry : set.buttons) {
        QPushButton* button = box.addButton(entry.button);
        answers.emplace_back(button, entry.answer);
    }
    // The index is clamped to the last button: with kMbDefButton2 on an OK-only box, min(1, 0)
    // picks OK.
    const size_t defaultIndex = (flags & kMbDefButton2) != 0 ? 1 : 0;
    box.setDefaultButton(
        static_cast<QPushButton*>(answers[std::min(defaultIndex, answers.size() - 1)].first));
    if ((flags & kMbButtonMask) == kMbOk)
        box.setEscapeButton(answers.front().first);
    ExecModal(box);
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : answers) {
        if (button == clicked)
            return answer;
    }
    // Reached when the clicked button is null or not one of those added above.
    return set.closeAnswer;
}

void SetMessageBoxHandlerForTesting(MessageBoxHandler handler) {
    BoxHandler() = std::move(handler);
}

int RunModal(QDialog& dialog) {
    // The frame is set before the handler runs, so a test sees the dialog framed as a user would.
    SetDialogFrame(dialog);
    if (const ModalDialogHandler& handler = DialogHandler())
        return handler(dialog);
    return ExecModal(dialog);
}

void SetModalDialogHandlerForTesting(ModalDialogHandler handler) {
    DialogHandler() = std::move(handler);
}

ScopedDialogHandlers::ScopedDialogHandlers(MessageBoxHandler boxes, ModalDialogHandler dialogs)
    : replacedBoxes_(static_cast<bool>(boxes)), replacedDialogs_(static_cast<bool>(dialogs)) {
    // An empty argument leaves the current handler alone. The flag is kept because the previous
    // handler may itself be empty and must still be put back.
    if (replacedBoxes_)
        previousBoxes_ = std::exchange(BoxHandler(), std::move(boxes));
    if (replacedDialogs_)
        previousDialogs_ = std::exchange(DialogHandler(), std::move(dialogs));
}

// Nested scopes must end in reverse order, since each restores what it found when it was made.
ScopedDialogHandlers::~ScopedDialogHandlers() {
    if (replacedBoxes_)
        BoxHandler() = std::move(previousBoxes_);
    if (replacedDialogs_)
        DialogHandler() = std::move(previousDialogs_);
}
