// scrivo-bench grep: the run of the grep dialog's "&Run" over one directory
// with every file of it chosen (and, with --subdirs, every subdirectory),
// printing each entry as the results window shows it, one a line, as the run
// hands them over, then what the run left out (when anything), then the run's
// result code, the files scanned and the matches.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchCommand.h"
#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "grep/GrepRun.h"
#include "platform/Paths.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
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
        } else if (std::strcmp(a, "--threads") == 0 && i + 1 < argc) {
            opts.scanThreads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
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
    const GrepRunResult result = RunGrep(opts, state, sink);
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
    " [--threads N]",
    RunGrepCommand);
