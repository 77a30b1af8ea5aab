// scrivo-bench regex: loads a text and counts the lines holding a match of a
// regular expression, as the editor's search walks them (grep -c counts the
// same); with --raw it scans the file's bytes instead, as the global search
// does. The count goes to stdout, the times of the phases to stderr.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BenchCommand.h"
#include "search/BufferSearcher.h"
#include "search/RegexByteScanner.h"
#include "search/RegexLineSearcher.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

using Clock = std::chrono::steady_clock;

// Built on the steady clock, so a change of the system time during a run does not distort a phase.
double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The pointers refer to argv's strings and own nothing; null means not given. mode gathers the
// kSearch flags as bits, in the form both ways of searching take.
struct Options {
    const char* file = nullptr;
    const char* pattern = nullptr;
    uint16_t mode = 0;
    bool raw = false;
};

// Flags may stand anywhere, and the first two other arguments become file and pattern, in that
// order. A misspelt flag is therefore taken as one of those, and a pattern spelt like a flag
// cannot be given. A third such argument fails the parse.
bool Parse(int argc, char** argv, Options& opts) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--case") == 0) {
            opts.mode |= kSearchCaseSensitive;
        } else if (std::strcmp(a, "--words") == 0) {
            opts.mode |= kSearchWholeWords;
        } else if (std::strcmp(a, "--back") == 0) {
            opts.mode |= kSearchBackward;
        } else if (std::strcmp(a, "--dos") == 0) {
            opts.mode |= kSearchDosChars;
        } else if (std::strcmp(a, "--utf8") == 0) {
            opts.mode |= kSearchUtf8;
        } else if (std::strcmp(a, "--raw") == 0) {
            opts.raw = true;
        } else if (!opts.file) {
            opts.file = a;
        } else if (!opts.pattern) {
            opts.pattern = a;
        } else {
            return false;
        }
    }
    return opts.file && opts.pattern;
}

// Lines with a match: after each match the walk goes on at the next line.
int64_t CountLines(const LineStore& store, RegexLineSearcher& searcher, bool& gaveUp) {
    int64_t count = 0;
    const int32_t lines = store.Count();
    LineMatch m;
    // Walking backward, each search starts at the end of its line so that the whole line is
    // covered. An empty store gives line -1 and the loop does not run.
    if (searcher.Backward()) {
        int32_t line = lines - 1;
        while (line >= 0 &&
               searcher.Find(line, static_cast<int32_t>(store.LengthAt(line)), false, m)) {
            ++count;
            line = m.line - 1;
        }
    } else {
        int32_t line = 0;
        while (line < lines && searcher.Find(line, 0, false, m)) {
            ++count;
            line = m.line + 1;
        }
    }
    // Find also returns false when the matcher gives up, so only this check tells an incomplete
    // count from a finished one.
    gaveUp = searcher.Failure() != 0;
    return count;
}

// Counts over the mapped bytes without building a LineStore, so finding the line ends is left to
// this function.
int RawCount(const Options& opts) {
    const int fd = ::open(opts.file, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::fprintf(stderr, "cannot open %s\n", opts.file);
        return kFailure;
    }
    const auto size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file keeps a null map, which passes the
    // MAP_FAILED check and is scanned as zero bytes. The mapping stays valid after the descriptor
    // is closed.
    void* map = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (map == MAP_FAILED) {
        std::fprintf(stderr, "cannot map %s\n", opts.file);
        return kFailure;
    }
    // The clock starts before the pattern is built, so the reported scan time includes preparing
    // it.
    const auto start = Clock::now();
    const RegexPattern pattern(opts.pattern, std::strlen(opts.pattern),
                               RegexOptionsOfMode(opts.mode, RegexSubject::Bytes));
    RegexByteScanner scanner(pattern);
    if (!scanner.Usable()) {
        std::fprintf(stderr, "bad pattern at %zu: %s\n", pattern.ErrorOffset(),
                     pattern.ErrorText().c_str());
        return kFailure;
    }
    const char* buf = static_cast<const char*>(map);
    int64_t count = 0;
    size_t from = 0;
    size_t at = 0;
    size_t length = 0;
    RegexResult r = RegexResult::NoMatch;
    // at counts from the start of buf, not from the position passed as from; the code below uses
    // it directly as an index.
    while ((r = scanner.Next(buf, size, from, false, at, length)) == RegexResult::Match) {
        ++count;
        // On at the next line.
        size_t e = at + length;
        // Skips the rest of the line in which the match ends, so further matches there are not
        // counted.
        while (e < size && buf[e] != '\r' && buf[e] != '\n') {
            ++e;
        }
        // The last line has no line end, so nothing is left to search. r is still Match here,
        // which keeps this exit apart from TooComplex below.
        if (e >= size) {
            break;
        }
        // CR LF counts as one line end, a lone CR or LF as one too. In "ab\r\ncd" a match of "a"
        // moves e to 2 and from to 4, the "c". from moves past at least one byte each time, so
        // even an empty match cannot hold the loop in place.
        from = buf[e] == '\r' && e + 1 < size && buf[e + 1] == '\n' ? e + 2 : e + 1;
    }
    const double seconds = Seconds(start);
    if (map) {
        ::munmap(map, size);
    }
    // Checked before anything goes to stdout, so that a partial count is not taken for a result.
    if (r == RegexResult::TooComplex) {
        std::fprintf(stderr, "%s\n", kRegexTooComplexText);
        return kFailure;
    }
    std::printf("%lld\n", static_cast<long long>(count));
    // A gigabyte is 1e9 bytes here; the test on seconds avoids a division by zero when the clock
    // shows no time passed.
    std::fprintf(stderr, "scan %.3f s over %zu bytes (%.2f GB/s)\n", seconds, size,
                 seconds > 0 ? static_cast<double>(size) / seconds / 1e9 : 0.0);
    return 0;
}

int RegexCommand(int argc, char** argv) {
    Options opts;
    if (!Parse(argc, argv, opts)) {
        std::fprintf(stderr,
                     "usage: scrivo-bench regex FILE PATTERN [--case] [--words] [--back] [--dos] "
                     "[--utf8] [--raw]\n");
        return kUsageError;
    }
    if (opts.raw) {
        return RawCount(opts);
    }
    // Loading has its own timer, since it would otherwise blur the search time; compiling the
    // pattern falls under the search, whose clock starts before the searcher is built.
    const auto loadStart = Clock::now();
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    FileOutcome outcome;
    if (!LoadText(opts.file, store, longest, nullptr, &outcome)) {
        std::fprintf(stderr, "cannot load %s as text (status %d)\n", opts.file, outcome.status);
        return kFailure;
    }
    const double loadSeconds = Seconds(loadStart);
    const auto start = Clock::now();
    RegexLineSearcher searcher(store.get(), opts.pattern, std::strlen(opts.pattern), -1, -1,
                               opts.mode);
    // A pattern that cannot be used is reported with its offset and ends the command before the
    // walk.
    if (searcher.Status() != kSearchUsable) {
        std::fprintf(stderr, "bad pattern at %zu: %s\n", searcher.ErrorOffset(),
                     searcher.ErrorText().c_str());
        return kFailure;
    }
    bool gaveUp = false;
    const int64_t count = CountLines(*store, searcher, gaveUp);
    const double seconds = Seconds(start);
    if (gaveUp) {
        std::fprintf(stderr, "%s\n", kRegexTooComplexText);
        return kFailure;
    }
    // The plan and the JIT state are printed beside the times because they tell which way the
    // search took, without which two timings are hard to compare.
    const RegexPlan& plan = searcher.Pattern().Plan();
    std::printf("%lld\n", static_cast<long long>(count));
    std::fprintf(stderr, "load %.3f s; search %.3f s over %d lines (literal '%s'%s, %s, %s)\n",
                 loadSeconds, seconds, store->Count(), plan.literal.c_str(),
                 plan.literalFolded ? " folded" : "", plan.runsOfLines ? "runs" : "line by line",
                 searcher.Pattern().Compiled() ? "JIT" : "interpreted");
    return 0;
}

}  // namespace

SCRIVO_BENCH_COMMAND(kRegexCommand, "regex",
                     "regex FILE PATTERN [--case] [--words] [--back] [--dos] [--utf8] [--raw]",
                     RegexCommand);
