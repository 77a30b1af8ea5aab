// scrivo-bench grep: the run of the grep dialog's "&Run" over one directory
// with every file of it chosen (and, with --subdirs, every subdirectory),
// printing each entry as the results window shows it, one a line, as the run
// hands them over, then what the run left out (when anything), then the run's
// result code, the files scanned and the matches. --cancel-after MS presses
// Cancel that long after the start, as the progress dialog's button does,
// and tells on stderr how long the run took to stop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "BenchCommand.h"
#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"
#include "platform/Paths.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
using Clock = std::chrono::steady_clock;
constexpr size_t kOutputBuffer = 1 << 20;

class PrintSink : public GrepSink {
public:
    void Add(MatchEntry entry) override {
        const std::string text = EntryText(entry);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
};

int RunGrepCommand(int argc, char** argv) {
    GrepOptions opts;
    opts.fileSpec = "*.*";
    const char* dir = nullptr;
    const char* text = nullptr;
    long cancelAfterMs = -1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--spec") == 0 && i + 1 < argc) {
            opts.fileSpec = argv[++i];
        } else if (std::strcmp(a, "--subdirs") == 0) {
            opts.subdirectories = true;
        } else if (std::strcmp(a, "--files-only") == 0) {
            opts.filesOnly = true;
        } else if (std::strcmp(a, "--case") == 0) {
            opts.caseSensitive = true;
        } else if (std::strcmp(a, "--words") == 0) {
            opts.wholeWords = true;
        } else if (std::strcmp(a, "--dos") == 0) {
            opts.asciiChars = true;
        } else if (std::strcmp(a, "--regex") == 0) {
            opts.regex = true;
        } else if (std::strcmp(a, "--threads") == 0 && i + 1 < argc) {
            opts.scanThreads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(a, "--cancel-after") == 0 && i + 1 < argc) {
            cancelAfterMs = std::strtol(argv[++i], nullptr, 10);
        } else if (!dir) {
            dir = a;
        } else if (!text) {
            text = a;
        } else {
            return kUsageError;
        }
    }
    if (!dir || !text) {
        return kUsageError;
    }
    opts.directory = ExpandPath(dir);
    if (opts.directory.empty()) {
        std::fprintf(stderr, "grep: bad directory %s\n", dir);
        return kFailure;
    }
    opts.searchText = text;
    if (opts.searchText.empty()) {
        opts.filesOnly = true;
    }
    if (!ListSpecFiles(opts.directory, opts.fileSpec, opts.chosenFiles)) {
        std::fprintf(stderr, "grep: no pattern in %s\n", opts.fileSpec.c_str());
        return kFailure;
    }
    if (opts.subdirectories) {
        for (const std::string& name : ListSubdirectories(opts.directory)) {
            if (name != "..") {
                opts.chosenDirs.push_back(name);
            }
        }
    }
    static char out[kOutputBuffer];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    GrepRunState state;
    PrintSink sink;
    Clock::time_point cancelledAt{};
    std::thread canceller;
    if (cancelAfterMs >= 0) {
        canceller = std::thread([&state, &cancelledAt, cancelAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfterMs));
            cancelledAt = Clock::now();
            state.cancel = true;
        });
    }
    const GrepRunResult result = RunGrep(opts, state, sink);
    const Clock::time_point ended = Clock::now();
    if (canceller.joinable()) {
        canceller.join();
        if (ended > cancelledAt) {
            std::fprintf(stderr, "cancelled in %.1f ms\n",
                         std::chrono::duration<double, std::milli>(ended - cancelledAt).count());
        } else {
            std::fprintf(stderr, "ended before the cancel\n");
        }
    }
    const std::string leftOut = LeftOutText(result.leftOut);
    if (!leftOut.empty()) {
        std::printf("%s\n", leftOut.c_str());
    }
    std::printf("%d %u %u\n", result.code, result.filesScanned, state.matches.load());
    return 0;
}

}  // namespace

SCRIVO_BENCH_COMMAND(
    kGrepCommand, "grep",
    "grep DIR TEXT [--spec \"*.c;*.h\"] [--subdirs] [--files-only] [--case] [--words] [--dos]"
    " [--regex] [--threads N] [--cancel-after MS]",
    RunGrepCommand);
