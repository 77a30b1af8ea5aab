// Driving the search dialogs in tests: real key events sent to their
// widgets, and a script of answers for the dialogs and message boxes that a
// flow runs through the test hooks.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "search/ui/SearchDialogIds.h"

inline void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Types text into a widget character by character.
inline void TypeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        SendKey(target,
                c.unicode() >= 'a' && c.unicode() <= 'z' ? c.toUpper().unicode() : c.unicode(),
                Qt::NoModifier, QString(c));
    }
}

// Clears a combo box's edit field with Ctrl+A and Backspace, then types text.
inline void ReplaceComboText(QComboBox* combo, const QString& text) {
    QLineEdit* edit = combo->lineEdit();
    SendKey(edit, Qt::Key_A, Qt::ControlModifier);
    SendKey(edit, Qt::Key_Backspace);
    TypeText(edit, text);
}

// Toggles a check box with the space bar, as a user would after tabbing to it.
inline void ToggleWithSpace(QCheckBox* box) {
    SendKey(box, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
}

template <class T>
T* Control(QWidget& dialog, int id) {
    return dialog.findChild<T*>(ControlObjectName(id));
}

// The widget that has the keyboard focus in the dialog (the dialog itself
// when none has).
inline QWidget* FocusIn(QDialog& dialog) {
    QWidget* focus = dialog.focusWidget();
    return focus ? focus : &dialog;
}

// Enter where the focus is: the key travels up to the dialog, which presses
// its default button. The dialog must be shown for that, which the offscreen
// platform allows.
inline int PressEnter(QDialog& dialog) {
    dialog.show();
    SendKey(FocusIn(dialog), Qt::Key_Return);
    return dialog.result();
}

inline int PressEscape(QDialog& dialog) {
    dialog.show();
    SendKey(FocusIn(dialog), Qt::Key_Escape);
    return dialog.result();
}

// Answers the flows' dialogs in order: each step gets the dialog and returns
// the result RunModal hands back. Message boxes are recorded and answered OK.
class DialogScript {
public:
    using Step = std::function<int(QDialog&)>;

    DialogScript()
        : handlers_(
              [this](const MessageBoxRequest& request) {
                  boxes.push_back(request);
                  return kIdOk;
              },
              [this](QDialog& dialog) {
                  dialogs.push_back(dialog.objectName().toStdString());
                  if (steps_.empty()) {
                      return static_cast<int>(QDialog::Rejected);
                  }
                  Step step = std::move(steps_.front());
                  steps_.erase(steps_.begin());
                  return step(dialog);
              }) {}

    void Then(Step step) { steps_.push_back(std::move(step)); }
    size_t PendingSteps() const { return steps_.size(); }

    std::vector<MessageBoxRequest> boxes;
    std::vector<std::string> dialogs;  // object names in the order run

private:
    std::vector<Step> steps_;
    ScopedDialogHandlers handlers_;
};
