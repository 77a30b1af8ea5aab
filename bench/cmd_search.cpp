// scrivo-bench subcommands of the search engine: count the matches of the
// line searcher over a loaded text, of the file scanner over a file, and
// replace all matches in a loaded text. The count goes to stdout, the times
// of the phases to stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BenchCommand.h"
#include "search/BufferSearcher.h"
#include "search/FileScanner.h"
#include "search/HexPattern.h"
#include "search/LineSearcher.h"
#include "search/ReplaceLoop.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
// Decimal gigabytes, not 2^30 bytes.
constexpr double kBytesPerGb = 1e9;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Shared by the three subcommands. The pointers refer to argv's strings, and one stays null when
// its argument was not given or does not belong to the subcommand.
struct Options {
    const char* file = nullptr;
    const char* text = nullptr;
    const char* repl = nullptr;
    const char* hex = nullptr;
    const char* out = nullptr;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool backward = false;
    bool dos = false;
};

// Reads FILE and the positional texts (want of them), then the flags.
// Only replaceall (want == 3) takes --out.
bool ParseArgs(int argc, char** argv, int want, bool allowHex, Options& opts) {
    // Counts the arguments that were no flags; it picks the field the next one fills and decides
    // at the end whether enough were given.
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--case") == 0) {
            opts.caseSensitive = true;
        } else if (std::strcmp(a, "--words") == 0) {
            opts.wholeWords = true;
        } else if (std::strcmp(a, "--back") == 0) {
            opts.backward = true;
        } else if (std::strcmp(a, "--dos") == 0) {
            opts.dos = true;
        } else if (allowHex && std::strcmp(a, "--hex") == 0 && i + 1 < argc) {
            opts.hex = argv[++i];
        } else if (want == 3 && std::strcmp(a, "--out") == 0 && i + 1 < argc) {
            opts.out = argv[++i];
        } else if (positional == 0) {
            opts.file = a;
            ++positional;
        } else if (positional == 1) {
            opts.text = a;
            ++positional;
        } else if (positional == 2) {
            opts.repl = a;
            ++positional;
        } else {
            return false;
        }
    }
    // The hex string stands in for TEXT, so FILE alone must remain: "scan f --hex 4142" passes,
    // "scan f abc --hex 4142" does not.
    if (opts.hex) {
        return positional == 1;
    }
    return positional == want;
}

// SearchMode takes four bools in the order case, backward, DOS, words, which is not the order of
// the fields; the compiler would not notice two of them swapped.
uint16_t ModeOf(const Options& opts) {
    return SearchMode(opts.caseSensitive, opts.backward, opts.dos, opts.wholeWords);
}

// seconds is set only on success; on failure the reason is already on stderr and the caller just
// checks for null.
std::unique_ptr<LineStore> Load(const char* file, double& seconds) {
    const auto start = Clock::now();
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    FileOutcome outcome;
    if (!LoadText(file, store, longest, nullptr, &outcome)) {
        std::fprintf(stderr, "cannot load %s as text (status %d) %s\n", file, outcome.status,
                     ReasonText(outcome));
        return nullptr;
    }
    seconds = Seconds(start);
    return store;
}

// Adds up the line lengths for the throughput figure. It walks every line, so SearchCommand calls
// it after the search time is taken.
size_t TextBytes(const LineStore& store) {
    size_t bytes = 0;
    for (int32_t i = 0; i < store.Count(); ++i) {
        bytes += store.LengthAt(i);
    }
    return bytes;
}

// Counts non-overlapping matches: forward from the start, each search going
// on behind the previous match; backward from the end, each going on in
// front of it.
int64_t CountMatches(const LineStore& store, const char* text, uint16_t mode) {
    LineSearcher searcher(&store, text, 0, -1, -1, mode);
    // The check for an empty store also protects the backward start below, which would otherwise
    // ask for the length of line -1.
    if (searcher.Status() != kSearchUsable || store.Count() == 0) {
        return 0;
    }
    // Made signed because the backward step subtracts it from a column and may go below zero.
    const auto patLen = static_cast<int32_t>(searcher.PatLen());
    int64_t count = 0;
    int32_t line = 0;
    int32_t col = 0;
    if (searcher.Backward()) {
        line = store.Count() - 1;
        col = static_cast<int32_t>(store.LengthAt(line));
    }
    // Find takes the start position in line and col and overwrites both with the match, so only
    // the column needs moving between calls.
    while (searcher.Find(line, col)) {
        ++count;
        // For a match of 3 characters at column 10, forward goes on at 13 and backward at 8. A
        // backward match starting at 8 would still cover column 10, so keeping matches apart
        // relies on Find looking only in front of the column given. Forward, "aa" is counted twice
        // in "aaaa", at 0 and 2.
        col = searcher.Backward() ? col - patLen + 1 : col + patLen;
    }
    return count;
}

int SearchCommand(int argc, char** argv) {
    Options opts;
    if (!ParseArgs(argc, argv, 2, false, opts)) {
        std::fprintf(stderr, "usage: scrivo-bench search FILE TEXT [--case] [--words] [--back] [--dos]\n");
        return kUsageError;
    }
    double loadSeconds = 0;
    auto store = Load(opts.file, loadSeconds);
    if (!store) {
        return kFailure;
    }
    // Covers building the searcher and counting, but not the load, which Load timed.
    const auto start = Clock::now();
    const int64_t count = CountMatches(*store, opts.text, ModeOf(opts));
    const double searchSeconds = Seconds(start);
    const size_t bytes = TextBytes(*store);
    std::printf("%lld\n", static_cast<long long>(count));
    std::fprintf(stderr, "load %.3f s; search %.3f s over %d lines, %zu bytes (%.2f GB/s)\n", loadSeconds,
                 searchSeconds, store->Count(), bytes, searchSeconds > 0 ? bytes / searchSeconds / kBytesPerGb : 0.0);
    return 0;
}

int ScanCommand(int argc, char** argv) {
    Options opts;
    if (!ParseArgs(argc, argv, 2, true, opts)) {
        std::fprintf(stderr, "usage: scrivo-bench scan FILE TEXT|--hex HEX [--case] [--words] [--back] [--dos]\n");
        return kUsageError;
    }
    // Lives in the function's scope, not in the if below, because pattern may point into it for as
    // long as the scanner runs.
    unsigned char hexBytes[kHexPatternMaxBytes];
    const char* pattern = opts.text;
    // Stays 0 for a text pattern, which is passed as a terminated string. A hex pattern needs its
    // length given, since it may hold zero bytes that would end a string early.
    size_t patLen = 0;
    uint16_t mode = ModeOf(opts);
    if (opts.hex) {
        patLen = HexPattern::Parse(opts.hex, hexBytes, sizeof hexBytes);
        // A result of 0 means the string gave no bytes to search for, and the scan is not started.
        if (patLen == 0) {
            std::fprintf(stderr, "not a hexadecimal search string: %s\n", opts.hex);
            return kFailure;
        }
        pattern = reinterpret_cast<const char*>(hexBytes);
        // Bytes are compared as they are, so of the flags only --back still has an effect; --case,
        // --words and --dos are overridden.
        mode = SearchMode(true, opts.backward, false, false);
    }
    // Opening the file and preparing the pattern happen in the constructor and count towards the
    // scan time.
    const auto start = Clock::now();
    FileScanner scanner(opts.file, pattern, patLen, mode);
    if (scanner.Status() != kSearchUsable) {
        std::fprintf(stderr, "cannot scan %s (status %u)\n", opts.file, scanner.Status());
        return kFailure;
    }
    int64_t count = 0;
    // The same argument is passed on each call, so the scanner itself keeps the position between
    // matches; a negative result ends the count.
    while (scanner.Find(-1) >= 0) {
        ++count;
    }
    const double seconds = Seconds(start);
    std::printf("%lld\n", static_cast<long long>(count));
    std::fprintf(stderr, "scan %.3f s over %lld bytes (%.2f GB/s)\n", seconds,
                 static_cast<long long>(scanner.FileSize()),
                 seconds > 0 ? static_cast<double>(scanner.FileSize()) / seconds / kBytesPerGb : 0.0);
    return 0;
}

// Replaces in the loaded store and leaves FILE as it is unless --out names that same file. Without
// --out the changed text is dropped, and the run only measures.
int ReplaceAllCommand(int argc, char** argv) {
    Options opts;
    if (!ParseArgs(argc, argv, 3, false, opts)) {
        std::fprintf(stderr,
                     "usage: scrivo-bench replaceall FILE FIND REPL [--case] [--words] [--back] [--dos] [--out OUT]\n");
        return kUsageError;
    }
    double loadSeconds = 0;
    auto store = Load(opts.file, loadSeconds);
    if (!store) {
        return kFailure;
    }
    const auto start = Clock::now();
    // Changes the store in place, which is why the same store is handed to SaveText below.
    const int64_t count = ReplaceAllInStore(*store, opts.text, opts.repl, ModeOf(opts));
    const double seconds = Seconds(start);
    // The count is printed before the save, so it is on stdout even when the save then fails and
    // the exit code is 1.
    std::printf("%lld\n", static_cast<long long>(count));
    std::fprintf(stderr, "load %.3f s; replace all %.3f s\n", loadSeconds, seconds);
    FileOutcome saved;
    // Saving is not part of the times reported above. OUT gets CR LF line ends whatever FILE had,
    // so comparing the two may show every line changed.
    if (opts.out && !SaveText(opts.out, store.get(), nullptr, LineEnd::CrLf, &saved)) {
        std::fprintf(stderr, "cannot save %s (status %d) %s\n", opts.out, saved.status,
                     ReasonText(saved));
        return kFailure;
    }
    return 0;
}

}  // namespace

SCRIVO_BENCH_COMMAND(kSearchCommand, "search", "search FILE TEXT [--case] [--words] [--back] [--dos]", SearchCommand);
SCRIVO_BENCH_COMMAND(kScanCommand, "scan", "scan FILE TEXT|--hex HEX [--case] [--words] [--back] [--dos]",
                     ScanCommand);
// The usage text is written out again in the command's own error message, so a new flag has to be
// added in both places as well as in ParseArgs.
SCRIVO_BENCH_COMMAND(kReplaceAllCommand, "replaceall",
                     "replaceall FILE FIND REPL [--case] [--words] [--back] [--dos] [--out OUT]", ReplaceAllCommand);
