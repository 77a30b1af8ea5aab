// BufferSearcher: finds a pattern in one memory buffer, match after match;
// the base of the line and the file searchers.
//
// Successive matches never overlap: forward the next scan starts right after
// a match, backward right before it. A forward match is reported by its first
// byte, a backward match by its LAST byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "search/MatchPrimitives.h"

// Mode bits.
inline constexpr uint16_t kSearchCaseSensitive = 0x0001;
inline constexpr uint16_t kSearchBackward = 0x0010;
inline constexpr uint16_t kSearchDosChars = 0x0100;
inline constexpr uint16_t kSearchWholeWords = 0x1000;
// The text is UTF-8 (the text view's UTF-8 view): without case the search
// folds whole characters whose cases have the same length, and whole words
// take every letter and digit as a word character.
inline constexpr uint16_t kSearchUtf8 = 0x2000;

// Status values.
inline constexpr uint16_t kSearchUsable = 0;
inline constexpr uint16_t kSearchNoPattern = 1;
inline constexpr uint16_t kSearchCannotOpen = 10;
inline constexpr uint16_t kSearchNoMemory = 20;

// The mode word of a set of options.
inline uint16_t SearchMode(bool caseSensitive, bool backward, bool dosChars, bool wholeWords) {
    return static_cast<uint16_t>(
        (caseSensitive ? kSearchCaseSensitive : 0) | (backward ? kSearchBackward : 0) |
        (dosChars ? kSearchDosChars : 0) | (wholeWords ? kSearchWholeWords : 0));
}

class CodePage;

class BufferSearcher {
public:
    // The searcher keeps its own copy of the pattern, so the caller's text may
    // change or go away. patLen 0 takes the zero-terminated length. A null
    // pattern gives Status kSearchNoPattern; an empty one is usable but never
    // matches; a copy that cannot be allocated gives kSearchNoMemory.
    BufferSearcher(const char* pattern, size_t patLen, uint16_t mode);
    BufferSearcher(const BufferSearcher&) = delete;
    BufferSearcher& operator=(const BufferSearcher&) = delete;
    virtual ~BufferSearcher();

    // The text is in a set of CodePage.h other than code page 1252 (a code
    // page view in another set): without case the search folds by the set's
    // folding, and whole words take the set's letters and digits. Called
    // before the first search; page must outlive the searcher.
    void SetCodePage(const CodePage* page);

    uint16_t Status() const { return status_; }
    uint16_t Mode() const { return mode_; }
    bool Backward() const { return (mode_ & kSearchBackward) != 0; }
    const char* Pattern() const { return pattern_.get(); }
    size_t PatLen() const { return patLen_; }

    // Starts on a new buffer: forward from its first byte, backward from its
    // last; nullptr when unusable or nothing is found. The buffer must stay
    // valid while Next is called.
    const char* Search(const char* buffer, size_t length);
    // The next match after the previous one in the same buffer.
    const char* Next();

protected:
    // The byte just outside the buffer on one side, or kNoByte when the buffer
    // edge is the edge of the text (a word boundary).
    static constexpr int kNoByte = -1;

    // Search with the bytes that lie just before and after the buffer in the
    // text, so whole words are judged by the text rather than by the edges
    // of the part being searched.
    const char* SearchWithin(const char* buffer, size_t length, int before, int after);
    // Takes a new buffer as SearchWithin does, without searching it yet.
    void SetBuffer(const char* buffer, size_t length, int before, int after);
    // Rescans the current buffer: forward the bytes [offset, end), backward
    // the bytes [0, offset).
    void RestartAt(size_t offset);
    // Where the scan stands: forward the first byte not yet consumed by a
    // match or a rejected candidate, backward the end of what is left.
    size_t Cursor() const { return cursor_; }
    // For walks over many short buffers: a buffer without a plain match
    // can be passed over without setting up a search.
    const PreparedPattern& Prepared() const { return prepared_; }
    // A UTF-8 search or one in a code page without case: each buffer is
    // searched in a folded copy, so a buffer cannot be passed over by the
    // plain scan of Prepared.
    bool FoldsCopy() const { return foldsCopy_; }

    uint16_t status_ = kSearchUsable;

private:
    bool BeforeIsBoundary(size_t start) const;
    bool Utf8BeforeIsBoundary(size_t start) const;
    bool Utf8AfterIsBoundary(size_t end) const;
    bool AfterIsBoundary(size_t end) const;

    std::unique_ptr<char[]> pattern_;
    size_t patLen_ = 0;
    uint16_t mode_ = 0;
    const CodePage* page_ = nullptr;
    PreparedPattern prepared_;

    // The buffer as given; bufStart_ points into foldedCopy_ when FoldsCopy.
    const char* given_ = nullptr;
    std::string foldedCopy_;
    bool foldsCopy_ = false;
    const char* Given(size_t offset) const { return given_ + offset; }

    const char* bufStart_ = nullptr;
    size_t totalLen_ = 0;
    // The bytes still to scan: forward [cursor_, cursor_ + remaining_),
    // backward [cursor_ - remaining_, cursor_).
    size_t cursor_ = 0;
    size_t remaining_ = 0;
    int before_ = kNoByte;
    int after_ = kNoByte;
};
