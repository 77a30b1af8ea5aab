// An install dialog on the offscreen platform in a temporary home, a
// distribution folder to install from, real keys, and the message boxes
// answered and recorded.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/ui/Beep.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"
#include "setup/SetupHome.h"
#include "setup/ui/InstallDialog.h"
#include "setup/ui/SetupIds.h"
#include "ui/app/UiDriver.h"

class SetupFixture : public ::testing::Test {
protected:
    SetupFixture()
        : boxes_([this](const MessageBoxRequest& request) {
              boxes.push_back(request);
              if (onBox) {
                  onBox(request);
              }
              if (answers.empty()) {
                  return request.Buttons() == kMbYesNo ? kIdYes : kIdOk;
              }
              const int answer = answers.front();
              answers.pop_front();
              return answer;
          }) {}

    void TearDown() override {
        dialog_.reset();
        backdrop_.reset();
        ui::Settle();
    }

    // The distribution folder: the program (a script), its icon, and the
    // settings and read-me files compressed when the compressor is there.
    std::string MakeDist(size_t programBytes = 64) {
        std::string program = "#!/bin/sh\nexit 0\n";
        program.resize(std::max(program.size(), programBytes), '#');
        ::chmod(home_.Write("dist/scrivo", program).c_str(), 0755);
        home_.Write("dist/scrivo.png", "\x89PNG icon");
        for (const char* name : {"SCRIVO.INI", "README.TXT"}) {
            const std::string path = home_.Write(std::string("dist/") + name, Content(name));
            const std::string packed = Compress(path);
            if (!packed.empty()) {
                std::rename(packed.c_str(), path.c_str());
            }
        }
        return home_.Path("dist");
    }
    static std::string Content(const std::string& name) {
        return name == "SCRIVO.INI" ? "[Flags]\r\nCRLF=0\r\n" : SampleText(3000);
    }

    // The install dialog, over a shown backdrop window when asked; it puts
    // what it installs into the test's home, never the machine's places.
    setup::InstallDialog* Open(bool overBackdrop = false) {
        dialog_.reset();
        if (overBackdrop && !backdrop_) {
            backdrop_ = std::make_unique<QWidget>();
            backdrop_->show();
        }
        dialog_ =
            std::make_unique<setup::InstallDialog>(overBackdrop ? backdrop_.get() : nullptr, false);
        dialog_->show();
        dialog_->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != dialog_.get(); ++i) {
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::activeWindow(), dialog_.get());
        return dialog_.get();
    }

    template <class W>
    W* Ctl(int id) const {
        auto* w = dialog_->findChild<W*>(ControlName(id));
        EXPECT_NE(w, nullptr) << "no control " << id;
        return w;
    }

    // Replaces the text of edit field id by typing it.
    void Type(int id, const std::string& text) {
        auto* edit = Ctl<QLineEdit>(id);
        edit->setFocus();
        ui::Settle();
        ui::Key(edit, Qt::Key_A, Qt::ControlModifier);
        ui::Key(edit, Qt::Key_Delete);
        for (const char ch : text) {
            ui::Key(edit, 0, Qt::NoModifier, QString(QChar::fromLatin1(ch)));
        }
    }
    // A mnemonic of the dialog: Alt and the letter. A button's mnemonic
    // clicks it after its short pressed look, so the events run until then.
    void Alt(Qt::Key key) {
        constexpr int kAnimatedClickMs = 250;
        ui::Key(dialog_.get(), key, Qt::AltModifier);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < kAnimatedClickMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // Types source and destination and presses "Se&tup !".
    void Install(const std::string& source, const std::string& destination) {
        Type(setup::kCtlSourceEdit, source);
        Type(setup::kCtlDestEdit, destination);
        Alt(Qt::Key_T);
        ui::Settle();
    }

    std::vector<QString> BoxTexts() const {
        std::vector<QString> texts;
        for (const auto& b : boxes) {
            texts.push_back(b.text);
        }
        return texts;
    }

    SetupHome home_;
    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
    std::function<void(const MessageBoxRequest&)> onBox;
    std::unique_ptr<QWidget> backdrop_;
    std::unique_ptr<setup::InstallDialog> dialog_;

private:
    ScopedDialogHandlers boxes_;
};

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
