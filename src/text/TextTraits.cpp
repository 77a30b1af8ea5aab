/*
 * Learns from raw bytes whether a CR occurs and whether they are valid UTF-8. Feed keeps the state
 * of an unfinished sequence between calls, so chunks must come in order; Result reads that state
 * without ending the scan, and Append joins the state of a scanner that read the bytes that
 * follow.
 */
#include "text/TextTraits.h"

#include <cstring>

#include "text/Utf8Text.h"

namespace {

constexpr uint8_t kContinuationLow = 0x80;
constexpr uint8_t kContinuationHigh = 0xBF;

}  // namespace

void TextTraitsScanner::Feed(const char* bytes, size_t length) {
    if (length == 0) {
        return;
    }
    // Looked for before the valid_ test below, so the line end is still learnt once the bytes have
    // proved not to be UTF-8.
    if (!sawCr_ && std::memchr(bytes, '\r', length)) {
        sawCr_ = true;
    }
    if (!valid_) {
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = p + length;
    while (p < end) {
        if (pending_ == 0) {
            p += Utf8AsciiPrefix(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
            if (p == end) {
                break;
            }
            const unsigned char lead = *p++;
            nextLow_ = kContinuationLow;
            nextHigh_ = kContinuationHigh;
            // 80 .. C1 and F5 .. FF fit no branch and end the check. After E0 the next byte must
            // be A0 .. BF, so E0 80 is refused.
            if (lead >= 0xC2 && lead <= 0xDF) {
                pending_ = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                pending_ = 2;
                if (lead == 0xE0) {
                    nextLow_ = 0xA0;
                } else if (lead == 0xED) {
                    nextHigh_ = 0x9F;
                }
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                pending_ = 3;
                if (lead == 0xF0) {
                    nextLow_ = 0x90;
                } else if (lead == 0xF4) {
                    nextHigh_ = 0x8F;
                }
            } else {
                valid_ = false;
                return;
            }
            continue;
        }
        const unsigned char c = *p++;
        if (c < nextLow_ || c > nextHigh_) {
            valid_ = false;
            return;
        }
        --pending_;
        nextLow_ = kContinuationLow;
        nextHigh_ = kContinuationHigh;
    }
}

TextTraits TextTraitsScanner::Result() const {
    TextTraits traits;
    traits.lineEnd = sawCr_ ? LineEnd::CrLf : LineEnd::Lf;
    // A sequence still owed bytes at the end makes the whole text invalid.
    traits.utf8 = valid_ && pending_ == 0;
    return traits;
}

void TextTraitsScanner::Append(const TextTraitsScanner& next) {
    sawCr_ = sawCr_ || next.sawCr_;
    valid_ = valid_ && pending_ == 0 && next.valid_;
    pending_ = next.pending_;
    nextLow_ = next.nextLow_;
    nextHigh_ = next.nextHigh_;
}

TextTraits ScanTextTraits(const char* bytes, size_t length) {
    TextTraitsScanner scanner;
    scanner.Feed(bytes, length);
    return scanner.Result();
}
