// The ranges and the line and row loops of printing.
#include "print/PrintFlows.h"

#include <algorithm>

#include "hex/DumpLine.h"
#include "text/FileObj.h"
#include "text/LineStore.h"

namespace {

// Clears or sets the offset within a row; this works only because a row's byte count, 16, is a
// power of two.
constexpr int32_t kRowMask = kBytesPerLine - 1;

// Closes a started job and turns its end into a flow result. The totals are filled for cancelled
// and failed jobs too, but not when a flow returns before reaching this point.
PrintResult Ended(PrintJob& job, PrintTotals* totals) {
    // Both counters are read before Finish, which may itself still end a last page that holds
    // lines.
    const int32_t pages = job.Page();
    const int64_t lines = job.LinesPrinted();
    const JobEnd end = job.Finish();
    if (totals != nullptr) {
        totals->pages = pages;
        totals->lines = lines;
    }
    switch (end) {
        case JobEnd::Done:
            return PrintResult::Printed;
        case JobEnd::Cancelled:
            return PrintResult::Cancelled;
        case JobEnd::Failed:
            break;
    }
    return PrintResult::OutputFailed;
}

// Printed here only means that the job has started and the flow may go on. CanPrint is asked first
// because StartDoc returns false both for a page without room and for a device that does not
// start; after this check, false stands for NoPrinter.
PrintResult Start(PrintJob& job, const std::string& documentName, const LocalDateTime& now) {
    if (!job.CanPrint()) {
        return PrintResult::NoRoom;
    }
    return job.StartDoc(documentName, now) ? PrintResult::Printed : PrintResult::NoPrinter;
}

}  // namespace

// Each case only proposes a span; the checks after the switch reject a start outside the document
// and cut the end. For 100 lines, a typed range 3 to 500 becomes {2, 499} and then {2, 99}, while
// a fromLine of 0 becomes -1 and prints nothing.
std::optional<LineSpan> TextPrintSpan(const PrintOptions& options, int32_t lineCount,
                                      const std::optional<TextRange>& selection,
                                      ScreenRows screen) {
    if (lineCount <= 0) {
        return std::nullopt;
    }
    const int32_t lastLine = lineCount - 1;
    LineSpan span{0, lastLine};
    switch (options.range) {
        case PrintRange::WholeFile:
            break;
        case PrintRange::Selection:
            if (!selection.has_value()) {
                return std::nullopt;
            }
            span = {selection->FromLine, selection->ToLine};
            break;
        case PrintRange::LineRange:
            span = {options.fromLine - 1, options.toLine - 1};
            break;
        case PrintRange::CurrentScreen: {
            // A text line number is 32-bit; a row beyond them shows nothing to print.
            if (screen.first > lastLine) {
                return std::nullopt;
            }
            const auto first = static_cast<int32_t>(screen.first);
            // A view with no whole row still prints its first line.
            span = {first, first + std::max(screen.count, 1) - 1};
            break;
        }
        case PrintRange::AddressRange:
            return std::nullopt;
    }
    if (span.first < 0 || span.first > lastLine) {
        return std::nullopt;
    }
    span.last = std::min(span.last, lastLine);
    if (span.last < span.first) {
        return std::nullopt;
    }
    return span;
}

// Works like TextPrintSpan, but in bytes. Each accepted span starts on a row boundary, which
// PrintHexFlow relies on, as it counts its rows from the start. With size 0 the last byte is -1,
// so even a start of 0 is refused.
std::optional<ByteSpan> HexPrintSpan(const PrintOptions& options, int64_t size,
                                     const std::optional<ByteRange>& selection, ScreenRows screen) {
    int64_t from = 0;
    int64_t to = size - 1;
    bool wholeRows = false;
    switch (options.range) {
        case PrintRange::CurrentScreen:
            from = screen.first * kBytesPerLine;
            // With first 2 and count 10 the span is bytes 32 to 207: eleven rows.
            to = (screen.first + screen.count + 1) * kBytesPerLine - 1;
            break;
        case PrintRange::WholeFile:
            break;
        case PrintRange::Selection:
            if (!selection.has_value() || selection->End <= selection->Start) {
                return std::nullopt;
            }
            from = selection->Start;
            // End is exclusive in the selection and inclusive in the span.
            to = selection->End - 1;
            wholeRows = true;
            break;
        case PrintRange::AddressRange:
            from = options.fromAddress;
            to = options.toAddress;
            wholeRows = true;
            break;
        case PrintRange::LineRange:
            return std::nullopt;
    }
    if (wholeRows) {
        // Addresses 0x13 to 0x25 become 0x10 to 0x2F. The end may now lie past the last byte, so
        // it is limited only after this step.
        from &= ~static_cast<int64_t>(kRowMask);
        to |= kRowMask;
    }
    if (from < 0 || from > size - 1 || to < from) {
        return std::nullopt;
    }
    to = std::min(to, size - 1);
    return ByteSpan{from, to};
}

// The span is checked against the store before the job starts, so a bad one outputs nothing. A
// cancel ends the loop early and still goes through Ended, which reports it.
PrintResult PrintTextFlow(PrintJob& job, const LineStore& store, LineSpan span,
                          const std::string& documentName, const LocalDateTime& now,
                          PrintTotals* totals) {
    if (span.first < 0 || span.last >= store.Count() || span.last < span.first) {
        return PrintResult::Nothing;
    }
    if (const PrintResult started = Start(job, documentName, now);
        started != PrintResult::Printed) {
        return started;
    }
    for (int32_t i = span.first; i <= span.last && !job.Cancelled(); ++i) {
        const char* text = store.Get(i);
        if (text == nullptr) {
            job.PrintEmptyLine();
        } else {
            job.PrintLine({text, store.LengthAt(i)});
        }
    }
    return Ended(job, totals);
}

// The file is opened before the job starts, so one that cannot be opened never reaches the
// printer. Once the job has started, a failed seek or read must abort it, or the pages laid out so
// far could be delivered.
PrintResult PrintHexFlow(PrintJob& job, HexDoc& doc, ByteSpan span, bool showAll,
                         const std::string& documentName, const LocalDateTime& now,
                         PrintTotals* totals) {
    const int64_t size = doc.Size();
    if (span.from < 0 || span.from >= size || span.to < span.from) {
        return PrintResult::Nothing;
    }
    const int64_t to = std::min(span.to, size - 1);
    const auto lineLength = static_cast<size_t>(doc.Columns().LineLength());
    FileObj file(doc.Path().c_str(), kFileRead, false);
    if (file.Status() != kFileOk) {
        return PrintResult::ReadFailed;
    }
    if (const PrintResult started = Start(job, documentName, now);
        started != PrintResult::Printed) {
        return started;
    }
    unsigned char block[kDumpBlockSize] = {};
    char line[kDumpLineBufferSize];
    if (file.Seek(span.from, kSeekSet) < 0) {
        job.Abort();
        return PrintResult::ReadFailed;
    }
    // Since start never passes to, and to is at most size - 1, each read asks for at least one
    // byte.
    for (int64_t start = span.from; start <= to && !job.Cancelled();) {
        // The document's size was taken when it was opened; a file that has
        // shrunk since cannot be printed as shown.
        const int64_t wanted =
            std::min<int64_t>(static_cast<int64_t>(kDumpBlockSize), size - start);
        const auto got = static_cast<int64_t>(file.Read(block, static_cast<size_t>(wanted)));
        if (got != wanted || file.Status() != kFileOk) {
            job.Abort();
            return PrintResult::ReadFailed;
        }
        // The file still holds the bytes without the pending changes, so they are laid over the
        // block before its rows are formatted.
        doc.ApplyChanges(block, start, got);
        // A block may reach beyond the span, so rows are checked against its end as well. With
        // size 500 and span 0 to 255, the second block reads 240 bytes from 240, but only the row
        // at 240 is printed.
        for (int64_t row = 0; row < got && start + row <= to && !job.Cancelled();
             row += kBytesPerLine) {
            doc.FormatDumpLine(line, start + row, block + row, showAll);
            job.PrintLine({line, lineLength});
        }
        start += got;
    }
    return Ended(job, totals);
}
