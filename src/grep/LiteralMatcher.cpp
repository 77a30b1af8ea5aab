// LiteralMatcher: a literal text over the searchers' byte scan.
#include "grep/LiteralMatcher.h"

#include <cstring>
#include <new>
#include <utility>

// Puts the byte searcher behind the matcher interface: Hit pairs the pointer a scan returns with
// the pattern's length, or null with 0. FirstRaw starts the scan of a block and NextRaw continues
// it, so FirstRaw has to be called first.
LiteralMatcher::LiteralMatcher(std::string pattern, uint16_t mode)
    : BufferSearcher(pattern.c_str(), pattern.size(), mode), text_(std::move(pattern)) {
    matchesLines_ = Usable() && std::memchr(Pattern(), '\r', PatLen()) == nullptr &&
                    std::memchr(Pattern(), '\n', PatLen()) == nullptr;
}

bool LiteralMatcher::Usable() const {
    return Status() == kSearchUsable && PatLen() > 0;
}

std::unique_ptr<GrepMatcher> LiteralMatcher::Clone() const {
    auto copy = std::unique_ptr<LiteralMatcher>(new (std::nothrow) LiteralMatcher(text_, Mode()));
    // A failed allocation and a copy that is not Usable both reach the caller as null.
    if (copy && !copy->Usable()) {
        copy.reset();
    }
    return copy;
}

GrepHit LiteralMatcher::FindInLines(const char* begin, const char* end) {
    if (!matchesLines_) {
        return {};
    }
    return Hit(Search(begin, static_cast<size_t>(end - begin)));
}

GrepHit LiteralMatcher::FirstRaw(const char* block, size_t length, int before, int after) {
    return Hit(SearchWithin(block, length, before, after));
}

GrepHit LiteralMatcher::NextRaw() {
    return Hit(Next());
}
