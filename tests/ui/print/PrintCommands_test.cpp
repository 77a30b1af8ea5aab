// The print commands of the real main window: command 117 in both modes
// with the print dialog, UM_PRINTFILE, and the built program started with
// -P on a machine without a printer; the PDF files read back.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>

#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "print/ui/PrintDialogIds.h"
#include "settings/ui/PrinterSetup.h"
#include "ui/app/AppFixture.h"
#include "ui/print/PrintTestSupport.h"

namespace {

// No printer: the printing system is asked at an address where none answers.
const bool kNoPrinters = [] {
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    return true;
}();

class PrintCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(kNoPrinters);
        // The fixture's home folder, with a documents folder for the PDF files.
        documents_ = QString::fromStdString(dir_) + QStringLiteral("/home/Documents");
        ASSERT_TRUE(QDir().mkpath(documents_));
        ResetPrinterSetup();
        SetUpPrinter().setOutputFormat(QPrinter::PdfFormat);
    }

    // Answers the print dialog: records the checked range button, then Ok.
    DialogAnswer PrintOk() {
        return [this](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), DialogName(kDlgPrint));
            for (int id = kCtlRangeScreen; id <= kCtlRangeLines; ++id) {
                auto* button = dialog.findChild<QRadioButton*>(ControlName(id));
                if (button != nullptr && button->isChecked()) {
                    checkedRange = id;
                }
            }
            dialog.findChild<QAbstractButton*>(ControlName(kCtlOk))->click();
            return dialog.result();
        };
    }

    QStringList PdfFiles() const {
        return QDir(documents_).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // The non-empty lines of every page, trimmed.
    QStringList PdfLines(const QString& name) const {
        QStringList out;
        for (const QStringList& page : PdfPages(documents_ + QLatin1Char('/') + name)) {
            for (const QString& line : page) {
                if (!line.trimmed().isEmpty()) {
                    out.append(line.trimmed());
                }
            }
        }
        return out;
    }

    int checkedRange = 0;
    QString documents_;
};

TEST_F(PrintCommandsTest, TextModePrintsTheSelectedLinesAfterTheDialog) {
    if (!HavePdfToText()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const std::string file = WriteFile("notes.txt", "alpha\nbeta\ngamma\ndelta\n");
    MainWin* win = Start({file});
    ASSERT_NE(win, nullptr);
    win->TextView()->Editor().SetCaret(2, 1, false);
    win->TextView()->Editor().SetCaret(1, 2, true);  // "ta\nga" of lines 2 and 3
    dialogAnswers.push_back(PrintOk());
    const int beeps = BeepCount();
    win->Command(kCmdPrint);
    EXPECT_EQ(checkedRange, kCtlRangeSelection);
    EXPECT_EQ(BeepCount(), beeps);
    ASSERT_EQ(PdfFiles(), QStringList{QStringLiteral("notes.pdf")});
    EXPECT_EQ(PdfLines(QStringLiteral("notes.pdf")),
              (QStringList{QStringLiteral("beta"), QStringLiteral("gamma")}));

    // Without a selection the earlier "Selected lines" becomes the whole file.
    win->TextView()->Editor().SetCaret(0, 0, false);
    dialogAnswers.push_back(PrintOk());
    win->Command(kCmdPrint);
    EXPECT_EQ(checkedRange, kCtlRangeWhole);
    EXPECT_EQ(PdfLines(QStringLiteral("notes-1.pdf")).size(), 4);

    // UM_PRINTFILE prints the whole file without the dialog.
    win->PrintFile();
    EXPECT_EQ(PdfLines(QStringLiteral("notes-2.pdf")).size(), 4);
    EXPECT_EQ(dialogTitles.size(), 2u);
}

// A print the disk cannot take (no byte, as a full documents folder) beeps,
// says nothing of a file and leaves none; after a PDF file is written the
// status line says where it went.
TEST_F(PrintCommandsTest, AFullDiskBeepsAndAWrittenPdfFileIsNamed) {
    const std::string file = WriteFile("unistd.txt", "alpha\nbeta\n");
    MainWin* win = Start({file});
    ASSERT_NE(win, nullptr);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit full{0, old.rlim_max};
    const int beeps = BeepCount();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    win->PrintFile();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(PdfFiles(), QStringList());
    EXPECT_EQ(win->Status().hint, QString());

    dialogAnswers.push_back(PrintOk());
    win->Command(kCmdPrint);
    ASSERT_EQ(PdfFiles(), QStringList{QStringLiteral("unistd.pdf")});
    const QString notice = win->Status().hint;
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Printed to "))) << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QStringLiteral("/unistd.pdf"))) << notice.toStdString();
    EXPECT_TRUE((documents_ + QStringLiteral("/unistd.pdf")).endsWith(notice.mid(12)))
        << "the front of the path elided where the pane is narrow";
}

TEST_F(PrintCommandsTest, AnEmptyTextOffersNothingAndFailuresBeep) {
    MainWin* win = Start({});
    ASSERT_NE(win, nullptr);
    win->Command(kCmdPrint);
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_TRUE(PdfFiles().isEmpty());

    // Nowhere to write the PDF file: the print request beeps.
    StopLast();
    const std::string file = WriteFile("a.txt", "text\n");
    MainWin* other = Start({file});
    ASSERT_NE(other, nullptr);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", home + "/missing");
    const int beeps = BeepCount();
    other->PrintFile();
    EXPECT_EQ(BeepCount(), beeps + 1);
    qputenv("HOME", home);
}

TEST_F(PrintCommandsTest, HexModePrintsTheScreenWithoutASelection) {
    if (!HavePdfToText()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes.push_back(static_cast<char>('a' + i % 26));
    }
    const std::string file = WriteFile("data.bin", bytes);
    MainWin* win = Start({file});
    ASSERT_NE(win, nullptr);
    win->Command(kCmdHexMode);
    ASSERT_TRUE(win->HexMode());
    HexEdit* hex = win->HexView();
    ASSERT_NE(hex, nullptr);
    dialogAnswers.push_back(PrintOk());
    win->Command(kCmdPrint);
    EXPECT_EQ(checkedRange, kCtlRangeScreen);
    const QStringList rows = PdfLines(QStringLiteral("data.pdf"));
    ASSERT_EQ(rows.size(), hex->YPage() + 1);  // the rows shown and one more
    for (qsizetype r = 0; r < rows.size(); ++r) {
        unsigned char row[16] = {};
        hex->Doc().ReadBlock(static_cast<int32_t>(r * 16), 16, row);
        char line[kDumpLineBufferSize];
        hex->Doc().FormatDumpLine(line, static_cast<int32_t>(r * 16), row, false);
        EXPECT_EQ(rows[r].simplified(), QString::fromLatin1(line).simplified());
    }
}

TEST_F(PrintCommandsTest, AHandOverWhilePrintingWaitsForTheDocumentToEnd) {
    std::string text;
    for (int i = 1; i <= 2000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    const std::string first = WriteFile("first.txt", text);
    const std::string second = WriteFile("second.txt", "second\n");
    MainWin* win = Start({first});
    ASSERT_NE(win, nullptr);
    std::string nameDuringPrint;
    QTimer::singleShot(0, win, [&] {
        // As the instance channel delivers them, while the abort dialog runs.
        win->OpenHandedOverFile(QByteArray::fromStdString(second), true);
        win->PrintFile();
        nameDuringPrint = win->CurrentFileName();
    });
    win->PrintFile();
    EXPECT_EQ(nameDuringPrint, first);
    for (int i = 0; i < 100 && PdfFiles().size() < 2; ++i) {
        ui::Settle();
        QThread::msleep(20);
    }
    EXPECT_EQ(win->CurrentFileName(), second);
    EXPECT_EQ(PdfFiles(), (QStringList{QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
}

// The built program lies beside the tests folder of the build.
QString ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        return {};
    }
    QDir dir = QFileInfo(QString::fromLocal8Bit(self, n)).dir();
    dir.cdUp();
    const QString path = dir.filePath(QStringLiteral("scrivo"));
    return QFileInfo(path).isExecutable() ? path : QString();
}

TEST_F(PrintCommandsTest, StartedWithPPrintsTheFileToPdfWithoutAPrinter) {
    const QString program = ProgramPath();
    if (program.isEmpty() || !HavePdfToText()) {
        GTEST_SKIP() << "the program or pdftotext is missing";
    }
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    const std::string file = WriteFile("long.txt", text);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("-P"), QString::fromStdString(file)});
    ASSERT_TRUE(process.waitForStarted());
    // The program stays open after printing; the file is complete once
    // pdftotext reads the last line from it.
    QElapsedTimer clock;
    clock.start();
    QStringList lines;
    while (clock.elapsed() < 20000) {
        if (PdfFiles() == QStringList{QStringLiteral("long.pdf")}) {
            lines = PdfLines(QStringLiteral("long.pdf"));
            if (!lines.isEmpty() && lines.last() == QStringLiteral("row 300")) {
                break;
            }
        }
        QThread::msleep(50);
    }
    process.kill();
    process.waitForFinished();
    ASSERT_EQ(lines.size(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(lines[i], QStringLiteral("row %1").arg(i + 1));
    }
}

}  // namespace
