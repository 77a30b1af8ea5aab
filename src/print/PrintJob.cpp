// The layout of a print job and its pages.
#include "print/PrintJob.h"

#include <cmath>
#include <cstdlib>

namespace {

// Lays out a page in device pixels once, at construction, and then breaks the incoming lines into
// pages against that layout. Text and empty lines both go through Line, which opens a page at its
// first line and calls NewFrame when the page is full. NewFrame prints the footer, ends the page
// and picks up a cancel request, after which further lines are ignored. Finish and Abort clear
// started_, so the destructor does not drop a document that has already ended.
constexpr int32_t kDefaultScreenDpi = 96;
constexpr int32_t kDefaultPrinterDpi = 300;
constexpr int32_t kTenthsPerInch = 720;  // tenths of a point per inch
constexpr int32_t kTenthsPerPoint = 10;
constexpr int32_t kDefaultTenths = 100;  // 10 points
constexpr double kGapMm = 4.0;
constexpr double kMarginUnitsPerMm = 10.0;  // margins are hundredths of a centimetre

int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(std::lround(value));
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return 0;
    }
    const int64_t product = static_cast<int64_t>(a) * b;
    // Half the divisor is added to the magnitude and the sign put back last, so -7 * 1 / 2 gives
    // (7 + 1) / 2 = 4 and returns -4.
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t ScaledCharHeight(const ScreenFont& font, int32_t printerDpi) {
    const int32_t screenDpi = font.screenDpi > 0 ? font.screenDpi : kDefaultScreenDpi;
    int32_t tenths = MulDiv(std::abs(font.charHeight), kTenthsPerInch, screenDpi);
    if (tenths <= 0) {
        tenths = kDefaultTenths;
    }
    // Rounds to whole points: 13 pixels at 96 dpi are 98 tenths, which become 100, and at 600 dpi
    // that gives a height of 83 pixels.
    tenths = RoundHalfAway(tenths / static_cast<double>(kTenthsPerPoint)) * kTenthsPerPoint;
    const int32_t dpi = printerDpi > 0 ? printerDpi : kDefaultPrinterDpi;
    return MulDiv(dpi, tenths, kTenthsPerInch);
}

PrintJob::PrintJob(PageDevice& device, const JobSettings& settings)
    : device_(device), settings_(settings) {
    JobLayout& l = layout_;
    l.draft = !settings.screenFont.has_value() || settings.draft;
    const DeviceGeometry geometry = device.Geometry();
    // A font has to be selected before Measures is called below, since the line height and
    // character width come from it.
    if (l.draft) {
        device.SelectDefaultFont();
    } else {
        l.charHeight = ScaledCharHeight(*settings.screenFont, geometry.dpiY);
        device.SelectScaledFont(l.charHeight);
    }

    l.pageWidth = geometry.printableWidth;
    l.pageHeight = geometry.printableHeight;
    const double perMmAcross = geometry.widthMm != 0
                                   ? static_cast<double>(geometry.printableWidth) / geometry.widthMm
                                   : 0.0;
    const double perMmDown = geometry.heightMm != 0
                                 ? static_cast<double>(geometry.printableHeight) / geometry.heightMm
                                 : 0.0;
    l.gap = RoundHalfAway(kGapMm * perMmDown);
    const PageSetup& page = settings.pageSetup;
    // With 4800 pixels over 200 mm there are 24 per mm, so a margin of 250 is 600 pixels. A device
    // reporting 0 mm gets zero margins.
    l.left = RoundHalfAway(page.leftMargin * perMmAcross / kMarginUnitsPerMm);
    l.top = RoundHalfAway(page.topMargin * perMmDown / kMarginUnitsPerMm);
    l.bottom = RoundHalfAway(page.bottomMargin * perMmDown / kMarginUnitsPerMm);

    const FontMeasures measures = device.Measures();
    l.charWidth = measures.averageCharWidth;
    l.lineHeight = measures.height + measures.externalLeading;
    // The header is printed at y = gap, so a top margin replaced here begins the text just where
    // the header line ends.
    if (!page.headerTemplate.empty() && l.top < l.lineHeight) {
        l.top = l.lineHeight + l.gap;
    }
    if (!page.footerTemplate.empty() && l.bottom < l.lineHeight) {
        l.bottom = l.lineHeight + l.gap;
    }
    // One line is held back: 6600 pixels with margins of 300 and lines of 100 give 59. A result of
    // zero or less makes CanPrint refuse the job.
    l.linesPerPage = l.lineHeight > 0 ? (l.pageHeight - l.top - l.bottom) / l.lineHeight - 1 : 0;
    l.tabWidth = settings.tabSize * l.charWidth;
}

bool PrintJob::StartDoc(const std::string& documentName, const LocalDateTime& now) {
    if (!CanPrint() || started_) {
        return false;
    }
    header_ = ComposeHeading(settings_.pageSetup.headerTemplate, documentName, now);
    footer_ = ComposeHeading(settings_.pageSetup.footerTemplate, documentName, now);
    started_ = device_.BeginDocument(documentName);
    return started_;
}

void PrintJob::PrintHeading(const Heading& heading, int32_t y) {
    const std::string text = HeadingForPage(heading, page_);
    // Centres by the average character width, so the position is an estimate for proportional
    // fonts; a heading wider than the page starts at 0.
    const int64_t room = static_cast<int64_t>(layout_.pageWidth) -
                         static_cast<int64_t>(text.size()) * layout_.charWidth;
    const auto x = static_cast<int32_t>(room > 0 ? room / 2 : 0);
    device_.TextAt(x, y, text);
}

void PrintJob::Line(std::string_view text, bool hasText) {
    if (!started_ || cancelled_) {
        return;
    }
    // The page is counted when its first line arrives, so a job ending on a full page opens no
    // further one.
    if (lineOnPage_ == 0) {
        ++page_;
        if (!settings_.pageSetup.headerTemplate.empty()) {
            PrintHeading(header_, layout_.gap);
        }
    }
    ++linesPrinted_;
    ++lineOnPage_;
    if (hasText) {
        const int32_t y = (lineOnPage_ - 1) * layout_.lineHeight + layout_.top;
        if (layout_.tabWidth > 0) {
            device_.TabbedTextAt(layout_.left, y, text, layout_.tabWidth, layout_.left);
        } else {
            device_.TextAt(layout_.left, y, text);
        }
    }
    if (lineOnPage_ >= layout_.linesPerPage) {
        NewFrame();
    }
}

void PrintJob::PrintLine(std::string_view text) {
    Line(text, true);
}

void PrintJob::PrintEmptyLine() {
    Line({}, false);
}

void PrintJob::NewFrame() {
    if (!started_ || cancelled_) {
        return;
    }
    if (!settings_.pageSetup.footerTemplate.empty()) {
        PrintHeading(footer_, layout_.pageHeight - 1 - layout_.lineHeight - layout_.gap);
    }
    device_.EndPage();
    lineOnPage_ = 0;
    cancelled_ = device_.CancelRequested();
}

JobEnd PrintJob::Finish() {
    if (!started_) {
        return JobEnd::Failed;
    }
    // Must come before started_ is cleared, as NewFrame does nothing without it, and before the
    // cancel test, as a request made at this last page end still drops the whole document.
    if (lineOnPage_ > 0) {
        NewFrame();
    }
    started_ = false;
    if (cancelled_) {
        device_.AbortDocument();
        return JobEnd::Cancelled;
    }
    return device_.EndDocument() ? JobEnd::Done : JobEnd::Failed;
}

void PrintJob::Abort() {
    if (started_) {
        started_ = false;
        device_.AbortDocument();
    }
}
