// GrepRun: one global search without a window: collect the files, scan them
// one after another and build the MatchList.
#pragma once

#include <cstdint>
#include <functional>

#include "grep/GrepScan.h"
#include "grep/MatchList.h"

struct GrepOptions;

// Result codes of a run.
inline constexpr int kGrepDone = 0;
inline constexpr int kGrepNoFiles = -1;    // no file to scan
inline constexpr int kGrepNoMatch = -2;    // files, but nothing to list
inline constexpr int kGrepCancelled = -3;  // cancelled with a partial list

struct GrepRunResult {
    int code = kGrepNoFiles;
    MatchList list;           // the entries for kGrepDone and kGrepCancelled
    int32_t matchLength = 0;  // the length of the text searched for
    uint32_t filesScanned = 0;
};

// Runs the search opts describe (searchText, the options, directory,
// fileSpec, chosenFiles and chosenDirs, which it empties). Every file listed
// gets a header when no text is searched; otherwise each file that matched,
// before its match entries ("Files only": the header alone). Scanning stops
// before the next file once state.listFull or state.cancel is set (the
// walk and the scan of a file stop early on cancel too). onStep, when
// given, is called before each directory of the walk and each file of the
// scan, from the thread that runs the search.
GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state, const std::function<void()>& onStep);
