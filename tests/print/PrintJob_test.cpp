// The layout of a print job: font scaling, margins, headings and pages.
#include "print/PrintJob.h"

#include <gtest/gtest.h>

#include "print/Heading.h"
#include "print/RecordingDevice.h"

namespace {

const LocalDateTime kNow{2026, 3, 7, 9, 5, 0};

// Without arguments there are no headings and no margins. Margins are in hundredths of a
// centimetre, so 250 is 2.5 cm.
JobSettings Settings(const std::string& header = "", const std::string& footer = "",
                     uint16_t left = 0, uint16_t top = 0, uint16_t bottom = 0) {
    JobSettings s;
    s.tabSize = 8;
    s.screenFont = ScreenFont{13, 96};
    s.pageSetup.headerTemplate = header;
    s.pageSetup.footerTemplate = footer;
    s.pageSetup.leftMargin = left;
    s.pageSetup.topMargin = top;
    s.pageSetup.bottomMargin = bottom;
    return s;
}

// The height is rounded three times: to tenths of a point, to whole points, and to printer pixels
// at 72 points to the inch. The last row gives 20 * 720 / 144 = 100 tenths, so 10 points, and 10 *
// 1200 / 72 = 166.7, so 167. Leaving out the middle rounding would change rows such as the first.
TEST(PrintJobFont, ScreenHeightBecomesWholePointsAtThePrinterResolution) {
    struct Case {
        int height, screenDpi, printerDpi, expected;
    };
    const Case cases[] = {
        {13, 96, 300, 42},   // 97.5 tenths -> 98 -> 10 pt
        {-13, 96, 300, 42},  // the record's sign does not matter
        {11, 96, 300, 33},   // 8.3 pt -> 8 pt
        {15, 96, 300, 46},   // 11.3 pt -> 11 pt
        {16, 96, 600, 100},  // 12 pt
        {0, 96, 300, 42},    // no size: 10 pt
        {13, 0, 0, 42},      // unknown resolutions: 96 and 300
        {20, 144, 1200, 167},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledCharHeight({c.height, c.screenDpi}, c.printerDpi), c.expected)
            << c.height << " at " << c.screenDpi << " to " << c.printerDpi;
    }
    EXPECT_EQ(MulDiv(5, 3, 2), 8);  // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    // A zero divisor gives 0 here, unlike the Windows function of this name, which returns -1.
    EXPECT_EQ(MulDiv(1, 1, 0), 0);
}

TEST(PrintJobFont, DraftUsesTheDeviceFontAndIgnoresTheScreenSize) {
    RecordingDevice device;
    JobSettings s = Settings();
    s.draft = true;
    PrintJob draft(device, s);
    EXPECT_TRUE(device.defaultFont);
    EXPECT_EQ(device.scaledHeight, 0);
    EXPECT_TRUE(draft.Layout().draft);

    RecordingDevice noFont;
    s.draft = false;
    // A missing screen font also falls back to the device font, although draft is off.
    s.screenFont.reset();
    PrintJob withoutScreenFont(noFont, s);
    EXPECT_TRUE(noFont.defaultFont);

    RecordingDevice scaled;
    PrintJob job(scaled, Settings());
    EXPECT_FALSE(scaled.defaultFont);
    // 254 dots per inch are the 10 pixels per millimetre of the recording device.
    EXPECT_EQ(scaled.scaledHeight, ScaledCharHeight({13, 96}, 254));
}

TEST(PrintJobLayout, MarginsGapAndLinesPerPage) {
    RecordingDevice device;
    PrintJob plain(device, Settings("", "", 250, 150, 100));
    const JobLayout& l = plain.Layout();
    EXPECT_EQ(l.left, 250);  // 2.5 cm at 10 pixels per millimetre
    EXPECT_EQ(l.top, 150);
    EXPECT_EQ(l.bottom, 100);
    EXPECT_EQ(l.gap, 40);
    EXPECT_EQ(l.lineHeight, 50);
    // 2750 / 50 = 55, and one line is held back, which leaves 54.
    EXPECT_EQ(l.linesPerPage, (3000 - 150 - 100) / 50 - 1);
    EXPECT_EQ(l.tabWidth, 80);

    // Margins of 0 with headings make room for one line and the gap.
    PrintJob headed(device, Settings("H", "F"));
    EXPECT_EQ(headed.Layout().top, 90);
    EXPECT_EQ(headed.Layout().bottom, 90);
    // The heading room of 50 + 40 is taken at both ends: 3000 - 180 = 2820, and 2820 / 50 rounds
    // down to 56, less one.
    EXPECT_EQ(headed.Layout().linesPerPage, 2820 / 50 - 1);

    // A margin wider than a line is kept as it is.
    PrintJob wide(device, Settings("H", "F", 0, 100, 60));
    EXPECT_EQ(wide.Layout().top, 100);
    // 60 is less than a line and the gap together, but more than the line's 50, so it is not
    // raised to 90.
    EXPECT_EQ(wide.Layout().bottom, 60);
}

// The header fills 40 to 90 and the first line starts at 90, so the two touch without overlapping.
TEST(PrintJobLayout, HeaderAndFirstLineWithZeroMargins) {
    RecordingDevice device;
    PrintJob job(device, Settings("Head"));
    ASSERT_TRUE(job.StartDoc("/docs/a.txt", kNow));
    job.PrintLine("first");
    ASSERT_EQ(job.Finish(), JobEnd::Done);
    ASSERT_GE(device.events.size(), 3u);
    const DeviceEvent& header = device.events[1];
    EXPECT_EQ(header.kind, DeviceEvent::Text);
    EXPECT_EQ(header.text, "Head");
    EXPECT_EQ(header.y, 40);                   // 4 mm below the top
    EXPECT_EQ(header.x, (2000 - 4 * 10) / 2);  // centred
    const DeviceEvent& line = device.events[2];
    EXPECT_EQ(line.kind, DeviceEvent::Tabbed);
    EXPECT_EQ(line.y, 50 + 40);  // one line and the gap
    EXPECT_EQ(line.x, 0);
    EXPECT_EQ(line.tabWidth, 80);
    EXPECT_EQ(line.tabOrigin, 0);
}

// A full page must not open the next one; only a further line does. Otherwise an empty second page
// with its own header and footer would come out.
TEST(PrintJobPages, ExactlyOnePageFullGivesOnePageWithHeaderAndFooter) {
    RecordingDevice device;
    PrintJob job(device, Settings("Page &P", "Foot &P"));
    ASSERT_TRUE(job.StartDoc("a.txt", kNow));
    const int32_t perPage = job.Layout().linesPerPage;
    for (int32_t i = 0; i < perPage; ++i) {
        job.PrintLine("x");
    }
    ASSERT_EQ(job.Finish(), JobEnd::Done);
    // Finish closes the last page, footer included.
    EXPECT_EQ(device.Count(DeviceEvent::PageEnd), 1);
    EXPECT_EQ(device.Count(DeviceEvent::Tabbed), perPage);
    const auto texts = device.Texts(DeviceEvent::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Page 1");
    EXPECT_EQ(texts[1], "Foot 1");
    EXPECT_EQ(device.events.back().kind, DeviceEvent::End);
    // The footer sits one line and the gap above the bottom.
    for (const DeviceEvent& e : device.events) {
        if (e.kind == DeviceEvent::Text && e.text == "Foot 1") {
            EXPECT_EQ(e.y, 3000 - 1 - 50 - 40);
        }
    }
}

TEST(PrintJobPages, PageNumbersGrowAndFootersShowTheirOwnPage) {
    RecordingDevice device;
    PrintJob job(device, Settings("[&P] end", "&P/"));
    ASSERT_TRUE(job.StartDoc("a.txt", kNow));
    const int32_t perPage = job.Layout().linesPerPage;
    // Ten full pages and one line more, so that the eleventh page holds a single line.
    for (int32_t i = 0; i < perPage * 10 + 1; ++i) {
        job.PrintLine("x");
    }
    ASSERT_EQ(job.Finish(), JobEnd::Done);
    std::vector<std::string> headers;
    std::vector<std::string> footers;
    for (const DeviceEvent& e : device.events) {
        // Headers and footers both arrive as plain text, while body lines are tabbed, so only the
        // height on the page tells them apart.
        if (e.kind == DeviceEvent::Text) {
            (e.y == 40 ? headers : footers).push_back(e.text);
        }
    }
    ASSERT_EQ(headers.size(), 11u);
    ASSERT_EQ(footers.size(), 11u);
    EXPECT_EQ(headers[8], "[9] end");
    EXPECT_EQ(headers[9], "[10] end");
    EXPECT_EQ(headers[10], "[11] end");
    EXPECT_EQ(footers[0], "1/");
    EXPECT_EQ(footers[9], "10/");
    EXPECT_EQ(footers[10], "11/");
    EXPECT_EQ(device.Count(DeviceEvent::PageEnd), 11);
}

TEST(PrintJobPages, NoRoomForALineRefusesToStart) {
    RecordingDevice device;
    // 3000 - 2000 - 1000 leaves 0, and with the line held back the count is -1.
    PrintJob job(device, Settings("", "", 0, 2000, 1000));  // 20 cm + 10 cm of 30 cm
    EXPECT_LE(job.Layout().linesPerPage, 0);
    EXPECT_FALSE(job.CanPrint());
    EXPECT_FALSE(job.StartDoc("a.txt", kNow));
    EXPECT_TRUE(device.events.empty());

    RecordingDevice flat;
    // Lines per page come from a division by the line height, so a height of 0 has to be refused.
    flat.measures = {0, 0, 0};
    PrintJob noHeight(flat, Settings());
    EXPECT_FALSE(noHeight.CanPrint());
}

// Cancelling is noticed when a page ends, so the first page is complete. The caller may go on
// calling PrintLine; those lines are dropped without output.
TEST(PrintJobPages, CancelBetweenPagesStopsOutputAndAbortsTheDocument) {
    RecordingDevice device;
    device.cancelAfterPages = 1;
    PrintJob job(device, Settings());
    ASSERT_TRUE(job.StartDoc("a.txt", kNow));
    const int32_t perPage = job.Layout().linesPerPage;
    for (int32_t i = 0; i < perPage * 3; ++i) {
        job.PrintLine("x");
    }
    EXPECT_TRUE(job.Cancelled());
    EXPECT_EQ(job.Finish(), JobEnd::Cancelled);
    EXPECT_EQ(device.Count(DeviceEvent::Tabbed), perPage);
    EXPECT_EQ(device.Count(DeviceEvent::PageEnd), 1);
    EXPECT_EQ(device.events.back().kind, DeviceEvent::Abort);
    EXPECT_EQ(device.Count(DeviceEvent::End), 0);
}

// Finish reports the failure even when StartDoc has already returned false, and also when only the
// end of the document fails.
TEST(PrintJobPages, FailuresOfTheDevice) {
    RecordingDevice notStarting;
    notStarting.startFails = true;
    PrintJob a(notStarting, Settings());
    EXPECT_FALSE(a.StartDoc("a.txt", kNow));
    EXPECT_EQ(a.Finish(), JobEnd::Failed);

    RecordingDevice failingEnd;
    failingEnd.endFails = true;
    PrintJob b(failingEnd, Settings());
    ASSERT_TRUE(b.StartDoc("a.txt", kNow));
    b.PrintLine("x");
    EXPECT_EQ(b.Finish(), JobEnd::Failed);

    // A job dropped before it was finished delivers nothing.
    RecordingDevice dropped;
    {
        // The job is destroyed at the end of this block while the device lives on, and its
        // destructor aborts the open document.
        PrintJob c(dropped, Settings());
        ASSERT_TRUE(c.StartDoc("a.txt", kNow));
        c.PrintLine("x");
    }
    EXPECT_EQ(dropped.events.back().kind, DeviceEvent::Abort);
}

TEST(PrintJobLines, EmptyLinesAdvanceWithoutOutputAndHexLinesAreNotTabbed) {
    RecordingDevice device;
    JobSettings s = Settings("", "", 100);
    s.tabSize = 0;
    PrintJob job(device, s);
    ASSERT_TRUE(job.StartDoc("a.txt", kNow));
    job.PrintLine("one");
    job.PrintEmptyLine();
    job.PrintLine("three");
    ASSERT_EQ(job.Finish(), JobEnd::Done);
    const auto texts = device.Texts(DeviceEvent::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The events are the start, "one" and "three", so index 2 is the third line, two line heights
    // down.
    EXPECT_EQ(device.events[2].y, 2 * 50);
    EXPECT_EQ(device.events[2].x, 100);
    EXPECT_EQ(job.LinesPrinted(), 3);
}

// For 179 the distance from the origin is 79, which holds no full tab of 80, so the first stop at
// 180 is next. A position left of the origin goes to the origin itself, and a tab width of 0
// leaves it unchanged instead of dividing by zero.
TEST(TabStops, NextMultipleOfTheTabWidthFromTheOrigin) {
    EXPECT_EQ(NextTabStop(100, 80, 100), 180);  // at the origin: the first stop
    EXPECT_EQ(NextTabStop(179, 80, 100), 180);
    EXPECT_EQ(NextTabStop(180, 80, 100), 260);  // on a stop: the next one
    EXPECT_EQ(NextTabStop(50, 80, 100), 100);
    EXPECT_EQ(NextTabStop(50, 0, 100), 50);
}

TEST(Headings, CodesAreExpanded) {
    struct Case {
        const char* tmpl;
        const char* page1;
        int32_t pagePos;
    };
    const Case cases[] = {
        {"&N", "report.txt", -1},  // the name after the last "/", case kept
        {"&n on &d at &t", "report.txt on 3/7/2026 at 9:05", -1},
        {"&U &u &S", "9:05 9:05 1", 10},
        {"Page &P", "Page 1", 5},
        {"&x&&N", "&x&report.txt", -1},  // "&" before another letter stays
        {"50%&", "50%&", -1},            // "&" at the end stays
        {"&p and &P", "1 and 1", 6},     // the last page code is counted on
    };
    for (const Case& c : cases) {
        // The composed text already shows page 1, and pagePos is the index of that digit, or -1
        // without a page code. HeadingForPage puts the real number there.
        const Heading h = ComposeHeading(c.tmpl, "/home/u/report.txt", kNow);
        EXPECT_EQ(HeadingForPage(h, 1), c.page1) << c.tmpl;
        EXPECT_EQ(h.pagePos, c.pagePos) << c.tmpl;
    }
    EXPECT_TRUE(ComposeHeading("", "a", kNow).text.empty());
}

// The limit holds when the heading is composed and again after a longer page number is put in.
TEST(Headings, CutAt99CharactersWhateverThePageNumber) {
    const std::string longName(70, 'n');
    const Heading h = ComposeHeading("&N &N &P", "/d/" + longName, kNow);
    EXPECT_EQ(h.text.size(), kHeadingMax);
    EXPECT_EQ(h.pagePos, -1);  // the page code fell beyond the cut

    const Heading tail = ComposeHeading(std::string(97, '-') + "&Pab", "a", kNow);
    // The digit is at index 97 and "a" at 98, which fills the 99 characters, so "b" is lost.
    EXPECT_EQ(tail.text, std::string(97, '-') + "1a");
    EXPECT_EQ(HeadingForPage(tail, 9), std::string(97, '-') + "9a");
    // The second digit pushes the "a" past the limit.
    EXPECT_EQ(HeadingForPage(tail, 10), std::string(97, '-') + "10");
    EXPECT_EQ(HeadingForPage(tail, 12345).size(), kHeadingMax);

    // With room to spare, the text after the number moves right and is kept whole.
    const Heading mid = ComposeHeading("p&P of", "a", kNow);
    EXPECT_EQ(HeadingForPage(mid, 9999), "p9999 of");
    EXPECT_EQ(HeadingForPage(mid, 10000), "p10000 of");
    EXPECT_EQ(HeadingForPage(mid, 100000), "p100000 of");
}

}  // namespace
