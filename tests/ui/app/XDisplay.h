// A fixture for driving the built program on an X server of its own: Xvfb
// with openbox (where installed) as the window manager, real X input from
// xdotool. Skipped with a message where Xvfb, xdotool, xprop or a further
// tool the test names is missing.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/app/AppFixture.h"

inline constexpr int kXStartMs = 30000;
inline constexpr int kXStepMs = 100;
inline constexpr int kXRunMs = 10000;

// The built editor beside the test programs' folder; empty when not built.
inline std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return {};
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/scrivo";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

inline void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kXRunMs)) {
        process.kill();
        process.waitForFinished();
    }
}

class XDisplayTest : public AppTest {
protected:
    // what: what goes unchecked without the tools; tools: those the test
    // needs besides Xvfb, xdotool and xprop.
    explicit XDisplayTest(const char* what, std::vector<const char*> tools = {})
        : what_(what), tools_(std::move(tools)) {}

    void SetUp() override {
        AppTest::SetUp();
        program_ = ProgramPath();
        std::vector<const char*> tools = {"Xvfb", "xdotool", "xprop"};
        tools.insert(tools.end(), tools_.begin(), tools_.end());
        for (const char* tool : tools) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: " << what_ << " is not checked";
        }
        if (program_.empty())
            GTEST_SKIP() << "the program is not built";
        // The server picks a free display itself and names it on stdout.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1024x768x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QElapsedTimer timer;
        timer.start();
        QByteArray number;
        while (!number.contains('\n') && timer.elapsed() < kXStartMs &&
               xvfb_.state() != QProcess::NotRunning) {
            xvfb_.waitForReadyRead(kXStepMs);
            number += xvfb_.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"),
                    QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            wm_.setProcessEnvironment(env_);
            wm_.start(QStringLiteral("openbox"), {});
            // A window mapped while the window manager is still starting may
            // never be managed, and stays unmapped: wait until it has
            // announced itself on the root window.
            WaitFor([&] {
                return Tool(QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id");
            });
        }
    }

    void TearDown() override {
        for (auto& process : helpers_)
            Stop(*process);
        Stop(editor_);
        Stop(wm_);
        Stop(xvfb_);
        AppTest::TearDown();
    }

    // Runs a tool to its end; its standard output.
    QByteArray Tool(const QString& name, const QStringList& args, const QByteArray& input = {}) {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start(name, args);
        if (!input.isEmpty()) {
            process.write(input);
            process.closeWriteChannel();
        }
        if (!process.waitForFinished(kXRunMs))
            process.kill();
        process.waitForFinished();
        return process.readAllStandardOutput();
    }

    // Polls until done says so (the program and the tools run on their own).
    static bool WaitFor(const std::function<bool()>& done, int limitMs = kXStartMs) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > limitMs)
                return false;
            QThread::msleep(kXStepMs);
        }
        return true;
    }

    void Keys(const QStringList& keys) {
        QStringList args = {QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
        Tool(QStringLiteral("xdotool"), args + keys);
        QThread::msleep(300);
    }

    // The mapped windows whose name contains name, newest last (the toolkit
    // also names a hidden 1x1 window of the program after it, which takes no
    // keys).
    QByteArray VisibleWindows(const QString& name) {
        return Tool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), name})
            .trimmed();
    }

    // Starts the program on path and waits for its window to take input.
    void Edit(const std::string& path) {
        Stop(editor_);
        editor_.setProcessEnvironment(env_);
        editor_.start(QString::fromStdString(program_), {QString::fromStdString(path)});
        QByteArray window;
        WaitFor([&] {
            window = VisibleWindows(QStringLiteral("Tarn Quillet"));
            return !window.isEmpty();
        });
        ASSERT_FALSE(window.isEmpty()) << "the program's window did not show";
        window_ = QString::fromLatin1(window.split('\n').last());
        Focus();
    }

    void Focus() {
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_});
        QThread::msleep(500);
    }

    std::string program_;
    QString window_;
    QProcessEnvironment env_;
    QProcess xvfb_;
    QProcess wm_;
    QProcess editor_;
    std::vector<std::unique_ptr<QProcess>> helpers_;

private:
    const char* what_;
    std::vector<const char*> tools_;
};
