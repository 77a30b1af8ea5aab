// The distribution folder installed into the test's home through the
// install dialog, and the installed editor started with a file from its
// menu entry. Runs when SCRIVO_DIST_DIR names a folder made by make-dist.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>

#include "setup/ui/MenuGroup.h"
#include "ui/setup/SetupFixture.h"

namespace {

using namespace setup;

constexpr int kStartMs = 30000;

class DistInstall : public SetupFixture {
protected:
    void SetUp() override {
        const char* dist = std::getenv("SCRIVO_DIST_DIR");
        if (dist == nullptr || *dist == '\0') {
            GTEST_SKIP() << "SCRIVO_DIST_DIR names no distribution folder";
        }
        dist_ = dist;
    }

    static QProcessEnvironment Environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    // Whether an instance of the editor listens in the runtime directory.
    bool InstanceRunning() const {
        return !QDir(QString::fromStdString(home_.Path("run")))
                    .entryList({"SCRIVOE-*"}, QDir::System | QDir::Files)
                    .isEmpty();
    }

    std::string dist_;
};

TEST_F(DistInstall, InstalledEditorStartsFromItsMenuEntry) {
    Open();
    // The destination offered to a user is in the test's home; root's
    // would be outside it, so it is typed there instead.
    const std::string destination = home_.Path("home/scrivo");
    Type(kCtlSourceEdit, dist_);
    if (Ctl<QLineEdit>(kCtlDestEdit)->text().toStdString() != destination) {
        Type(kCtlDestEdit, destination);
    }
    Alt(Qt::Key_T);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(
        "Setup was successful !\n\nNow you can select menu group \"Quillet\""));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(SetupHome::Read(destination + "/scrivo"), SetupHome::Read(dist_ + "/scrivo"));
    EXPECT_EQ(SetupHome::Read(destination + "/README.TXT").substr(0, 12), "Tarn Quillet");
    EXPECT_EQ(SetupHome::Read(home_.Path("home/.config/scrivo/SCRIVO.INI")).substr(0, 1), ";");

    // The command "scrivo" on a search path with the user's bin directory
    // is the installed editor.
    QProcess version;
    QProcessEnvironment withBin = Environment();
    withBin.insert("PATH", QString::fromStdString(home_.Path("home/.local/bin")) + ":" +
                               withBin.value("PATH"));
    version.setProcessEnvironment(withBin);
    version.start("sh", {"-c", "scrivo --version"});
    ASSERT_TRUE(version.waitForFinished(kStartMs));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(version.readAllStandardOutput().startsWith("Tarn Quillet"));

    // The menu entry's command line starts the editor with a file.
    const QString entry = QString::fromStdString(
        SetupHome::Read(home_.Path("home/.local/share/applications/scrivo-Tarn_Quillet.desktop")));
    const QRegularExpressionMatch exec = QRegularExpression("\nExec=(\\S+) %f\n").match(entry);
    ASSERT_TRUE(exec.hasMatch()) << entry.toStdString();
    EXPECT_EQ(exec.captured(1).toStdString(), destination + "/scrivo");
    const std::string file = home_.Write("notes.txt", "installed and running\n");
    QProcess editor;
    editor.setProcessEnvironment(Environment());
    editor.start(exec.captured(1), {QString::fromStdString(file)});
    ASSERT_TRUE(editor.waitForStarted(kStartMs));
    QElapsedTimer waited;
    waited.start();
    while (!InstanceRunning() && waited.elapsed() < kStartMs &&
           editor.state() == QProcess::Running) {
        editor.waitForFinished(50);
    }
    ASSERT_TRUE(InstanceRunning()) << editor.readAllStandardError().toStdString();

    // A second start hands its file to the running editor and ends.
    QProcess second;
    second.setProcessEnvironment(Environment());
    second.start(exec.captured(1), {QString::fromStdString(home_.Write("more.txt", "more\n"))});
    ASSERT_TRUE(second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitCode(), 0);

    // Closed by the session's end signal.
    editor.terminate();
    if (!editor.waitForFinished(kStartMs)) {
        editor.kill();
        editor.waitForFinished();
        ADD_FAILURE() << "the editor did not end";
    }
}

}  // namespace
