// scrivo-bench subcommands of the hex document: hexopen, hexpatch, hexdump
// and hexnav, each one core operation on a file, timed as a whole process
// or (hexnav, hexpatch) with in-process timers reported on standard error.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchCommand.h"
#include "hex/HexDoc.h"

namespace {

// A full screen of a tall window: 64 lines of 16 bytes.
constexpr int32_t kScreenLines = 64;
// Repetitions of each navigation step for hexnav.
constexpr int kNavRepeats = 200;
// Base of both numbers on a patch line. strtoll and strtol also accept a leading 0x in this base,
// so "1F" and "0x1F" read alike.
constexpr int kHexBase = 16;
// Base of hexdump's FROM and TO, unlike the offsets in a patch file: "10" is byte ten here and
// byte sixteen there.
constexpr int kDecimalBase = 10;
constexpr size_t kOutBufferBytes = 1 << 16;

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Reports a failed open on stderr itself, so callers only turn false into exit code 1. CannotOpen
// leaves the switch for the shared message at the end.
bool OpenDoc(HexDoc& doc, const char* path) {
    switch (doc.Open(path)) {
        case HexOpenResult::Ok:
            return true;
        case HexOpenResult::TooLarge:
            std::fprintf(stderr, "%s: file too large for hex mode\n", path);
            return false;
        case HexOpenResult::CannotOpen:
            break;
    }
    std::fprintf(stderr, "%s: cannot open\n", path);
    return false;
}

// Reads and formats one screen from firstLine, as painting does; returns a
// checksum so the work cannot be optimised away.
unsigned FormatScreen(HexDoc& doc, int64_t firstLine, FILE* out) {
    // The loop below reads up to kScreenLines * kBytesPerLine bytes of this buffer, 64 * 16 =
    // 1024, so raising kScreenLines needs a kLineBufferBytes that still covers the product.
    unsigned char buffer[kLineBufferBytes];
    doc.ReadLines(firstLine, kScreenLines, buffer, sizeof buffer);
    unsigned sum = 0;
    char text[kDumpLineBufferSize];
    for (int32_t i = 0; i < kScreenLines; ++i) {
        const int64_t lineOffset = (firstLine + i) * kBytesPerLine;
        doc.FormatDumpLine(text, lineOffset, buffer + i * kBytesPerLine, false);
        // One character of the formatted text goes into the sum, which ties the checksum to the
        // result of both the read and the formatting.
        sum += static_cast<unsigned char>(text[doc.Columns().Drawn(kDumpHexFirstColumn)]);
        // hexnav passes null here, which keeps output costs out of its timings; hexopen passes
        // stdout.
        if (out != nullptr) {
            std::fputs(text, out);
            std::fputc('\n', out);
        }
    }
    return sum;
}

int HexOpen(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    HexDoc doc;
    if (!OpenDoc(doc, argv[1])) {
        return 1;
    }
    FormatScreen(doc, 0, stdout);
    return 0;
}

// Applies a patch file to the document in memory, then saves the changes to the same path. Setting
// the bytes and saving them are timed apart, and the first time includes reading and parsing the
// patch file.
int HexPatch(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    HexDoc doc;
    if (!OpenDoc(doc, argv[1])) {
        return 1;
    }
    FILE* patch = std::fopen(argv[2], "r");
    if (patch == nullptr) {
        std::fprintf(stderr, "%s: cannot open\n", argv[2]);
        return 1;
    }
    const Clock::time_point setStart = Clock::now();
    // fgets takes at most 127 characters at a time, so a patch line has to fit in that with its
    // newline; the rest of a longer one would be parsed as a line of its own.
    char line[128];
    int applied = 0;
    int refused = 0;
    while (std::fgets(line, sizeof line, patch) != nullptr) {
        char* end = nullptr;
        // The offset comes first, and end then marks where the value starts. For "1F 41" the
        // offset is 31 and end points at " 41", from which strtol skips the space and reads 65.
        const long long offset = std::strtoll(line, &end, kHexBase);
        // Nothing was parsed, as on a blank line or one starting with "#". A line starting with a
        // letter from a to f does count as a number.
        if (end == line) {
            continue;
        }
        const long value = std::strtol(end, nullptr, kHexBase);
        // The cast keeps the low eight bits of the value, so 141 sets 41.
        if (doc.SetByte(static_cast<int64_t>(offset), static_cast<uint8_t>(value)) ==
            SetByteResult::Done) {
            ++applied;
        } else {
            ++refused;
        }
    }
    std::fclose(patch);
    const double setMicros = MicrosSince(setStart);
    // Taken before the save, so that the figure tells how many changes SaveChanges was given to
    // write.
    const int32_t pending = doc.Changes().Count();
    const Clock::time_point saveStart = Clock::now();
    const bool saved = doc.SaveChanges(argv[1]);
    const double saveMicros = MicrosSince(saveStart);
    std::fprintf(
        stderr, "setbyte_ms=%.3f save_ms=%.3f applied=%d refused=%d pending=%" PRId32 " saved=%d\n",
        setMicros / 1000.0, saveMicros / 1000.0, applied, refused, pending, saved ? 1 : 0);
    // Refused bytes show up only in the counts on stderr; the exit code depends on the save alone.
    return saved ? 0 : 1;
}

int HexDump(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    HexDoc doc;
    if (!OpenDoc(doc, argv[1])) {
        return 1;
    }
    const long long from = std::strtoll(argv[2], nullptr, kDecimalBase);
    const long long to = std::strtoll(argv[3], nullptr, kDecimalBase);
    std::unique_ptr<LineStore> lines =
        doc.DumpLines(static_cast<int64_t>(from), static_cast<int64_t>(to), false);
    if (!lines) {
        std::fprintf(stderr, "%s: dump failed\n", argv[1]);
        return 1;
    }
    // stdout writes through this vector from here on, so the vector has to outlive that use; the
    // flush and second setvbuf below end it before the function returns.
    std::vector<char> outBuffer(kOutBufferBytes);
    std::setvbuf(stdout, outBuffer.data(), _IOFBF, outBuffer.size());
    for (int32_t i = 0; i < lines->Count(); ++i) {
        // Writes exactly kHexPartLength characters of the line and leaves out what follows them,
        // so each stored line must be at least that long.
        std::fwrite(lines->Get(i), 1, kHexPartLength, stdout);
        std::fputc('\n', stdout);
    }
    // The order matters: first the pending bytes leave the vector, then stdout gets another
    // buffer. Otherwise the flush at exit would read freed memory.
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    return 0;
}

// Times the work of Ctrl+End (seek to the last screen, format it, read the
// byte at the cursor) and of Page Down (one screen further, same work).
int HexNav(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    HexDoc doc;
    if (!OpenDoc(doc, argv[1])) {
        return 1;
    }
    // First line of the last full screen: 100 lines give 36, while 64 or fewer give 0.
    const int64_t lastFirst = doc.LineCount() > kScreenLines ? doc.LineCount() - kScreenLines : 0;
    double endMax = 0;
    double endTotal = 0;
    double pageMax = 0;
    double pageTotal = 0;
    unsigned sum = 0;
    int64_t pageLine = 0;
    for (int i = 0; i < kNavRepeats; ++i) {
        Clock::time_point start = Clock::now();
        sum += FormatScreen(doc, lastFirst, nullptr);
        // The byte at the cursor after Ctrl+End is the last of the file; an empty file asks for
        // offset 0, not -1.
        sum += doc.ValueAt(doc.Size() > 0 ? doc.Size() - 1 : 0);
        double us = MicrosSince(start);
        endTotal += us;
        endMax = us > endMax ? us : endMax;

        start = Clock::now();
        // Goes back to the top once the next page would start behind the end. With 200 lines the
        // pages start at 64, 128, 192 and then 0; a file of one screen stays at 0.
        pageLine = pageLine + kScreenLines < doc.LineCount() ? pageLine + kScreenLines : 0;
        sum += FormatScreen(doc, pageLine, nullptr);
        sum += doc.ValueAt(pageLine * kBytesPerLine);
        us = MicrosSince(start);
        pageTotal += us;
        pageMax = us > pageMax ? us : pageMax;
    }
    // Times were gathered in microseconds, hence the division by 1000. Printing the sum gives the
    // timed work a visible result; being unsigned, it may wrap without harm.
    std::printf(
        "end_avg_ms=%.4f end_max_ms=%.4f pagedown_avg_ms=%.4f pagedown_max_ms=%.4f checksum=%u\n",
        endTotal / kNavRepeats / 1000.0, endMax / 1000.0, pageTotal / kNavRepeats / 1000.0,
        pageMax / 1000.0, sum);
    return 0;
}

}  // namespace

// These objects are constructed before main runs, which is how the subcommands become known
// without a list of them here.
SCRIVO_BENCH_COMMAND(kHexOpen, "hexopen", "hexopen FILE", HexOpen);
SCRIVO_BENCH_COMMAND(kHexPatch, "hexpatch", "hexpatch FILE PATCH", HexPatch);
SCRIVO_BENCH_COMMAND(kHexDump, "hexdump", "hexdump FILE FROM TO", HexDump);
SCRIVO_BENCH_COMMAND(kHexNav, "hexnav", "hexnav FILE", HexNav);
