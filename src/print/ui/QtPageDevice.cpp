// Drawing a print job's pages with a painter on a Qt printer.
#include "print/ui/QtPageDevice.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPrinter>

#include "platform/Charset.h"
#include "text/Utf8Text.h"

namespace {

// The printer's own font of draft printing: the fixed font at 10 points.
constexpr int kDraftPointSize = 10;
// What an invalid byte of UTF-8 text prints as, as the text view shows it.
constexpr char32_t kInvalidBytePlaceholder = 0xFFFD;
// Code points below this go through the code page 1252 table in Characters, even in UTF-8 text.
constexpr char32_t kAsciiEnd = 0x80;

}  // namespace

// DOS mode is settled against UTF-8 here, so later code tests utf8_ alone. font_ starts as the
// screen font, so Measures works before a font is selected.
QtPageDevice::QtPageDevice(QPrinter& printer, const QFont& screenFont, bool dosMode, bool utf8,
                           std::function<bool()> cancelPoll)
    : printer_(printer),
      screenFont_(screenFont),
      font_(screenFont),
      dosMode_(dosMode),
      utf8_(utf8 && !dosMode),
      cancelPoll_(std::move(cancelPoll)) {}

// A painter still active means the document was neither ended nor aborted, so it is unfinished and
// gets dropped.
QtPageDevice::~QtPageDevice() {
    if (painter_.isActive()) {
        AbortDocument();
    }
}

// Pixels and millimetres describe the same printable rectangle: 4800 pixels at 600 dpi are 8
// inches or 203.2 mm, given as 203.
DeviceGeometry QtPageDevice::Geometry() const {
    const QPageLayout layout = printer_.pageLayout();
    const QRect pixels = layout.paintRectPixels(printer_.resolution());
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    DeviceGeometry g;
    g.printableWidth = pixels.width();
    g.printableHeight = pixels.height();
    g.widthMm = qRound(mm.width());
    g.heightMm = qRound(mm.height());
    g.dpiY = printer_.resolution();
    return g;
}

// Both select functions change font_ only. The painter takes it over in BeginDocument and when
// ReadyForOutput opens a new page, so a font selected in mid-page shows from the next page on.
void QtPageDevice::SelectDefaultFont() {
    font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font_.setPointSize(kDraftPointSize);
}

void QtPageDevice::SelectScaledFont(int32_t charHeight) {
    // Starting again from the screen font drops an earlier draft font or size. Heights of 0 or
    // less become 1, since QFont accepts only positive pixel sizes.
    font_ = screenFont_;
    font_.setPixelSize(charHeight > 0 ? charHeight : 1);
}

FontMeasures QtPageDevice::Measures() const {
    // Measured against the printer, so the values are in its pixels and match the coordinates
    // TextAt receives.
    const QFontMetrics metrics(font_, &printer_);
    FontMeasures m;
    m.averageCharWidth = metrics.averageCharWidth();
    m.height = metrics.height();
    // Some fonts report a negative leading, which would pull the lines together.
    m.externalLeading = metrics.leading() > 0 ? metrics.leading() : 0;
    return m;
}

bool QtPageDevice::BeginDocument(const std::string& documentName) {
    // The name must be set before the painter begins, as that starts the print job.
    printer_.setDocName(QString::fromStdString(documentName));
    if (!painter_.begin(&printer_)) {
        return false;
    }
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    // Clearing both flags lets the same device print another document after a failed one.
    pageEnded_ = false;
    failed_ = false;
    return true;
}

QString QtPageDevice::Characters(std::string_view text) const {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    if (utf8_) {
        for (size_t i = 0; i < text.size();) {
            const Utf8Char ch = DecodeUtf8(text.data(), text.size(), i);
            // ASCII as the view shows it, control characters as pictures.
            const char32_t code = ch.code < kAsciiEnd
                                      ? Cp1252ToUnicode(static_cast<unsigned char>(ch.code))
                                  : ch.valid ? ch.code
                                             : kInvalidBytePlaceholder;
            // QString holds UTF-16, so a code above U+FFFF is appended as two units. The bytes C3
            // A9 give the one character U+00E9, and i moves on by 2.
            out.append(QString::fromUcs4(&code, 1));
            i += ch.length;
        }
        return out;
    }
    const CodePageId set = dosMode_ ? CodePageId::Ibm437 : codePage_;
    for (const char byte : text) {
        const char32_t code = CodePageShown(set, static_cast<unsigned char>(byte));
        out.append(QString::fromUcs4(&code, 1));
    }
    return out;
}

bool QtPageDevice::ReadyForOutput() {
    if (!painter_.isActive() || failed_) {
        return false;
    }
    // The new page is opened only when something is drawn on it, so no blank page follows the
    // last: three pages call EndPage three times but newPage twice.
    if (pageEnded_) {
        pageEnded_ = false;
        if (!printer_.newPage()) {
            // The failure sticks: all later drawing is skipped and EndDocument returns false.
            failed_ = true;
            return false;
        }
        // A new page starts with the painter's state reset on some engines.
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
    }
    return true;
}

void QtPageDevice::TextAt(int32_t x, int32_t y, std::string_view text) {
    if (!ReadyForOutput()) {
        return;
    }
    // y is the top of the line while drawText wants the baseline, hence the ascent.
    painter_.drawText(x, y + painter_.fontMetrics().ascent(), Characters(text));
}

void QtPageDevice::TabbedTextAt(int32_t x, int32_t y, std::string_view text, int32_t tabWidth,
                                int32_t tabOrigin) {
    if (!ReadyForOutput()) {
        return;
    }
    const QFontMetrics metrics = painter_.fontMetrics();
    const int baseline = y + metrics.ascent();
    int32_t at = x;
    size_t start = 0;
    // The bound includes the end of the text: after a closing tab, start equals the size, the
    // piece is empty and the loop breaks.
    while (start <= text.size()) {
        const size_t tab = text.find('\t', start);
        const std::string_view piece = text.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (!piece.empty()) {
            const QString chars = Characters(piece);
            painter_.drawText(at, baseline, chars);
            at += metrics.horizontalAdvance(chars);
        }
        if (tab == std::string_view::npos) {
            break;
        }
        // The stop is reckoned from where the last piece ended. For "a\tb", "a" is drawn at x, at
        // moves by its width and then to the next stop, where "b" is drawn.
        at = NextTabStop(at, tabWidth, tabOrigin);
        start = tab + 1;
    }
}

void QtPageDevice::EndPage() {
    pageEnded_ = true;
}

bool QtPageDevice::EndDocument() {
    if (!painter_.isActive()) {
        return false;
    }
    // The painter is ended even after a failed page. It is then inactive, so the destructor does
    // not abort, and removing the file is left to PrintToFile.
    const bool ended = painter_.end();
    return ended && !failed_ && printer_.printerState() != QPrinter::Error;
}

void QtPageDevice::AbortDocument() {
    if (!painter_.isActive()) {
        return;
    }
    const bool toFile = !printer_.outputFileName().isEmpty();
    // Aborting comes before the painter ends, because ending it first would finish the job as a
    // normal one.
    printer_.abort();
    painter_.end();
    // A file printer leaves what it wrote so far; a cancelled or failed
    // document must not look like a finished one.
    if (toFile) {
        QFile::remove(printer_.outputFileName());
    }
}

bool QtPageDevice::CancelRequested() {
    // Without a poll function the document cannot be cancelled.
    return cancelPoll_ ? cancelPoll_() : false;
}
