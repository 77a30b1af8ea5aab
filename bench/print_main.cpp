// scrivo-bench-print, run by `scrivo-bench print`: the text or hex print
// flow of a file onto a new PDF file, as the editor prints it, with the
// number of pages and lines. A program of its own, so that only it loads the
// toolkit and the other benchmark commands start without it.
#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ui/FontRecord.h"
#include "print/PageSetup.h"
#include "print/PrintFlows.h"
#include "print/ui/PrintRun.h"
#include "print/ui/PrintSource.h"
#include "text/TextFile.h"

namespace {

// Prints one file to a new PDF without a window and reports pages, lines and time. The arguments
// are turned into print options, a page setup and a FileSource, which answers the print code's
// questions in place of the editor. The toolkit application is made next, then the input is opened
// as text or hex, then the output file is created, and last the print flow runs over all of them.
// Wrong arguments return 2 and failures return 1.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kDefaultTabSize = 8;
constexpr int kMarginCount = 3;

using Clock = std::chrono::steady_clock;

// A file opened as the editor opens it, in one mode, with no selection and
// no window.
class FileSource : public PrintSource {
public:
    // Decides which of the two documents below gets filled: lines for text, doc for hex. It must
    // be final before the file is opened.
    bool hex = false;
    std::string path;
    std::unique_ptr<LineStore> lines;
    HexDoc doc;

    bool HexMode() const override { return hex; }
    std::string DocumentName() const override { return path; }
    // Null in hex mode, where no text is loaded.
    const LineStore* Lines() const override { return lines.get(); }
    std::optional<TextRange> TextSelection() const override { return std::nullopt; }
    // Never null, even in text mode, where doc has not been opened; HexMode() tells which document
    // holds the file.
    HexDoc* Hex() override { return &doc; }
    std::optional<ByteRange> HexSelection() const override { return std::nullopt; }
    bool ShowAllChars() const override { return false; }
    int64_t FirstVisibleRow() const override { return 0; }
    int32_t VisibleRows() const override { return 0; }
    QFont ScreenFont() const override { return FontFromRecord(DefaultLogFont(), hex); }
    bool DosMode() const override { return false; }
    bool Utf8View() const override { return false; }
    int TabSize() const override { return kDefaultTabSize; }
    QWidget* OwnerWindow() override { return nullptr; }
};

// Reads exactly three decimal numbers in the order left, top, bottom: "250,200,150" sets them to
// 250, 200 and 150. Numbers before a faulty one are already stored when it returns false, so the
// page must not be used after a failure.
bool ParseMargins(const char* text, PageSetup& page) {
    uint16_t* fields[kMarginCount] = {&page.leftMargin, &page.topMargin, &page.bottomMargin};
    const char* at = text;
    for (int i = 0; i < kMarginCount; ++i) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 10);
        // No digits at all, as in the middle of "250,,150", leaves end at the start of the number.
        // The limit is tested before the value is narrowed to 16 bits, and the last number must
        // end the string.
        if (end == at || value > kMarginLimit ||
            (i + 1 < kMarginCount ? *end != ',' : *end != '\0')) {
            return false;
        }
        *fields[i] = static_cast<uint16_t>(value);
        // Steps over the comma; after the last number the pointer is no longer read.
        at = end + 1;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: scrivo-bench print FILE OUT.pdf [--hex] [--draft] [--from N --to M]"
                 " [--header T] [--footer T] [--margins L,T,B]\n"
                 "  margins in hundredths of a centimetre; --from/--to are lines from 1, or byte"
                 " addresses with --hex (0x for hexadecimal)\n");
    return kUsageError;
}

}  // namespace

// argv[0] is the command name, as scrivo-bench passes it on.
int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    FileSource source;
    source.path = argv[1];
    const char* out = argv[2];
    PrintOptions options;
    options.draftFont = false;
    options.range = PrintRange::WholeFile;
    PageSetup page;
    bool haveFrom = false;
    bool haveTo = false;
    unsigned long from = 0;
    unsigned long to = 0;
    for (int i = 3; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--hex") == 0) {
            source.hex = true;
        } else if (std::strcmp(argv[i], "--draft") == 0) {
            options.draftFont = true;
        } else if (std::strcmp(argv[i], "--from") == 0 && hasValue) {
            // Base 0 lets the prefix choose: 0x10 is 16, but 010 is octal and means 8.
            from = std::strtoul(argv[++i], nullptr, 0);
            haveFrom = true;
        } else if (std::strcmp(argv[i], "--to") == 0 && hasValue) {
            to = std::strtoul(argv[++i], nullptr, 0);
            haveTo = true;
        } else if (std::strcmp(argv[i], "--header") == 0 && hasValue) {
            page.headerTemplate = argv[++i];
        } else if (std::strcmp(argv[i], "--footer") == 0 && hasValue) {
            page.footerTemplate = argv[++i];
        } else if (std::strcmp(argv[i], "--margins") == 0 && hasValue) {
            if (!ParseMargins(argv[++i], page)) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    // A range needs both ends; one alone is refused rather than completed with a default.
    if (haveFrom != haveTo) {
        return Usage();
    }
    // Copied after the loop because --hex may come anywhere among the options.
    options.hexMode = source.hex;
    if (haveFrom) {
        // The same two numbers fill the line pair and the address pair, and the range kind says
        // which pair is meant.
        options.range = source.hex ? PrintRange::AddressRange : PrintRange::LineRange;
        options.fromLine = static_cast<int32_t>(from);
        options.toLine = static_cast<int32_t>(to);
        options.fromAddress = static_cast<uint32_t>(from);
        options.toAddress = static_cast<uint32_t>(to);
    }

    // Has to happen before the application is made, since Qt picks its platform then. A platform
    // chosen by the user is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Qt is shown just the program name, so it does not try to read this command's options. It
    // keeps a reference to the count, which must therefore live as long as app.
    int appArgc = 1;
    QApplication app(appArgc, argv);
    // Started after the toolkit is up, so the time covers opening and printing but not Qt's start.
    const auto start = Clock::now();
    if (source.hex) {
        if (source.doc.Open(source.path.c_str()) != HexOpenResult::Ok) {
            std::fprintf(stderr, "cannot open %s\n", source.path.c_str());
            return kFailure;
        }
    } else {
        int32_t longest = 0;
        FileOutcome outcome;
        if (!LoadText(source.path.c_str(), source.lines, longest, nullptr, &outcome)) {
            std::fprintf(stderr, "load %s failed: status %d %s\n", source.path.c_str(),
                         outcome.status, ReasonText(outcome));
            return kFailure;
        }
    }
    // As the editor makes its PDF files: never over an existing file, never
    // through a link, and removed unless the disk took it whole.
    PrintOutputFile file;
    // Create returns 0 or an error number. It comes after the load, so an input that cannot be
    // opened leaves no output file behind.
    if (const int error = file.Create(out)) {
        std::fprintf(stderr, "print: cannot create %s: %s\n", out, std::strerror(error));
        return kFailure;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintTotals totals;
    const PrintResult result = PrintToFile(printer, file, source, options, page, &totals);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (result != PrintResult::Printed) {
        std::fprintf(stderr, "print failed (%d)\n", static_cast<int>(result));
        return kFailure;
    }
    std::printf("pages %d lines %lld\n", totals.pages, static_cast<long long>(totals.lines));
    std::fprintf(stderr, "print: %.1f ms\n", ms);
    return 0;
}
