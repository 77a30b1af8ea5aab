// scrivo-bench commands of documents backed by their file: open one and wait
// for its index, go to its last line, search it, edit a line in its middle
// and save it; and Enter at the top of a long loaded document. Each reports
// its phases on stderr, and the process ends without freeing the document,
// as the time a user waits for ends with the last phase.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchCommand.h"
#include "search/BufferSearcher.h"
#include "search/LineSearcher.h"
#include "text/TextDocument.h"
#include "text/TextFile.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kScreenLines = 60;  // the lines of a first screen
constexpr int kEnterKeys = 1000;
constexpr int kWaitMs = 5;

using bench::Clock;
using bench::MsSince;

// The peak resident set of this process, in KiB, from /proc/self/status.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Ends the command: stdout flushed, the document left to the system.
[[noreturn]] void Finish(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

// Opens file backed by it, reads its first screen and waits for its index,
// reporting both.
std::unique_ptr<TextDocument> OpenAndIndex(const char* file) {
    const auto start = Clock::now();
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::OpenBackedByFile(file, outcome);
    if (!doc) {
        std::fprintf(stderr, "open %s failed: status %d %s\n", file, outcome.status,
                     ReasonText(outcome));
        return nullptr;
    }
    size_t shown = 0;
    for (int32_t i = 0; i < std::min(doc->LineCount(), kScreenLines); ++i) {
        const char* text = doc->Line(i);
        shown += text ? std::strlen(text) : 0;
    }
    std::fprintf(stderr, "first screen: %.1f ms (%zu bytes of %d lines)\n", MsSince(start), shown,
                 std::min(doc->LineCount(), kScreenLines));
    while (doc->TakeIndexed()) {
        doc->WaitIndexed(kWaitMs);
    }
    if (!doc->IndexOutcome().Ok()) {
        std::fprintf(stderr, "index of %s stopped: status %d\n", file, doc->IndexOutcome().status);
        return nullptr;
    }
    std::fprintf(stderr, "index done: %.1f ms\n", MsSince(start));
    std::printf("lines %d longest %d\n", doc->LineCount(), doc->LongestLine());
    return doc;
}

// Runs phase on the document of argv[1], opened and indexed, when argc is
// want; ends the process after it.
int OnIndexed(int argc, char** argv, int want,
              const std::function<int(TextDocument& doc, char** argv)>& phase) {
    if (argc != want) {
        return kUsageError;
    }
    std::unique_ptr<TextDocument> doc = OpenAndIndex(argv[1]);
    if (!doc) {
        return kFailure;
    }
    Finish(phase(*doc, argv));
}

int LargeOpenCommand(int argc, char** argv) {
    return OnIndexed(argc, argv, 2, [](TextDocument&, char**) {
        std::fprintf(stderr, "peak memory: %ld KiB\n", PeakKb());
        return 0;
    });
}

int LargeGotoCommand(int argc, char** argv) {
    return OnIndexed(argc, argv, 2, [](TextDocument& doc, char**) {
        const auto start = Clock::now();
        const int32_t last = doc.LineCount() - 1;
        const char* text = doc.Line(last);
        std::fprintf(stderr, "last line: %.3f ms\n", MsSince(start));
        std::printf("line %d: %s\n", last + 1, text ? text : "");
        return 0;
    });
}

int LargeSearchCommand(int argc, char** argv) {
    return OnIndexed(argc, argv, 3, [](TextDocument& doc, char** args) {
        const auto start = Clock::now();
        LineSearcher searcher(&doc.Lines(), args[2], 0, -1, -1, kSearchCaseSensitive);
        int32_t line = 0;
        int32_t col = 0;
        const bool found = searcher.Find(line, col);
        std::fprintf(stderr, "search: %.1f ms\n", MsSince(start));
        if (found) {
            std::printf("found at line %d column %d\n", line + 1, col + 1);
        } else {
            std::printf("not found\n");
        }
        return 0;
    });
}

int LargeEditCommand(int argc, char** argv) {
    return OnIndexed(argc, argv, 4, [](TextDocument& doc, char** args) {
        auto start = Clock::now();
        const int32_t middle = doc.LineCount() / 2;
        if (!doc.InsertText(middle, 0, args[2])) {
            std::fprintf(stderr, "edit failed\n");
            return kFailure;
        }
        std::fprintf(stderr, "edit of line %d: %.3f ms\n", middle + 1, MsSince(start));
        start = Clock::now();
        const FileOutcome saved = doc.Save(args[3], doc.Traits().lineEnd);
        if (!saved.Ok()) {
            std::fprintf(stderr, "save %s failed: status %d %s\n", args[3], saved.status,
                         ReasonText(saved));
            return kFailure;
        }
        std::fprintf(stderr, "save: %.1f ms\n", MsSince(start));
        std::fprintf(stderr, "peak memory: %ld KiB\n", PeakKb());
        return 0;
    });
}

// Enter at line 1 of a loaded document, again and again: the first key moves
// the gap to the top, every later one finds it there.
int LargeEnterCommand(int argc, char** argv) {
    if (argc != 2) {
        return kUsageError;
    }
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::Load(argv[1], outcome);
    if (!doc) {
        std::fprintf(stderr, "load %s failed: status %d\n", argv[1], outcome.status);
        return kFailure;
    }
    std::printf("lines %d%s\n", doc->LineCount(),
                doc->IsFileBacked() ? " (backed by the file)" : "");
    std::vector<double> keys;
    for (int k = 0; k < kEnterKeys; ++k) {
        const auto start = Clock::now();
        if (!doc->SplitLine(0, 0, false, nullptr)) {
            std::fprintf(stderr, "Enter refused\n");
            return kFailure;
        }
        keys.push_back(MsSince(start));
    }
    const double first = keys.front();
    std::vector<double> rest(keys.begin() + 1, keys.end());
    std::sort(rest.begin(), rest.end());
    std::fprintf(stderr, "first Enter at line 1: %.3f ms\n", first);
    std::fprintf(stderr, "Enter at line 1: median %.4f ms, worst %.4f ms of %zu\n",
                 rest[rest.size() / 2], rest.back(), rest.size());
    Finish(0);
}

// Drops the files' pages from the page cache, so that the next run reads
// them from the disk as a first open would.
int UncacheCommand(int argc, char** argv) {
    if (argc < 2) {
        return kUsageError;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
            std::perror(argv[i]);
            failed = kFailure;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return failed;
}

}  // namespace

SCRIVO_BENCH_COMMAND(kUncacheCommand, "uncache",
                     "uncache FILE...    drop the files from the page cache", UncacheCommand);
SCRIVO_BENCH_COMMAND(kLargeOpenCommand, "largeopen",
                     "largeopen FILE     open FILE backed by it: first screen, index",
                     LargeOpenCommand);
SCRIVO_BENCH_COMMAND(kLargeGotoCommand, "largegoto",
                     "largegoto FILE     the same, then read its last line", LargeGotoCommand);
SCRIVO_BENCH_COMMAND(kLargeSearchCommand, "largesearch",
                     "largesearch FILE TEXT  the same, then search TEXT from the top",
                     LargeSearchCommand);
SCRIVO_BENCH_COMMAND(
    kLargeEditCommand, "largeedit",
    "largeedit FILE TEXT OUT  the same, put TEXT before the middle line, save to OUT",
    LargeEditCommand);
SCRIVO_BENCH_COMMAND(kLargeEnterCommand, "largeenter",
                     "largeenter FILE    load FILE, Enter at line 1 a thousand times",
                     LargeEnterCommand);
