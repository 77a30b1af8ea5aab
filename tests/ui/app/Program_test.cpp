// The built program as a whole: no display, and a second start that hands
// its file to an instance running in this test process.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>

#include "ui/app/AppFixture.h"

namespace {

// The program lies beside the tests folder of the build.
std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/')) + "/scrivo";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

class ProgramTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        program_ = ProgramPath();
        if (program_.empty()) {
            GTEST_SKIP() << "the program is not built";
        }
    }

    // Runs the program to its end with env; returns the exit code.
    int Run(const QStringList& args, const QProcessEnvironment& env, QByteArray* errors = nullptr,
            QByteArray* output = nullptr) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(program_), args);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors != nullptr) {
            *errors = process.readAllStandardError();
        }
        if (output != nullptr) {
            *output = process.readAllStandardOutput();
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    std::string program_;
};

TEST_F(ProgramTest, NoDisplayEndsWithAMessage) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QByteArray errors;
    EXPECT_EQ(Run({}, env, &errors), 1);
    EXPECT_TRUE(errors.contains("display")) << errors.toStdString();
}

// --help and --version print and end before the program looks for a
// display or a running instance.
TEST_F(ProgramTest, HelpAndVersionPrintAndEndWithoutAWindow) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    for (const char* option : {"--help", "--version"}) {
        QByteArray output;
        EXPECT_EQ(Run({QString::fromLatin1(option)}, env, nullptr, &output), 0) << option;
        EXPECT_TRUE(output.startsWith(
            std::string_view(option) == "--help" ? "Usage: scrivo" : "Tarn Quillet (scrivo) "))
            << output.toStdString();
    }
}

TEST_F(ProgramTest, SecondStartHandsOverAndEnds) {
    const std::string first = WriteFile("first.txt", "first\r\n");
    const std::string second = WriteFile("second.txt", "second\r\n");
    MainWin* running = Start({first});
    ASSERT_NE(running, nullptr);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(Run({QString::fromStdString(second)}, env), 0);
    for (int i = 0; i < 200 && running->CurrentFileName() != second; ++i) {
        ui::Settle();
    }
    EXPECT_EQ(running->CurrentFileName(), second);
}

}  // namespace
