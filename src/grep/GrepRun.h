// GrepRun: one global search without a window: collect the files, scan them
// on every core and hand the entries, in the order of the file list, to a
// sink.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "grep/GrepScan.h"
#include "grep/LeftOut.h"
#include "grep/MatchList.h"

struct GrepOptions;

// Result codes of a run.
inline constexpr int kGrepDone = 0;
inline constexpr int kGrepNoFiles = -1;    // no file to scan
inline constexpr int kGrepNoMatch = -2;    // files, but nothing to list
inline constexpr int kGrepCancelled = -3;  // cancelled with a partial list

// Where a run hands its entries, in list order: each file's header, then its
// matches. Called from the thread that runs the search.
class GrepSink {
public:
    virtual ~GrepSink() = default;
    virtual void Add(MatchEntry entry) = 0;
};

struct GrepRunResult {
    int code = kGrepNoFiles;
    MatchList list;  // the entries for kGrepDone and kGrepCancelled, unless a sink took them
    // The length of the text searched for; 0 for a regular expression, whose
    // binary matches keep their own lengths.
    int32_t matchLength = 0;
    uint32_t filesScanned = 0;
    uint64_t entries = 0;  // the entries handed over
    GrepLeftOut leftOut;
};

// Runs the search opts describe (searchText, the options, directory,
// fileSpec, chosenFiles and chosenDirs, which it empties) and hands the
// entries to sink. Every file listed gets a header when no text is searched;
// otherwise each file that matched, before its match entries ("Files only":
// the header alone). Once the entries handed over number more than
// kMatchListFull, no further file is taken (the file being scanned adds up
// to that many, then its header). The files are scanned by
// opts.scanThreads threads (0: one per hardware thread) and the entries,
// counters and limits are those of a scan of one file after another.
// Scanning stops before the next file once state.cancel is set (the walk and
// the scan of a file stop early too). onStep, when given, is called before
// each directory of the walk and each file of the scan, from the thread that
// runs the search.
GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state, GrepSink& sink,
                      const std::function<void()>& onStep = {});
// The same, keeping the entries in the result's list.
GrepRunResult RunGrep(GrepOptions& opts, GrepRunState& state,
                      const std::function<void()>& onStep = {});

// The scanning threads a run uses for a setting (0: one per hardware
// thread; more than there are hardware threads: that many).
unsigned ScanThreadsFor(int setting);
