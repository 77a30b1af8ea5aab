// RegexGrepMatcher: the raw-byte scanner over lines and blocks.
#include "grep/RegexGrepMatcher.h"

#include <new>
#include <utility>

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

RegexGrepMatcher::RegexGrepMatcher(std::shared_ptr<const RegexPattern> pattern)
    : pattern_(std::move(pattern)), scanner_(*pattern_) {}

std::unique_ptr<GrepMatcher> RegexGrepMatcher::Clone() const {
    auto copy = std::unique_ptr<RegexGrepMatcher>(new (std::nothrow) RegexGrepMatcher(pattern_));
    if (copy && !copy->Usable()) {
        copy.reset();
    }
    return copy;
}

GrepHit RegexGrepMatcher::Next(const char* buf, size_t n, size_t from, bool refuseEmpty) {
    size_t start = 0;
    size_t length = 0;
    const RegexResult r = scanner_.Next(buf, n, from, refuseEmpty, start, length);
    gaveUp_ = r == RegexResult::TooComplex;
    if (r != RegexResult::Match) {
        return {};
    }
    return {buf + start, length};
}

GrepHit RegexGrepMatcher::FindInLines(const char* begin, const char* end) {
    return Next(begin, static_cast<size_t>(end - begin), 0, false);
}

GrepHit RegexGrepMatcher::FirstRaw(const char* block, size_t length, int before, int after) {
    block_ = block;
    lines_ = length;
    if (after != kNoByte) {
        // Up to the last line end; a block without one is a piece of a long
        // line and is matched whole.
        size_t end = length;
        while (end > 0 && !IsLineEnd(block[end - 1])) {
            --end;
        }
        if (end > 0) {
            lines_ = end;
        }
    }
    // The LF of a CR LF that the block before ended in starts no line.
    from_ = before == '\r' && length > 0 && block[0] == '\n' ? 1 : 0;
    refuseEmpty_ = false;
    return NextRaw();
}

GrepHit RegexGrepMatcher::NextRaw() {
    if (from_ > lines_) {
        return {};
    }
    const GrepHit hit = Next(block_, lines_, from_, refuseEmpty_);
    if (hit) {
        from_ = static_cast<size_t>(hit.at - block_) + hit.length;
        refuseEmpty_ = hit.length == 0;
    } else {
        from_ = lines_ + 1;
    }
    return hit;
}

size_t RegexGrepMatcher::RawAdvance(size_t length) const {
    return lines_ < length ? lines_ : length;
}
