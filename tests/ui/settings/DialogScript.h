// Answers the dialogs and message boxes of one test in the order they come:
// each modal dialog runs the next scripted step, each message box gets the
// next scripted answer, and the test checks afterwards that all were used.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"

#include <ostream>

// The toolkit's file, font and colour dialogs keep state of their own in
// the user's settings directory; the tests keep it in a directory of their
// own, set before any dialog reads it.
inline const bool kIsolatedSettings = [] {
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return true;
}();

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The control of a dialog by its id; fails the test when it is missing.
template <class Widget>
Widget* Control(const QWidget& dialog, int id) {
    auto* widget = dialog.findChild<Widget*>(ControlName(id));
    EXPECT_NE(widget, nullptr) << "no control " << id << " in "
                               << dialog.objectName().toStdString();
    return widget;
}

// Clicks button id of the dialog and returns the dialog's result, as the
// modal run would.
inline int Press(QDialog& dialog, int id) {
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
    return dialog.result();
}

class DialogScript {
public:
    using Step = std::function<int(QDialog&)>;

    DialogScript()
        : hooks_(
              [this](const MessageBoxRequest& request) {
                  boxes.push_back(request);
                  if (answers_.empty()) {
                      ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
                      return kIdCancel;
                  }
                  const int answer = answers_.front();
                  answers_.pop_front();
                  return answer;
              },
              [this](QDialog& dialog) {
                  dialogs.push_back(dialog.objectName());
                  if (steps_.empty()) {
                      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
                      return static_cast<int>(QDialog::Rejected);
                  }
                  auto [name, step] = std::move(steps_.front());
                  steps_.pop_front();
                  EXPECT_EQ(dialog.objectName(), name);
                  return step(dialog);
              }) {}

    ~DialogScript() {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialog steps left";
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " box answers left";
    }

    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next modal dialog must be dialogName ("dlg<id>" or another object
    // name) and runs step.
    DialogScript& Then(const QString& dialogName, Step step) {
        steps_.emplace_back(dialogName, std::move(step));
        return *this;
    }
    DialogScript& Then(int dialogId, Step step) {
        return Then(DialogName(dialogId), std::move(step));
    }
    // The next message box gets answer.
    DialogScript& Answer(int answer) {
        answers_.push_back(answer);
        return *this;
    }

    std::vector<MessageBoxRequest> boxes;
    std::vector<QString> dialogs;

private:
    std::deque<std::pair<QString, Step>> steps_;
    std::deque<int> answers_;
    ScopedDialogHandlers hooks_;
};
