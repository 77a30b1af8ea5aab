// RegexPlan: what a look at a pattern's text tells the searchers before
// they match it: a literal every match contains, for the fast scan, and
// whether a run of many lines may be matched as one subject.
//
// The look is conservative: whatever it does not fully understand (inline
// options beyond i, n, s, U and J, extended mode, verbs, conditionals,
// callouts, subject anchors, doubtful braces) gives no literal and no runs,
// and the searchers then match line by line, which is always exact.
#pragma once

#include <cstddef>
#include <string>

struct RegexPlan {
    // Bytes that lie inside every match (empty: none known). With
    // literalFolded they are compared without case: through the fold table
    // of the code page, or in the UTF-8 view through ASCII letter case only
    // (the literal then holds no letter whose Unicode case reaches beyond
    // ASCII).
    std::string literal;
    bool literalFolded = false;
    // A run of lines, each ended by a separator byte (NUL, or CR and LF in
    // raw bytes) may be matched as one subject: no match of a line is lost
    // there. A hit in a run is still only a candidate for its line.
    bool runsOfLines = false;
    // The pattern uses ^: a run qualifies only when every separator in it is
    // a single byte, so that ^ sees each line's start.
    bool lineStart = false;
};

// utf8: the pattern is UTF-8 (the UTF-8 view); caseless: the pattern is
// compiled without case; rawBytes: the subjects are raw bytes with CR and LF
// between lines (else lines of a store, with NUL, or NUL and LF, between).
RegexPlan PlanRegex(const char* pattern, size_t length, bool utf8, bool caseless, bool rawBytes);
