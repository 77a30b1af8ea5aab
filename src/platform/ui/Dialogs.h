// Message boxes and modal dialogs: the one place through which every question
// to the user passes, with hooks that let a test answer without a person.
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Buttons of a message box (one of them) combined with | with an icon (one
// of them) and the default button; the values are those of the old platform, so stored flags and
// callers keep their meaning.
inline constexpr unsigned kMbOk = 0x0000;
inline constexpr unsigned kMbOkCancel = 0x0001;
inline constexpr unsigned kMbYesNoCancel = 0x0003;
inline constexpr unsigned kMbYesNo = 0x0004;
inline constexpr unsigned kMbButtonMask = 0x000F;
inline constexpr unsigned kMbIconStop = 0x0010;
inline constexpr unsigned kMbIconQuestion = 0x0020;
inline constexpr unsigned kMbIconExclamation = 0x0030;
inline constexpr unsigned kMbIconInformation = 0x0040;
inline constexpr unsigned kMbIconMask = 0x00F0;
// The second button is the default instead of the first (a question whose
// first answer loses something).
inline constexpr unsigned kMbDefButton2 = 0x0100;

// Answers of a message box, and the usual results of a modal dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// What a message box was asked to show. The owner may be null (no owner
// window); the text is as the caller gave it.
struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    unsigned flags = kMbOk;

    unsigned Buttons() const { return flags & kMbButtonMask; }
    unsigned Icon() const { return flags & kMbIconMask; }
    bool SecondIsDefault() const { return (flags & kMbDefButton2) != 0; }
};

// Shows a modal message box with the text, caption, icon and buttons of
// flags and returns the button pressed: kIdOk, kIdCancel, kIdYes or kIdNo.
// Closing the box without a button gives kIdCancel where there is a Cancel
// button, else kIdNo for Yes/No and kIdOk for OK. The text is shown as plain
// text (never as markup); "\r\n" and a lone "\r" break the line.
int MessageBoxFor(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// The answer of a test: records or inspects the request and returns the
// button, without showing anything. An empty function restores the real box.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);

// Runs the dialog modally and returns its result (QDialog::exec). The dialog
// stays owned by the caller. A dialog with a parent is modal to the parent's
// window only (as are message boxes with an owner), so windows of their own,
// such as the help window, stay usable.
int RunModal(QDialog& dialog);

// The answer of a test for modal dialogs: it may fill the dialog's fields and
// press its buttons, and returns the result that RunModal hands back; the
// dialog is never shown. An empty function restores the real run.
using ModalDialogHandler = std::function<int(QDialog&)>;
void SetModalDialogHandlerForTesting(ModalDialogHandler handler);

// Installs both handlers for one scope and restores the previous ones when
// it ends; either may be empty to leave that one as it was.
class ScopedDialogHandlers {
public:
    explicit ScopedDialogHandlers(MessageBoxHandler boxes, ModalDialogHandler dialogs = {});
    ~ScopedDialogHandlers();
    ScopedDialogHandlers(const ScopedDialogHandlers&) = delete;
    ScopedDialogHandlers& operator=(const ScopedDialogHandlers&) = delete;

private:
    MessageBoxHandler previousBoxes_;
    ModalDialogHandler previousDialogs_;
    bool replacedBoxes_;
    bool replacedDialogs_;
};
