// GrepMatcher: what the scan of one file of a global search asks of the text
// it looks for. The scan and the pool of scanning threads know a pattern only
// through it, so another kind of pattern is one more implementation and one
// more case in MakeGrepMatcher.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class RegexPattern;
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

    // The lines of a text file in [begin, end): begin is where a line starts,
    // end lies just after a line end (never between the CR and the LF of one)
    // or at the end of the file; CR, LF and CR LF end a line. The first match that lies within one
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
    // After FirstRaw on a block of length bytes that is not the file's last:
    // how far the next block starts from this one's start. By default the
    // blocks share LongestRawMatch less one byte.
    virtual size_t RawAdvance(size_t length) const {
        const size_t longest = LongestRawMatch();
        const size_t overlap = longest > 0 ? longest - 1 : 0;
        return length > overlap ? length - overlap : length;
    }
    // Whether matches differ in length: each raw match then keeps its own.
    virtual bool LengthVaries() const { return false; }
    // Whether the last call found nothing because it gave up at the limits
    // of a regular expression: what follows in the file is not searched.
    virtual bool GaveUp() const { return false; }
};

// The matcher for the text and options of a run (searchText, regex,
// caseSensitive, asciiChars, wholeWords); null when the text is empty, is a
// regular expression that does not compile, or no memory is left for the
// matcher.
std::unique_ptr<GrepMatcher> MakeGrepMatcher(const GrepOptions& opts);

// The regular expression of a run with regex set, compiled for raw bytes in
// code page 1252 (437 with asciiChars, whose text is taken in the DOS
// character set), as the literal text is matched: its Status tells whether
// it is usable, its ErrorText and ErrorOffset (a character of searchText)
// what is wrong. Null without memory.
std::unique_ptr<RegexPattern> MakeGrepRegex(const GrepOptions& opts);
