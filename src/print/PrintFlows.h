// The text and hex print flows: which lines or bytes a print range takes,
// and printing them through a PrintJob.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hex/HexDoc.h"
#include "platform/DateTime.h"
#include "print/PageSetup.h"
#include "print/PrintJob.h"
#include "text/TextRange.h"

class LineStore;

// Both ends inclusive, counted from 0.
struct LineSpan {
    int32_t first = 0;
    int32_t last = 0;
};
struct ByteSpan {
    int64_t from = 0;
    int64_t to = 0;
};

// What the view shows: its first row and the number of whole rows.
struct ScreenRows {
    int64_t first = 0;
    int32_t count = 0;
};

// The lines a range prints in text mode, or nothing. Whole file: all lines;
// selection: the selection's first to last line; line range: fromLine to
// toLine (from 1), the end limited to the last line; current screen: the
// lines shown.
std::optional<LineSpan> TextPrintSpan(const PrintOptions& options, int32_t lineCount,
                                      const std::optional<TextRange>& selection, ScreenRows screen);
// The bytes a range prints in hex mode, or nothing: current screen the rows
// shown and one more; whole file; the selection [Start, End) and the address
// range, both widened to whole 16-byte rows. The end is limited to the last
// byte; nothing when the start lies beyond it.
std::optional<ByteSpan> HexPrintSpan(const PrintOptions& options, int64_t size,
                                     const std::optional<ByteRange>& selection, ScreenRows screen);

enum class PrintResult {
    Printed,
    Cancelled,   // the user stopped it; nothing was delivered
    Nothing,     // the range selects nothing
    NoRoom,      // not one line fits between the margins
    NoPrinter,   // the printer did not start
    ReadFailed,  // the file could not be read; nothing was delivered
    OutputFailed,
};

// Whether the caller beeps: every result but Printed and Cancelled.
inline bool PrintFailed(PrintResult result) {
    return result != PrintResult::Printed && result != PrintResult::Cancelled;
}

// Counts of a finished flow.
struct PrintTotals {
    int32_t pages = 0;
    int64_t lines = 0;
};

// Prints lines span of store, one PrintLine each.
PrintResult PrintTextFlow(PrintJob& job, const LineStore& store, LineSpan span,
                          const std::string& documentName, const LocalDateTime& now,
                          PrintTotals* totals = nullptr);
// Prints the DumpLine rows of the bytes in span, read from the document's
// file in 240-byte blocks with the pending changes applied, their addresses
// as wide as the document's.
PrintResult PrintHexFlow(PrintJob& job, HexDoc& doc, ByteSpan span, bool showAll,
                         const std::string& documentName, const LocalDateTime& now,
                         PrintTotals* totals = nullptr);
