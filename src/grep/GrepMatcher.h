// GrepMatcher: what the scan of one file of a global search asks of the text
// it looks for. The scan and the pool of scanning threads know a pattern only
// through it, so another kind of pattern is one more implementation and one
// more case in MakeGrepMatcher.
#pragma once

#include <cstddef>
#include <memory>

struct GrepOptions;

// A match: its first byte and its length; empty when at is null.
struct GrepHit {
    const char* at = nullptr;
    size_t length = 0;

    explicit operator bool() const { return at != nullptr; }
};

class GrepMatcher {
public:
    // The byte outside a raw block at the edge of the file.
    static constexpr int kNoByte = -1;

    virtual ~GrepMatcher() = default;

    // A matcher of its own for another scanning thread: a matcher is used
    // by one thread at a time and may keep state between its calls.
    virtual std::unique_ptr<GrepMatcher> Clone() const = 0;

    // The lines of a text file in [begin, end): begin is where a line starts
    // or a line-end byte, end lies just after a line end or at the end of the
    // file; CR, LF and CR LF end a line. The first match that lies within one
    // line, or an empty hit. A match never spans a line end.
    virtual GrepHit FindInLines(const char* begin, const char* end) = 0;

    // A block of a file read as raw bytes, [block, block + length); before
    // and after are the bytes just outside it in the file (kNoByte at the
    // file's edges), so that word boundaries are judged by the file. Starts
    // on the block and gives its first match; NextRaw gives each following
    // one, never overlapping the one before. The block stays valid until
    // the next FirstRaw.
    virtual GrepHit FirstRaw(const char* block, size_t length, int before, int after) = 0;
    virtual GrepHit NextRaw() = 0;
    // The longest match in raw bytes: consecutive blocks share this less one
    // byte, so that a match across their boundary is found once.
    virtual size_t LongestRawMatch() const = 0;
};

// The matcher for the text and options of a run (searchText, caseSensitive,
// asciiChars, wholeWords); null when the text is empty or no memory is left
// for the matcher.
std::unique_ptr<GrepMatcher> MakeGrepMatcher(const GrepOptions& opts);
