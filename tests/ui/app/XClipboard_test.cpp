// The clipboard and the primary selection as other X programs see them: the
// built program runs on its own Xvfb server and is driven with real X input
// (xdotool); xclip stands for every other program. Skipped with a message
// where Xvfb, xclip, xdotool or xprop is missing.
#include <QDir>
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
#include <sstream>

#include "ui/app/AppFixture.h"

namespace {

constexpr int kStartMs = 30000;
constexpr int kStepMs = 100;
constexpr int kRunMs = 10000;
constexpr int kCopyAttempts = 4;
constexpr int kCopyWaitMs = 8000;
constexpr int kSaveAttempts = 6;
constexpr int kSaveWaitMs = 3000;

std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return {};
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/scrivo";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished();
    }
}

class XClipboardTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        program_ = ProgramPath();
        for (const char* tool : {"Xvfb", "xclip", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: the X clipboard is not checked";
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
        while (!number.contains('\n') && timer.elapsed() < kStartMs &&
               xvfb_.state() != QProcess::NotRunning) {
            xvfb_.waitForReadyRead(kStepMs);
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
        if (!process.waitForFinished(kRunMs))
            process.kill();
        process.waitForFinished();
        return process.readAllStandardOutput();
    }

    // xclip serving text as another program's selection until the test ends.
    void Offer(const char* selection, const QByteArray& text) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                        QString::fromLatin1(selection), QStringLiteral("-i")});
        process->waitForStarted(kRunMs);
        process->write(text);
        process->waitForBytesWritten(kRunMs);
        process->closeWriteChannel();
        helpers_.push_back(std::move(process));
        // xclip owns the selection once it has read all of its input.
        WaitFor([&] { return Read(selection) == text; });
    }

    // Polls until done says so (the program and the tools run on their own).
    static bool WaitFor(const std::function<bool()>& done, int limitMs = kStartMs) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > limitMs)
                return false;
            QThread::msleep(kStepMs);
        }
        return true;
    }

    QByteArray Read(const char* selection) {
        return Tool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QString::fromLatin1(selection), QStringLiteral("-t"),
                                              QStringLiteral("UTF8_STRING")});
    }

    void Keys(const QStringList& keys) {
        QStringList args = {QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
        Tool(QStringLiteral("xdotool"), args + keys);
        QThread::msleep(300);
    }

    // Starts the program on path and waits for its window to take input.
    void Edit(const std::string& path) {
        Stop(editor_);
        editor_.setProcessEnvironment(env_);
        editor_.start(QString::fromStdString(program_), {QString::fromStdString(path)});
        QElapsedTimer timer;
        timer.start();
        QByteArray window;
        while (window.isEmpty() && timer.elapsed() < kStartMs) {
            QThread::msleep(kStepMs);
            // Only a mapped window: the toolkit also names a hidden 1x1 window
            // of the program after it, which takes no keys.
            window = Tool(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("Tarn Quillet")})
                         .trimmed();
        }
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

    // Sends keys that select and copy until the clipboard holds expected: a
    // window that has just shown may not take keys yet on a loaded machine,
    // and selecting and copying again changes nothing.
    void CopyUntil(const QStringList& keys, const QByteArray& expected) {
        for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
            Keys(keys);
            if (WaitFor([&] { return Read("clipboard") == expected; }, kCopyWaitMs))
                return;
            Focus();
        }
    }

    // Pastes with Ctrl+V, then saves until the file holds expected: under load
    // a save typed right behind the paste can run before the other program's
    // text has arrived, and saving again is harmless.
    void PasteAndSave(const std::string& path, const std::string& expected,
                      const QStringList& before = {}, const QStringList& after = {}) {
        Keys(before + QStringList{QStringLiteral("ctrl+v")} + after);
        for (int attempt = 0; attempt < kSaveAttempts && ReadAll(path) != expected; ++attempt) {
            Keys({QStringLiteral("ctrl+s")});
            WaitFor([&] { return ReadAll(path) == expected; }, kSaveWaitMs);
        }
    }

    std::string program_;
    QString window_;
    QProcessEnvironment env_;
    QProcess xvfb_;
    QProcess wm_;
    QProcess editor_;
    std::vector<std::unique_ptr<QProcess>> helpers_;
};

TEST_F(XClipboardTest, OtherProgramsGetUtf8WithLfAndTheirTextIsPasted) {
    // The UTF-8 view: copy and the primary selection as the bytes are, LF.
    const std::string utf8 = WriteFile("u.txt",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e\nzwei \xE6\x97\xA5\n");
    ASSERT_NO_FATAL_FAILURE(Edit(utf8));
    const QByteArray copied =
        "Gr\xC3\xBC\xC3\x9F"
        "e\nzwei \xE6\x97\xA5\n";
    CopyUntil(
        {QStringLiteral("ctrl+Home"), QStringLiteral("shift+ctrl+End"), QStringLiteral("ctrl+c")},
        copied);
    EXPECT_EQ(Read("clipboard").toStdString(), copied.toStdString());
    WaitFor([&] { return Read("primary") == copied; });
    EXPECT_EQ(Read("primary").toStdString(), copied.toStdString());
    // Another program's text with CR LF goes in as it is.
    Offer("clipboard", "\xCE\xA9\xE2\x82\xAC ok\r\nnext");
    const std::string pasted =
        "Gr\xC3\xBC\xC3\x9F"
        "e\nzwei \xE6\x97\xA5\n\xCE\xA9\xE2\x82\xAC ok\nnext";
    PasteAndSave(utf8, pasted, {QStringLiteral("ctrl+End")});
    EXPECT_EQ(ReadAll(utf8), pasted);

    // A code page file: its characters reach other programs as UTF-8, text
    // the code page holds is converted on the way in, the rest is refused.
    const std::string ansi = WriteFile("a.txt", "caf\xE9\r\nx\r\n");
    ASSERT_NO_FATAL_FAILURE(Edit(ansi));
    CopyUntil({QStringLiteral("shift+End"), QStringLiteral("ctrl+c")}, "caf\xC3\xA9");
    EXPECT_EQ(Read("clipboard").toStdString(), "caf\xC3\xA9");
    Offer("clipboard", "\xC3\xBC\xE2\x82\xAC");  // u-umlaut and the euro sign
    PasteAndSave(ansi, "caf\xE9\r\nx\r\n\xFC\x80", {QStringLiteral("ctrl+End")});
    EXPECT_EQ(ReadAll(ansi), "caf\xE9\r\nx\r\n\xFC\x80");
    // Refused: a beep and nothing pasted; the "!" typed after it marks the save.
    Offer("clipboard", "\xE6\x97\xA5");  // no byte of code page 1252
    PasteAndSave(ansi, "caf\xE9\r\nx\r\n\xFC\x80!", {}, {QStringLiteral("exclam")});
    EXPECT_EQ(ReadAll(ansi), "caf\xE9\r\nx\r\n\xFC\x80!");
}

}  // namespace
