// Real output: documents printed to PDF files and read back with pdftotext,
// the PDF file's name and folder, and Cancel in the abort dialog.
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "platform/ui/DialogLook.h"
#include "print/ui/PrintAbortDialog.h"
#include "print/ui/PrintRun.h"
#include "ui/print/PrintTestSupport.h"

namespace {

// The lines of a page that hold text, trimmed.
QStringList TextRows(const QStringList& page) {
    QStringList rows;
    for (const QString& line : page) {
        // The layout text keeps margins as leading blanks and vertical gaps as empty lines. Both
        // go, so a test can index rows by their printed order alone.
        if (!line.trimmed().isEmpty()) {
            rows.append(line.trimmed());
        }
    }
    return rows;
}

// All tests share one temporary home, so each starts by rebuilding the documents folder and
// setting the same printer and options. A test changes only the members it is about and then calls
// Print().
class PrintRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kIsolatedHome);
        // PDF files left by an earlier test would take the name report.pdf and push the next one
        // to report-1.pdf.
        QDir(DocumentsFolder()).removeRecursively();
        QDir().mkpath(DocumentsFolder());
        printer.setOutputFormat(QPrinter::PdfFormat);
        options.draftFont = false;
        options.range = PrintRange::WholeFile;
    }

    // Prints on the PDF printer and returns the file it wrote.
    QString Print(PrintResult expected = PrintResult::Printed) {
        // The printer still holds the name from the previous call. Clearing it leaves the choice
        // to RunPrint, which is what the name checks below look at.
        printer.setOutputFileName(QString());
        // EXPECT is needed here, since the ASSERT macros return without a value and this method
        // returns a string.
        EXPECT_EQ(RunPrint(source, options, page, &printer, &totals), expected);
        return printer.outputFileName();
    }

    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) {
            lines.push_back("line " + std::to_string(i) + " of the text");
        }
        return lines;
    }

    QPrinter printer{QPrinter::HighResolution};
    TestSource source;
    PrintOptions options;
    PageSetup page;
    // RunPrint fills this in. The tests compare its page count with the PDF, or with the point
    // where a run was cancelled.
    PrintTotals totals;
};

// One counter runs through the text of all pages, so a line that is lost, doubled or out of order
// at a page break shows up as a mismatch.
TEST_F(PrintRunTest, EveryLineOnItsPageInOrderWithHeadingsAndPageNumbers) {
    if (!HavePdfToText()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    source.SetLines(Numbered(300));
    // The expected heading shows what the codes become: for /docs/report.txt, &N gives
    // "report.txt" without the folder, and &P gives the page number, from 1.
    page.headerTemplate = "&N page &P";
    page.footerTemplate = "- &P -";
    const QString pdf = Print();
    EXPECT_EQ(pdf, DocumentsFolder() + QStringLiteral("/report.pdf"));
    const auto pages = PdfPages(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), totals.pages);
    ASSERT_GE(pages.size(), 2u);
    int next = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        const QStringList& lines = pages[p];
        const QString number = QString::number(p + 1);
        // A page needs its heading, at least one text line and its footer. This also keeps first()
        // and last() from being called on an empty list.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.first().trimmed(), QStringLiteral("report.txt page ") + number);
        EXPECT_EQ(lines.last().trimmed(), QStringLiteral("- ") + number + QStringLiteral(" -"));
        // The first and last lines are the heading and the footer, checked above, so only the
        // lines between them count as text.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty()) {
                continue;
            }
            EXPECT_EQ(lines[i].trimmed(), QStringLiteral("line %1 of the text").arg(next))
                << "page " << p + 1;
            ++next;
        }
    }
    // The counter stands one past the last line found, so 300 lines leave 301. A smaller number
    // means that lines are missing at the end.
    EXPECT_EQ(next, 301);
}

TEST_F(PrintRunTest, LinesPrintInTheCharacterSetTheViewShows) {
    if (!HavePdfToText()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // "Grüße €" in UTF-8, and a line with two bytes that begin no sequence.
    const std::vector<std::string> text = {
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC",
        "a\xFF\xE9"
        "b"};
    struct Case {
        bool utf8;
        bool dos;
        QString first;
        QString second;
        CodePageId set = CodePageId::Windows1252;
    };
    const Case cases[] = {
        {true, false, QStringLiteral("Grüße €"), QStringLiteral("a\uFFFD\uFFFDb")},
        {false, false, QStringLiteral("GrÃ¼ÃŸe â‚¬"), QStringLiteral("aÿéb")},
        // DOS mode wins over the UTF-8 view, as on the screen (FF is a
        // no-break space there, which the PDF text gives as a space).
        {true, true, QStringLiteral("Gr├╝├ƒe Γé¼"), QStringLiteral("a Θb")},
        // The code page view's set, here windows-1251.
        {false, false, QStringLiteral("GrГјГџe в‚¬"), QStringLiteral("aяйb"),
         CodePageId::Windows1251},
    };
    for (const Case& c : cases) {
        source.SetLines(text);
        source.utf8 = c.utf8;
        source.dos = c.dos;
        source.codePage = c.set;
        const auto pages = PdfPages(Print());
        ASSERT_EQ(pages.size(), 1u);
        const QStringList rows = TextRows(pages[0]);
        ASSERT_EQ(rows.size(), 2) << rows.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rows[0], c.first) << "utf8 " << c.utf8 << " dos " << c.dos;
        EXPECT_EQ(rows[1], c.second) << "utf8 " << c.utf8 << " dos " << c.dos;
    }
}

TEST_F(PrintRunTest, HexRowsAreTheProgramsOwnDumpLines) {
    if (!HavePdfToText()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const QString path = TestHome().path() + QStringLiteral("/bytes.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // The letters repeat every 26 bytes and a row holds 16, so the five rows printed below all
    // differ and a misplaced row can't pass for another.
    for (int i = 0; i < 1000; ++i) {
        bytes.append(static_cast<char>('A' + i % 26));
    }
    file.write(bytes);
    // Closing writes out the buffered bytes, so the document opened below sees all 1000.
    file.close();
    source.hex = true;
    source.name = path.toStdString();
    ASSERT_EQ(source.doc.Open(path.toLocal8Bit().constData()), HexOpenResult::Ok);
    // The change is made in the open document and not written to the file by this test, so finding
    // it on paper shows that the print reads the document. The letters A to Z are 41 to 5A, so 7A
    // can come only from this byte.
    ASSERT_EQ(source.doc.SetByte(0x123, 'z'), SetByteResult::Done);
    options.range = PrintRange::AddressRange;
    // This address lies inside a row, and printing begins at that row's start, 0x100. With the end
    // at 0x140 that makes the rows 100, 110, 120, 130 and 140, five in all.
    options.fromAddress = 0x105;
    options.toAddress = 0x140;  // a row start: that row is printed
    const auto pages = PdfPages(Print());
    ASSERT_EQ(pages.size(), 1u);
    const QStringList rows = TextRows(pages[0]);
    ASSERT_EQ(rows.size(), 5);
    for (int r = 0; r < 5; ++r) {
        const int32_t at = 0x100 + r * 16;
        unsigned char row[16] = {};
        source.doc.ReadBlock(at, 16, row);
        char line[kDumpLineBufferSize];
        source.doc.FormatDumpLine(line, at, row, false);
        // The layout text may hold a different number of blanks between the columns, so runs of
        // blanks are reduced to one on both sides.
        EXPECT_EQ(rows[r].simplified(), QString::fromLatin1(line).simplified());
    }
    // Row 2 starts at 0x120 and so holds the changed byte at 0x123.
    EXPECT_TRUE(rows[2].contains(QStringLiteral("7A")));
}

TEST_F(PrintRunTest, PdfFilesNeverReplaceOthersAndNeedAFolder) {
    source.SetLines({"one"});
    options.draftFont = true;  // the printer's own font
    EXPECT_EQ(QFileInfo(Print()).fileName(), QStringLiteral("report.pdf"));
    EXPECT_EQ(QFileInfo(Print()).fileName(), QStringLiteral("report-1.pdf"));
    EXPECT_EQ(QFileInfo(Print()).fileName(), QStringLiteral("report-2.pdf"));
    EXPECT_GT(QFileInfo(DocumentsFolder() + QStringLiteral("/report.pdf")).size(), 0);

    // Nothing to print: no file is left behind.
    options.range = PrintRange::Selection;
    // The source has no selection, so this range is empty.
    Print(PrintResult::Nothing);
    options.range = PrintRange::WholeFile;
    page.topMargin = 5000;
    Print(PrintResult::NoRoom);
    // Three files exist by now, so report-3.pdf is the name that either of the two failed runs
    // would have taken.
    EXPECT_FALSE(QFileInfo::exists(DocumentsFolder() + QStringLiteral("/report-3.pdf")));
    page.topMargin = 0;

    // Without a documents folder the home folder takes the file; with
    // neither there is no printer.
    QDir(DocumentsFolder()).removeRecursively();
    EXPECT_EQ(QFileInfo(Print()).absolutePath(), QFileInfo(TestHome().path()).absoluteFilePath());
    // HOME belongs to the whole process, so it is saved here and put back after the check for the
    // code that follows.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", home + "/missing");
    Print(PrintResult::NoPrinter);
    qputenv("HOME", home);

    // A printer that does not start.
    printer.setOutputFileName(TestHome().path() + QStringLiteral("/missing/out.pdf"));
    // PrintTo is called directly because Print() would clear the file name set above. The folder
    // in that name doesn't exist, so the file can't be created.
    EXPECT_EQ(PrintTo(printer, source, options, page), PrintResult::NoPrinter);
}

// A disk that takes no byte, or only the first few thousand, as a full one
// does: the print fails (its caller beeps) and no empty or cut-short PDF
// file is left to pass for a printed one.
TEST_F(PrintRunTest, APrintTheDiskCannotTakeFailsAndLeavesNoFile) {
    source.SetLines(Numbered(300));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    for (const rlim_t room : {rlim_t{0}, rlim_t{4096}}) {
        const rlimit limit{room, old.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        printer.setOutputFileName(QString());
        const PrintResult result = RunPrint(source, options, page, &printer, &totals);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_EQ(result, PrintResult::OutputFailed) << room << " bytes";
        EXPECT_TRUE(PrintFailed(result));
        EXPECT_EQ(QDir(DocumentsFolder()).entryList(QDir::Files), QStringList()) << room;
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(QFileInfo(Print()).fileName(), QStringLiteral("report.pdf")) << "room again";
}

// Where the PDF file went, for the status line: its path, with its front
// elided where the pane is too narrow, so that the file's name shows.
TEST_F(PrintRunTest, ThePrintedNoticeNamesThePdfFile) {
    source.SetLines({"one"});
    const QString pdf = Print();
    const QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(PrintedNotice(printer, metrics, 10000), QStringLiteral("Printed to ") + pdf);
    const int narrow = metrics.horizontalAdvance(QStringLiteral("Printed to .../report.pdf"));
    const QString cut = PrintedNotice(printer, metrics, narrow);
    EXPECT_LE(metrics.horizontalAdvance(cut), narrow);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Printed to \u2026"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("report.pdf"))) << cut.toStdString();
}

TEST_F(PrintRunTest, CancelInTheAbortDialogStopsBetweenPages) {
    // The text has to fill more than one page, or the run would end before Cancel could stop it.
    source.SetLines(Numbered(2000));
    QWidget owner;
    owner.show();
    source.owner = &owner;
    bool ownerWasDisabled = false;
    QString caption;
    QString shownName;
    // The timer fires once events are processed, which happens inside Print() below while the
    // dialog is up. The captured locals are still alive then, and the values are kept for checks
    // after the run.
    QTimer::singleShot(0, [&] {
        PrintAbortDialog* dialog = ActivePrintAbortDialog();
        ASSERT_NE(dialog, nullptr);
        ownerWasDisabled = !owner.isEnabled();
        caption = dialog->windowTitle();
        shownName = dialog->findChild<QLabel*>(ControlName(kCtlAbortDocumentName))->text();
        dialog->findChild<QPushButton*>(ControlName(kCtlCancel))->click();
    });
    const QString pdf = Print(PrintResult::Cancelled);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_EQ(caption, QStringLiteral("Tarn Quillet: Print ..."));
    EXPECT_EQ(shownName, QStringLiteral("/docs/report.txt"));
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(ActivePrintAbortDialog(), nullptr);
    EXPECT_EQ(totals.pages, 1);  // the first page was under way when Cancel came
    // The page already printed is not kept: a cancelled run leaves no PDF file.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

}  // namespace
