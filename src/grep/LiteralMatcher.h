// LiteralMatcher: the matcher of a global search for a literal text, over the
// searchers' byte scan (case folding, the DOS character set, whole words).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "grep/GrepMatcher.h"
#include "search/BufferSearcher.h"

class LiteralMatcher final : public GrepMatcher, private BufferSearcher {
public:
    // pattern as the searchers take it, mode from SearchMode; Usable is false
    // when the pattern is empty or no memory is left for it.
    LiteralMatcher(std::string pattern, uint16_t mode);

    bool Usable() const;

    std::unique_ptr<GrepMatcher> Clone() const override;
    GrepHit FindInLines(const char* begin, const char* end) override;
    GrepHit FirstRaw(const char* block, size_t length, int before, int after) override;
    GrepHit NextRaw() override;
    size_t LongestRawMatch() const override { return PatLen(); }

private:
    GrepHit Hit(const char* at) const { return {at, at != nullptr ? PatLen() : 0}; }

    std::string text_;
    // A pattern holding a line end never matches inside a line.
    bool matchesLines_ = false;
};
