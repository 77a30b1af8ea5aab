// The print flows on the printer of the run.
#include "print/ui/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>

#include "editor/ui/Resources.h"
#include "platform/Paths.h"
#include "print/ui/PrintAbortDialog.h"
#include "print/ui/PrintSource.h"
#include "print/ui/QtPageDevice.h"
#include "settings/ui/PrinterSetup.h"
#include "text/LineStore.h"

namespace {

constexpr int kPrinterLabelMax = 60;
// The plain name counts as number 0, so up to 10000 names are tried in one folder: "notes.pdf",
// then "notes-1.pdf" to "notes-9999.pdf".
constexpr int kMaxPdfNumber = 9999;
constexpr const char* kCaptionSeparator = ": ";

// The answer holds only for the moment it is asked. Creating the file can still fail later, which
// ReservePdfFile reports by itself.
bool Writable(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// A time that cannot be converted gives a default LocalDateTime, so the document still prints.
LocalDateTime Now() {
    return ToLocalDateTime(std::time(nullptr)).value_or(LocalDateTime{});
}

// Vertical dots per inch of the owner's screen, or of the primary screen without an owner; 0 when
// there is no screen at all.
int ScreenDpi(QWidget* owner) {
    if (owner != nullptr) {
        return owner->logicalDpiY();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 0;
}

}  // namespace

QString PdfFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (Writable(documents)) {
        return documents;
    }
    // The home folder is tried only when the documents folder is missing or read-only. The empty
    // string for neither makes ReservePdfFile fail at once.
    const QString home = QDir::homePath();
    return Writable(home) ? home : QString();
}

bool ReservePdfFile(const QString& folder, const std::string& documentName, PrintOutputFile& file) {
    if (folder.isEmpty()) {
        return false;
    }
    // Only the last suffix goes: "/tmp/a.tar.gz" gives the base "a.tar" and so the file
    // "a.tar.pdf".
    QString base =
        QFileInfo(QString::fromStdString(std::string(NamePart(documentName)))).completeBaseName();
    // A name such as ".profile" has nothing before its last dot, so its base is empty and the file
    // becomes "print.pdf".
    if (base.isEmpty()) {
        base = QStringLiteral("print");
    }
    const QDir dir(folder);
    for (int n = 0; n <= kMaxPdfNumber; ++n) {
        const QString name =
            n == 0 ? base + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(base).arg(n);
        // Creating the file is itself the test for a free name, so there is no gap between a check
        // and the creation in which another program could take the name.
        const int error = file.Create(QFile::encodeName(dir.filePath(name)).toStdString());
        if (error == 0) {
            return true;
        }
        if (error != EEXIST) {
            return false;  // not for lack of a free name
        }
    }
    return false;
}

QString PrinterLabel(const QPrinter& printer) {
    QString label;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        label = QStringLiteral("PDF file on ") + PdfFolder();
    } else {
        const QString name = printer.printerName();
        const QString location = QPrinterInfo::printerInfo(name).location();
        label = location.isEmpty() ? name : name + QStringLiteral(" on ") + location;
    }
    // The cut takes the end of the text, so a long location or folder loses its last characters
    // while the printer's name stays in front.
    return label.left(kPrinterLabelMax);
}

PrintResult PrintTo(QPrinter& target, PrintSource& source, const PrintOptions& options,
                    const PageSetup& page, PrintTotals* totals) {
    const bool hex = source.HexMode();
    const ScreenRows screen{source.FirstVisibleRow(), source.VisibleRows()};
    std::optional<LineSpan> lines;
    std::optional<ByteSpan> bytes;
    HexDoc* doc = nullptr;
    const LineStore* store = nullptr;
    // The span is settled before the abort dialog is made, so an empty range or a missing document
    // returns Nothing without disabling the owner.
    if (hex) {
        doc = source.Hex();
        if (doc != nullptr) {
            bytes = HexPrintSpan(options, doc->Size(), source.HexSelection(), screen);
        }
        if (!bytes) {
            return PrintResult::Nothing;
        }
    } else {
        store = source.Lines();
        if (store != nullptr) {
            lines = TextPrintSpan(options, store->Count(), source.TextSelection(), screen);
        }
        if (!lines) {
            return PrintResult::Nothing;
        }
    }

    const std::string name = source.DocumentName();
    QWidget* owner = source.OwnerWindow();
    // Declared before device and job, so it is destroyed after them: poll holds a bare pointer to
    // the scope, and the device keeps a copy of poll. Without an owner poll stays empty and the
    // print cannot be cancelled.
    std::unique_ptr<PrintAbortScope> abortScope;
    std::function<bool()> poll;
    if (owner != nullptr) {
        const QString caption = ResString(kStrProgramTitle) + QLatin1String(kCaptionSeparator) +
                                ResString(kStrCapPrint);
        abortScope =
            std::make_unique<PrintAbortScope>(owner, caption, QString::fromStdString(name));
        poll = [scope = abortScope.get()] { return scope->Poll(); };
    }

    const QFont screenFont = source.ScreenFont();
    QtPageDevice device(target, screenFont, source.DosMode(), !hex && source.Utf8View(), poll);
    // This is the set for bytes outside DOS mode and UTF-8; the device lets both of those win over
    // it.
    device.SetCodePage(hex ? CodePageId::Windows1252 : source.TextCodePage());
    JobSettings settings;
    settings.tabSize = hex ? 0 : source.TabSize();
    // QFontInfo gives the pixel size of the font really in use, also when the font was set in
    // points, where QFont::pixelSize would return -1.
    settings.screenFont = ScreenFont{QFontInfo(screenFont).pixelSize(), ScreenDpi(owner)};
    settings.draft = options.draftFont;
    settings.pageSetup = page;
    PrintJob job(device, settings);
    // The pointers and spans used here are set, since the returns above left in every other case.
    const PrintResult result =
        hex ? PrintHexFlow(job, *doc, *bytes, source.ShowAllChars(), name, Now(), totals)
            : PrintTextFlow(job, *store, *lines, name, Now(), totals);
    return result;
}

PrintResult PrintToFile(QPrinter& printer, PrintOutputFile& file, PrintSource& source,
                        const PrintOptions& options, const PageSetup& page, PrintTotals* totals) {
    // The name has to be set before PrintTo begins painting. QtPageDevice also reads it to remove
    // the file of an aborted document.
    printer.setOutputFileName(QFile::decodeName(file.Path().c_str()));
    // The device lives inside PrintTo, so its painter has ended by the time this returns and the
    // file can be checked as a whole.
    PrintResult result = PrintTo(printer, source, options, page, totals);
    // Only a print reported as good is checked; a cancelled or failed one keeps its own result.
    if (result == PrintResult::Printed && !file.HoldsCompletePdf()) {
        result = PrintResult::OutputFailed;
    }
    // The file exists, empty, before printing starts, so it must go even when the result is
    // Nothing.
    if (result != PrintResult::Printed) {
        file.Remove();
    }
    return result;
}

PrintResult RunPrint(PrintSource& source, const PrintOptions& options, const PageSetup& page,
                     QPrinter* printer, PrintTotals* totals) {
    // A reference, not a copy: the output file name set during the run stays on the caller's
    // printer, where PrintedNotice reads it.
    QPrinter& target = printer != nullptr ? *printer : SetUpPrinter();
    if (target.outputFormat() != QPrinter::PdfFormat) {
        return PrintTo(target, source, options, page, totals);
    }
    PrintOutputFile file;
    if (!ReservePdfFile(PdfFolder(), source.DocumentName(), file)) {
        // Having no folder or no free name for the PDF counts as having no printer.
        return PrintResult::NoPrinter;
    }
    return PrintToFile(target, file, source, options, page, totals);
}

QString PrintedNotice(const QPrinter& printer, const QFontMetrics& metrics, int width) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        return {};
    }
    const QString lead = QStringLiteral("Printed to ");
    // The lead takes its share of the width first: with 300 pixels and a lead of 70, the path is
    // elided to 230.
    return lead + metrics.elidedText(printer.outputFileName(), Qt::ElideLeft,
                                     width - metrics.horizontalAdvance(lead));
}
