// RegexGrepMatcher: the matcher of a global search for a regular expression.
// A match never spans a line end (CR, LF, CR LF), in text files and in raw
// bytes alike; one compiled pattern serves every scanning thread, each
// through a matcher of its own.
//
// Raw bytes are matched whole line by whole line: a block that is not the
// file's last is matched up to its last line end, and the next block starts
// right after it. A line of raw bytes longer than a block is matched in
// pieces of a block, each piece taken as a line of its own.
#pragma once

#include <memory>
#include <string>

#include "grep/GrepMatcher.h"
#include "search/RegexByteScanner.h"
#include "search/RegexPattern.h"

class RegexGrepMatcher final : public GrepMatcher {
public:
    // pattern must be compiled for RegexSubject::Bytes; it is shared with
    // the clones.
    explicit RegexGrepMatcher(std::shared_ptr<const RegexPattern> pattern);

    bool Usable() const { return scanner_.Usable(); }

    std::unique_ptr<GrepMatcher> Clone() const override;
    GrepHit FindInLines(const char* begin, const char* end) override;
    GrepHit FirstRaw(const char* block, size_t length, int before, int after) override;
    GrepHit NextRaw() override;
    size_t LongestRawMatch() const override { return 0; }
    size_t RawAdvance(size_t length) const override;
    bool LengthVaries() const override { return true; }
    bool GaveUp() const override { return gaveUp_; }

private:
    GrepHit Next(const char* buf, size_t n, size_t from, bool refuseEmpty);

    std::shared_ptr<const RegexPattern> pattern_;
    RegexByteScanner scanner_;
    bool gaveUp_ = false;
    // The raw block and its part of whole lines, and where NextRaw goes on.
    const char* block_ = nullptr;
    size_t lines_ = 0;
    size_t from_ = 0;
    bool refuseEmpty_ = false;
};
