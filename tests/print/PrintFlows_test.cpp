// The print ranges and the text and hex flows on a recording device.
#include "print/PrintFlows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hex/HexTestFiles.h"
#include "print/RecordingDevice.h"
#include "text/LineStore.h"

namespace {

// Checks first which lines or bytes the print options select, then what is printed of them.
// TextPrintSpan and HexPrintSpan turn a range into a span with both ends included, or into nothing
// when there is nothing to print. PrintTextFlow and PrintHexFlow send a span through a PrintJob to
// a RecordingDevice, whose events are then compared, so no printer is needed. The time of printing
// is passed in as a fixed value.
const LocalDateTime kNow{2026, 12, 22, 14, 30, 0};

PrintOptions Options(PrintRange range) {
    PrintOptions o;
    o.range = range;
    return o;
}

// The tab size matters to the text flow; the hex tests pass 0, as their rows are sent without
// tabs.
JobSettings Plain(int tabSize) {
    JobSettings s;
    s.tabSize = tabSize;
    s.screenFont = ScreenFont{13, 96};
    return s;
}

TEST(PrintRanges, TextLines) {
    const TextRange selection{3, 5, 2, 0};
    const ScreenRows screen{10, 20};
    PrintOptions lines = Options(PrintRange::LineRange);
    struct Case {
        PrintRange range;
        int32_t from, to;  // line range, from 1
        std::optional<TextRange> sel;
        bool some;
        int32_t first, last;
    };
    const Case cases[] = {
        {PrintRange::WholeFile, 0, 0, std::nullopt, true, 0, 99},
        {PrintRange::Selection, 0, 0, selection, true, 3, 5},
        {PrintRange::Selection, 0, 0, std::nullopt, false, 0, 0},
        {PrintRange::LineRange, 5, 9, std::nullopt, true, 4, 8},
        {PrintRange::LineRange, 90, 500, std::nullopt, true, 89, 99},  // end limited
        {PrintRange::LineRange, 100, 100, std::nullopt, true, 99, 99},
        {PrintRange::LineRange, 101, 200, std::nullopt, false, 0, 0},  // beyond the last line
        {PrintRange::CurrentScreen, 0, 0, std::nullopt, true, 10, 29},
    };
    for (const Case& c : cases) {
        lines.range = c.range;
        lines.fromLine = c.from;
        lines.toLine = c.to;
        const auto span = TextPrintSpan(lines, 100, c.sel, screen);
        ASSERT_EQ(span.has_value(), c.some) << static_cast<int>(c.range) << " " << c.from;
        if (c.some) {
            EXPECT_EQ(span->first, c.first);
            EXPECT_EQ(span->last, c.last);
        }
    }
    // A store without lines has no last line to end at, so even the whole file gives no span.
    EXPECT_FALSE(TextPrintSpan(Options(PrintRange::WholeFile), 0, std::nullopt, screen));
}

// Spans are widened to whole rows of 16 bytes and cut at the end of the file. A selection excludes
// its end: 0x10 to 0x20 is one row, up to 0x1F. An address range includes its end: up to 0x20 it
// takes in the row that starts there, up to 0x2F.
TEST(PrintRanges, HexBytesInWholeRows) {
    PrintOptions o;
    struct Case {
        PrintRange range;
        uint32_t from, to;
        std::optional<ByteRange> sel;
        bool some;
        int32_t first, last;
    };
    // With 1000 bytes the last row starts at 992. A start at 1000 is past the last byte 999, but
    // rounds down to 992 and still prints that row; 1008 starts a row that does not exist.
    const Case cases[] = {
        {PrintRange::CurrentScreen, 0, 0, std::nullopt, true, 0x20, 0x20 + 5 * 16 - 1},
        {PrintRange::WholeFile, 0, 0, std::nullopt, true, 0, 999},
        {PrintRange::Selection, 0, 0, ByteRange{0x13, 0x21}, true, 0x10, 0x2F},
        {PrintRange::Selection, 0, 0, ByteRange{0x10, 0x20}, true, 0x10, 0x1F},
        {PrintRange::Selection, 0, 0, ByteRange{0x10, 0x10}, false, 0, 0},
        {PrintRange::Selection, 0, 0, std::nullopt, false, 0, 0},
        {PrintRange::AddressRange, 0x05, 0x20, std::nullopt, true, 0, 0x2F},  // a row start ends it
        {PrintRange::AddressRange, 0, 0x1F, std::nullopt, true, 0, 0x1F},
        {PrintRange::AddressRange, 0x3E0, 0xFFFFFFFF, std::nullopt, true, 0x3E0, 999},
        {PrintRange::AddressRange, 1000, 2000, std::nullopt, true, 992, 999},  // the last row
        {PrintRange::AddressRange, 1008, 2000, std::nullopt, false, 0, 0},     // beyond the end
    };
    for (const Case& c : cases) {
        o.range = c.range;
        o.fromAddress = c.from;
        o.toAddress = c.to;
        const auto span = HexPrintSpan(o, 1000, c.sel, ScreenRows{2, 4});
        ASSERT_EQ(span.has_value(), c.some) << static_cast<int>(c.range) << " " << c.from;
        if (c.some) {
            EXPECT_EQ(span->from, c.first);
            EXPECT_EQ(span->to, c.last);
        }
    }
    EXPECT_FALSE(HexPrintSpan(Options(PrintRange::WholeFile), 0, std::nullopt, {}));
    // The screen's rows and one more, limited to the last byte.
    const auto screen = HexPrintSpan(Options(PrintRange::CurrentScreen), 40, std::nullopt, {0, 8});
    ASSERT_TRUE(screen);
    // Eight rows and one more would reach byte 143, but the 40 bytes end at 39.
    EXPECT_EQ(screen->to, 39);
}

std::unique_ptr<LineStore> Store(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(16, 16);
    for (const std::string& text : lines) {
        Line line = nullptr;
        EXPECT_TRUE(MakeLine(text.data(), text.size(), &line));
        store->Append(line);
    }
    return store;
}

TEST(TextFlow, PrintsTheSpanInOrderWithTabsAndEmptyLines) {
    auto store = Store({"zero", "one\ttab", "", "three", "four"});
    RecordingDevice device;
    PrintJob job(device, Plain(4));
    PrintTotals totals;
    ASSERT_EQ(PrintTextFlow(job, *store, {1, 3}, "/d/t.txt", kNow, &totals), PrintResult::Printed);
    EXPECT_EQ(device.Texts(DeviceEvent::Tabbed), (std::vector<std::string>{"one\ttab", "three"}));
    EXPECT_EQ(device.events[0].text, "/d/t.txt");
    // Rows are 50 units apart and "three" is the third line of the span. The empty line sends no
    // text but still takes a row, so "three" stands at 100, not at 50.
    EXPECT_EQ(device.events[2].y, 2 * 50);  // the empty line took its place
    // A tab size of 4 comes out as 40 units, so a column is 10 units wide on this device.
    EXPECT_EQ(device.events[2].tabWidth, 40);
    EXPECT_EQ(totals.pages, 1);
    EXPECT_EQ(totals.lines, 3);
    EXPECT_EQ(device.Count(DeviceEvent::PageEnd), 1);
}

TEST(TextFlow, RefusesWhatCannotBePrinted) {
    auto store = Store({"a"});
    RecordingDevice tight;
    JobSettings s = Plain(8);
    // The margin leaves no room for a line. That has to be found before the document is started,
    // which is why the device must have recorded nothing.
    s.pageSetup.topMargin = 5000;
    PrintJob noRoom(tight, s);
    EXPECT_EQ(PrintTextFlow(noRoom, *store, {0, 0}, "a", kNow), PrintResult::NoRoom);
    EXPECT_TRUE(tight.events.empty());

    RecordingDevice dead;
    dead.startFails = true;
    PrintJob notStarting(dead, Plain(8));
    EXPECT_EQ(PrintTextFlow(notStarting, *store, {0, 0}, "a", kNow), PrintResult::NoPrinter);

    RecordingDevice device;
    PrintJob job(device, Plain(8));
    EXPECT_EQ(PrintTextFlow(job, *store, {1, 1}, "a", kNow), PrintResult::Nothing);
    EXPECT_TRUE(device.events.empty());
}

// Gives the tests a file of 600 bytes, opened in doc_. The size is no multiple of 16, so the last
// row is half full. Expected builds the rows from the same document, pending changes included;
// comparing with it proves the choice and order of the rows, not their format.
class HexFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ok());
        path_ = dir_.File("data.bin");
        bytes_.resize(600);
        for (size_t i = 0; i < bytes_.size(); ++i) {
            // Stepping by 7 modulo 256 repeats a value only after 256 bytes, so the first 16 rows
            // differ from one another and a row printed in the wrong place shows up.
            bytes_[i] = static_cast<uint8_t>(i * 7);
        }
        ASSERT_TRUE(WriteFileBytes(path_, bytes_));
        ASSERT_EQ(doc_.Open(path_.c_str()), HexOpenResult::Ok);
    }

    // The dump rows the document itself makes of [from, to].
    std::vector<std::string> Expected(int32_t from, int32_t to) {
        std::vector<std::string> rows;
        for (int32_t at = from; at <= to; at += kBytesPerLine) {
            // Cleared for each row, because the last read may fill just a part of it. The start
            // passed in has to be the start of a row, as the loop moves on by whole rows.
            unsigned char row[kBytesPerLine] = {};
            doc_.ReadBlock(at, kBytesPerLine, row);
            char line[kDumpLineBufferSize];
            doc_.FormatDumpLine(line, at, row, false);
            rows.emplace_back(line);
        }
        return rows;
    }

    TempDir dir_;
    std::string path_;
    std::vector<uint8_t> bytes_;
    HexDoc doc_;
};

TEST_F(HexFlow, RowsAcrossBlocksWithPendingChangesAndAPartialLastRow) {
    ASSERT_EQ(doc_.SetByte(250, 0x41), SetByteResult::Done);  // in the second block
    ASSERT_EQ(doc_.SetByte(599, 0x42), SetByteResult::Done);  // the last byte
    RecordingDevice device;
    PrintJob job(device, Plain(0));
    PrintTotals totals;
    ASSERT_EQ(PrintHexFlow(job, doc_, {0, 599}, false, path_, kNow, &totals), PrintResult::Printed);
    const auto rows = device.Texts(DeviceEvent::Text);
    EXPECT_EQ(rows, Expected(0, 599));
    // 600 bytes make 37 full rows and one of 8 bytes, from 592 to 599.
    ASSERT_EQ(rows.size(), 38u);
    EXPECT_EQ(rows[15].substr(0, 9), "000000F0:");
    // Byte 250 lies in row 15, which starts at 240 = 0xF0. The file's own bytes there run from 90
    // to F9 in steps of 7, so a 41 can only come from the pending change.
    EXPECT_NE(rows[15].find(" 41"), std::string::npos);
    EXPECT_EQ(totals.lines, 38);
    EXPECT_EQ(device.Count(DeviceEvent::Tabbed), 0);
}

TEST_F(HexFlow, ARangeEndingAtARowStartPrintsThatRow) {
    PrintOptions o = Options(PrintRange::AddressRange);
    o.fromAddress = 0x100;
    o.toAddress = 0x110;
    const auto span = HexPrintSpan(o, doc_.Size(), std::nullopt, {});
    ASSERT_TRUE(span);
    RecordingDevice device;
    PrintJob job(device, Plain(0));
    ASSERT_EQ(PrintHexFlow(job, doc_, *span, false, path_, kNow), PrintResult::Printed);
    // The end 0x110 is the first byte of a row, and that row is printed in full, up to 0x11F.
    EXPECT_EQ(device.Texts(DeviceEvent::Text), Expected(0x100, 0x11F));
}

TEST_F(HexFlow, AVanishedOrShrunkFileIsNeverReportedAsPrinted) {
    // The document was opened with 600 bytes, so the span still looks valid while the bytes from
    // 300 on are gone. The failure comes after printing has begun, so the job has to end with
    // Abort and not with End.
    ASSERT_EQ(::truncate(path_.c_str(), 300), 0);
    RecordingDevice shrunk;
    PrintJob job(shrunk, Plain(0));
    EXPECT_EQ(PrintHexFlow(job, doc_, {0, 599}, false, path_, kNow), PrintResult::ReadFailed);
    EXPECT_EQ(shrunk.events.back().kind, DeviceEvent::Abort);
    EXPECT_EQ(shrunk.Count(DeviceEvent::End), 0);

    ASSERT_EQ(::unlink(path_.c_str()), 0);
    RecordingDevice gone;
    PrintJob again(gone, Plain(0));
    EXPECT_EQ(PrintHexFlow(again, doc_, {0, 599}, false, path_, kNow), PrintResult::ReadFailed);
    // With the file gone the first read already fails, so no document is started and there is
    // nothing to abort.
    EXPECT_TRUE(gone.events.empty());
}

// Past 4 GiB: an address range of a sparse 6 GiB file prints rows with
// nine-digit addresses, pending changes included; the current screen of a
// view beyond 2^31 rows is where the view is.
TEST(HexFlowPastFourGiB, AnAddressRangePrintsNineDigitRows) {
    // 5 GiB is 0x140000000, the first sizes here that need nine hex digits and more than 32 bits.
    constexpr int64_t k5GiB = int64_t{5} << 30;
    FastTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("six.bin");
    ASSERT_TRUE(MakeSparseFile(path, int64_t{6} << 30, {{k5GiB + 0x10, "MZ"}}));
    HexDoc doc;
    ASSERT_EQ(doc.Open(path.c_str()), HexOpenResult::Ok);
    ASSERT_EQ(doc.SetByte(k5GiB + 0x12, '*'), SetByteResult::Done);
    PrintOptions o = Options(PrintRange::AddressRange);
    o.fromAddress = k5GiB + 5;
    o.toAddress = k5GiB + 0x20;
    const auto span = HexPrintSpan(o, doc.Size(), std::nullopt, {});
    ASSERT_TRUE(span);
    EXPECT_EQ(span->from, k5GiB);
    // The start k5GiB + 5 rounds down to its row and the end at 0x20 takes in the row up to 0x2F,
    // which makes three rows.
    EXPECT_EQ(span->to, k5GiB + 0x2F);
    RecordingDevice device;
    PrintJob job(device, Plain(0));
    ASSERT_EQ(PrintHexFlow(job, doc, *span, false, path, kNow), PrintResult::Printed);
    const std::vector<std::string> rows = device.Texts(DeviceEvent::Text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 10), "140000000:");
    // 4D 5A is read from the file, 2A is the change not yet saved. The row is written out here, so
    // unlike in the HexFlow tests its format is checked as well.
    EXPECT_EQ(rows[1],
              "140000010: 4D 5A 2A 00 00 00 00 00-00 00 00 00 00 00 00 00  MZ*.............");
    // The ninth address digit makes the row one character longer than kDumpLineLength.
    EXPECT_EQ(rows[2].size(), static_cast<size_t>(kDumpLineLength + 1));

    const int64_t huge = int64_t{1} << 40;
    const auto screen = HexPrintSpan(Options(PrintRange::CurrentScreen), huge, std::nullopt,
                                     ScreenRows{int64_t{1} << 35, 2});
    ASSERT_TRUE(screen);
    // Row 2^35 times 16 bytes is byte 2^39. Two rows on the screen and one more give three rows,
    // so the span ends 47 bytes after its start.
    EXPECT_EQ(screen->from, int64_t{1} << 39);
    EXPECT_EQ(screen->to, (int64_t{1} << 39) + 3 * 16 - 1);
}

}  // namespace
