// RegexByteScanner: finds a regular expression in raw bytes whose lines end
// at CR, LF or CR LF, as the global search reads a file and the hex view
// scans one: a match never spans a line end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/MatchPrimitives.h"
#include "search/RegexPattern.h"

class RegexByteScanner {
public:
    // pattern is not owned; it must be compiled for RegexSubject::Bytes.
    explicit RegexByteScanner(const RegexPattern& pattern);

    bool Usable() const;

    // In buf[0 .. n), whose first and last bytes are taken as edges of lines
    // (the caller passes whole lines; a line end at the very end ends the
    // last line and starts no empty one, as grep sees a file): forward the first match that starts
    // at or after from; refuseEmptyHere passes over an empty match at from.
    // On a match start and length give it, LineStart the start of its line.
    RegexResult Next(const char* buf, size_t n, size_t from, bool refuseEmptyHere, size_t& start,
                     size_t& length);
    // Backward: the match with the last start that ends at or before to;
    // refuseEmptyHere passes over an empty match at to.
    RegexResult Prev(const char* buf, size_t n, size_t to, bool refuseEmptyHere, size_t& start,
                     size_t& length);

    // Of the last match: its line's first byte in the buffer, and the groups
    // (relative to that line).
    size_t LineStart() const { return lineStart_; }
    const RegexMatcher& LastMatch() const { return matcher_; }

private:
    RegexResult InLine(const char* buf, size_t ls, size_t le, size_t from, bool refuseEmpty,
                       bool last, size_t bound, size_t& start, size_t& length);

    const RegexPattern& pattern_;
    RegexMatcher matcher_;
    PreparedPattern literal_;
    size_t lineStart_ = 0;
};
