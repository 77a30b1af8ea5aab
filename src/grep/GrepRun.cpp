// GrepRun: the run of a global search over its file list.
#include "grep/GrepRun.h"

#include <string>

#include "grep/FileList.h"
#include "grep/GrepOptions.h"
#include "platform/Charset.h"

// Collects the paths first, then scans them in order into one list where a file's header stands
// before its matches. The caller's state carries progress out and the cancel flag in, and the
// walk, the scanner and the loop here share it. The loop checks its flags between files, so a stop
// keeps the entries already gathered.
GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state, const std::function<void()>& onStep) {
    GrepRunResult result;
    state.listFull = false;
    const std::vector<std::string> paths = BuildFileList(
        opts, [&state] { state.filesSelected.fetch_add(1, std::memory_order_relaxed); }, onStep,
        &state.cancel);
    // Emptied before the early return, so a run that finds no files uses up the chosen names as
    // well.
    opts.chosenFiles.clear();
    opts.chosenDirs.clear();
    if (paths.empty()) {
        result.code = kGrepNoFiles;
        return result;
    }

    std::string pattern = opts.searchText;
    if (opts.asciiChars) {
        AnsiToOemBuf(pattern.data(), pattern.size());
    }
    const bool listAll = pattern.empty();
    GrepScanner scanner(pattern.c_str(), pattern.size(),
                        SearchMode(opts.caseSensitive, false, opts.asciiChars, opts.wholeWords),
                        opts.filesOnly);
    MatchList& list = result.list;
    size_t headerAt = 0;
    for (const std::string& path : paths) {
        if (state.listFull.load(std::memory_order_relaxed) ||
            state.cancel.load(std::memory_order_relaxed)) {
            break;
        }
        if (onStep) {
            onStep();
        }
        int kind = kScanTextMatch;
        if (!listAll) {
            kind = scanner.ScanFile(path, list, state);
            state.filesDone.fetch_add(1, std::memory_order_relaxed);
        }
        ++result.filesScanned;
        if (kind == kScanNoMatch) {
            continue;
        }
        // ScanFile appends, so a file's entries begin at headerAt and its header goes in front of
        // them. With headerAt 0 and two matches, the header lands at 0, the matches at 1 and 2,
        // and headerAt becomes 3.
        list.insert(list.begin() + static_cast<ptrdiff_t>(headerAt),
                    kind == kScanBinaryMatch ? BinaryHeader(path) : TextHeader(path));
        headerAt = list.size();
        if (list.size() > kMatchListFull) {
            state.listFull = true;
        }
    }
    if (list.empty()) {
        result.code = kGrepNoMatch;
        return result;
    }
    result.code = state.cancel.load() ? kGrepCancelled : kGrepDone;
    result.matchLength = static_cast<int32_t>(opts.searchText.size());
    return result;
}
