// PrintJob: one document laid out on a page device: the printing font
// scaled from the screen font, margins from hundredths of a centimetre,
// the header and footer, and the lines broken into pages.
//
// Life: construct, StartDoc, PrintLine ..., Finish (or Abort). page and
// lineOnPage describe the page in progress; lineOnPage 0 means the next
// line opens a new page and prints its header. Once the user cancels (asked
// between pages) nothing more reaches the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "print/Heading.h"
#include "print/PageDevice.h"
#include "print/PageSetup.h"

// The screen font the printing font is scaled from.
struct ScreenFont {
    int32_t charHeight = 0;  // pixels, the magnitude of the record's height
    int32_t screenDpi = 0;   // pixels per inch of the screen, 96 when not positive
};

struct JobSettings {
    int32_t tabSize = 0;                   // 0: tabs are not expanded
    std::optional<ScreenFont> screenFont;  // none: draft printing
    bool draft = false;
    PageSetup pageSetup;
};

// Everything the layout decides, in device pixels.
struct JobLayout {
    bool draft = false;
    int32_t charHeight = 0;  // the scaled font's character height; 0 in draft
    int32_t charWidth = 0;
    int32_t lineHeight = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t gap = 0;
    int32_t linesPerPage = 0;
    int32_t tabWidth = 0;
};

// Rounds a * b / c to the nearest integer (halves away from zero); 0 when c
// is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
// The printing font's character height in printer pixels for a screen
// font: the screen size in whole points at the printer's resolution.
int32_t ScaledCharHeight(const ScreenFont& font, int32_t printerDpi);

enum class JobEnd {
    Done,       // every page was delivered
    Cancelled,  // the user stopped it; nothing was delivered
    Failed,     // the device did not start or its output failed
};

class PrintJob {
public:
    // Selects and measures the font and lays out the page.
    PrintJob(PageDevice& device, const JobSettings& settings);
    // A document started and never finished is dropped.
    ~PrintJob() { Abort(); }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    const JobLayout& Layout() const { return layout_; }
    // Whether a line fits between the margins; with none the job refuses to
    // start, rather than put every line onto one endless page.
    bool CanPrint() const { return layout_.linesPerPage > 0 && layout_.lineHeight > 0; }

    // Composes the headings and starts the device; false (nothing output)
    // when the page holds no line or the device does not start.
    bool StartDoc(const std::string& documentName, const LocalDateTime& now);
    // One line; a null text advances by an empty line.
    void PrintLine(std::string_view text);
    void PrintEmptyLine();
    // Ends the page: its footer, then the page end; asks the device whether
    // to cancel.
    void NewFrame();
    // Ends the last page when it holds a line and finishes the document.
    JobEnd Finish();
    // Drops the document (a read failed midway): nothing is delivered.
    void Abort();

    bool Cancelled() const { return cancelled_; }
    int32_t Page() const { return page_; }
    int32_t LineOnPage() const { return lineOnPage_; }
    int64_t LinesPrinted() const { return linesPrinted_; }

private:
    void PrintHeading(const Heading& heading, int32_t y);
    void Line(std::string_view text, bool hasText);

    PageDevice& device_;
    JobSettings settings_;
    JobLayout layout_;
    Heading header_;
    Heading footer_;
    bool started_ = false;
    bool cancelled_ = false;
    int64_t linesPrinted_ = 0;
    int32_t page_ = 0;
    int32_t lineOnPage_ = 0;
};
