// A fixture for the main window tests: a private settings directory and
// channel directory per test, real files in a temporary directory, message
// boxes answered through the dialog test hook, and editor instances started
// with a command line.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/EditorApp.h"
#include "app/MainSettings.h"
#include "app/MainWin.h"
#include "editor/ui/Resources.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"
#include "settings/ui/FileDialogs.h"
#include "support/TempDir.h"
#include "textview/ui/TxtEdit.h"
#include "ui/app/UiDriver.h"

// The whole content of a file, byte for byte (empty when it cannot be read).
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A settings store that hands out prepared values and keeps what is written.
class FakeSettingsStore : public SettingsStore {
public:
    void Read(MainSettings& settings) override {
        settings = prepared;
        ++reads;
    }
    void Write(const MainSettings& settings) override {
        written = settings;
        ++writes;
    }
    MainSettings prepared;
    MainSettings written;
    int reads = 0;
    int writes = 0;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char* cwd = getcwd(nullptr, 0);
        oldCwd_ = cwd != nullptr ? cwd : "/";
        std::free(cwd);
        dir_ = MakeTempDir("mainwin");
        ASSERT_FALSE(dir_.empty());
        const std::string home = dir_ + "/home";
        const std::string run = dir_ + "/run";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
        SaveEnv("SCRIVO_HOME", home);
        SaveEnv("XDG_RUNTIME_DIR", run);
        // Printing writes a PDF file into the home folder (it has no
        // documents folder), never onto a printer of the machine.
        SaveEnv("HOME", home);
        SaveEnv("XDG_CONFIG_HOME", home + "/.config");
        SaveEnv("XDG_DATA_HOME", home + "/.local/share");
        SaveEnv("CUPS_SERVER", dir_ + "/no-printing-system");
        handlers_ = std::make_unique<ScopedDialogHandlers>(
            [this](const MessageBoxRequest& request) {
                boxes.push_back(request);
                if (!answers.empty()) {
                    const int answer = answers.front();
                    answers.erase(answers.begin());
                    return answer;
                }
                return kIdOk;
            },
            [this](QDialog& dialog) {
                dialogTitles.push_back(dialog.windowTitle());
                if (dialogAnswers.empty()) {
                    return static_cast<int>(QDialog::Rejected);
                }
                const DialogAnswer answer = dialogAnswers.front();
                dialogAnswers.erase(dialogAnswers.begin());
                return answer(dialog);
            });
    }

    void TearDown() override {
        apps_.clear();
        handlers_.reset();
        ui::Settle();
        for (auto& [name, value] : savedEnv_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        if (chdir(oldCwd_.c_str()) != 0) {
            ADD_FAILURE() << "cannot restore the working directory";
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    std::string MakeDir(const std::string& name) {
        const std::string path = dir_ + "/" + name;
        mkdir(path.c_str(), 0700);
        return path;
    }

    // Starts an instance with these arguments; null when it handed its file over.
    // The window is given a fixed size unless keepSize (the size the settings gave).
    MainWin* Start(const std::vector<std::string>& args, SettingsStore* settingsStore = nullptr,
                   bool keepSize = false) {
        auto app = std::make_unique<EditorApp>(settingsStore);
        if (app->Start(ReadCommandLine(args)) == EditorApp::StartResult::HandedOver) {
            return nullptr;
        }
        MainWin* win = app->Window();
        if (!keepSize) {
            win->resize(640, 420);
        }
        apps_.push_back(std::move(app));
        ui::Settle();
        return win;
    }

    // Starts an instance with the test's settings store and activates its window.
    MainWin* StartOn(const std::vector<std::string>& args) {
        MainWin* win = Start(args, &store);
        Activate(win);
        return win;
    }

    // The application object of the most recently started instance.
    EditorApp* LastApp() const { return apps_.empty() ? nullptr : apps_.back().get(); }

    // Ends the most recently started instance (destroying its window).
    void StopLast() {
        apps_.pop_back();
        ui::Settle();
    }

    static void Activate(MainWin* win) {
        win->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != win; ++i) {
            QApplication::processEvents();
        }
        ASSERT_EQ(QApplication::activeWindow(), win);
    }

    static std::string Line(MainWin* win, int32_t i) {
        const char* text = win->TextView()->Editor().LineText(i);
        return text != nullptr ? text : "";
    }

    static QAction* ActionOf(MainWin* win, int command) {
        return FindCommandAction(*win->Menus().Current(), command);
    }

    // Opens popup p of the current menu (running its enabling) and closes it.
    static QMenu* ShowPopup(MainWin* win, int position) {
        QMenu* popup = win->Menus().Popup(position);
        popup->popup(win->mapToGlobal(QPoint(10, 10)));
        ui::Settle();
        return popup;
    }

    std::string dir_;
    // Outlives every instance the test started.
    FakeSettingsStore store;
    std::vector<MessageBoxRequest> boxes;
    std::vector<int> answers;
    // Modal dialogs are answered in turn by these; without one a dialog is
    // cancelled. Every dialog's caption is recorded.
    using DialogAnswer = std::function<int(QDialog&)>;
    std::vector<DialogAnswer> dialogAnswers;
    std::vector<QString> dialogTitles;

    // Answers a file dialog by typing path into its name field and pressing
    // OK; hex sets the Hex-M. box first. The box's state as offered goes to
    // shownHex (-1 when the dialog hides it).
    DialogAnswer ChooseFile(const std::string& path, std::optional<bool> hex = std::nullopt) {
        return [this, path, hex](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(ControlName(kCtlFileName));
            auto* box = dialog.findChild<QCheckBox*>(ControlName(kCtlHexModeBox));
            auto* ok = dialog.findChild<QAbstractButton*>(ControlName(kCtlOk));
            if (name == nullptr || ok == nullptr) {
                ADD_FAILURE() << "not a file dialog: " << dialog.objectName().toStdString();
                return static_cast<int>(QDialog::Rejected);
            }
            const bool offered =
                box != nullptr && !box->isHidden() &&
                !(box->parentWidget() != nullptr && box->parentWidget()->isHidden());
            shownHex.push_back(!offered ? -1 : box->isChecked() ? 1 : 0);
            if (hex && box != nullptr) {
                box->setChecked(*hex);
            }
            name->setText(QString::fromStdString(path));
            ok->click();
            return dialog.result();
        };
    }
    std::vector<int> shownHex;

private:
    void SaveEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        savedEnv_.emplace_back(name,
                               old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string oldCwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    std::unique_ptr<ScopedDialogHandlers> handlers_;
    std::vector<std::unique_ptr<EditorApp>> apps_;
};
