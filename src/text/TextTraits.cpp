/*
 * Learns a text's line end and whether it is UTF-8 in one forward pass, without storing the bytes.
 * Feed hops over ASCII with FirstHighByte and checks the other bytes one at a time, keeping an
 * open sequence in members so that the next call resumes in its middle. Once the text is invalid
 * it stays so, and only the search for a CR goes on. Append joins scanners that ran over
 * neighbouring stretches, so it must be called in their order in the text.
 */
#include "text/TextTraits.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t kContinuationLow = 0x80;
constexpr uint8_t kContinuationHigh = 0xBF;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Finds the first byte above 127 in [p, end): 64 bytes at a time where the
// processor has vectors (plain text has no such byte, so this is the whole
// cost of a file), then a word at a time.
const unsigned char* FirstHighByte(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
    constexpr ptrdiff_t kLane = 16;
    constexpr ptrdiff_t kStep = 4 * kLane;
    while (end - p >= kStep) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        // The high byte may be in any of the four lanes, so p stays at the start of the step and
        // the loops below find the exact place.
        if (_mm_movemask_epi8(any) != 0) {
            break;
        }
        p += kStep;
    }
#endif
    while (end - p >= static_cast<ptrdiff_t>(sizeof(uint64_t))) {
        uint64_t word;
        // p may have any alignment, which a copy allows and a cast to a word pointer would not.
        std::memcpy(&word, p, sizeof word);
        if (word & kHighBits) {
            break;
        }
        p += sizeof word;
    }
    while (p < end && *p < kContinuationLow) {
        ++p;
    }
    return p;
}

}  // namespace

void TextTraitsScanner::Feed(const char* bytes, size_t length) {
    if (length == 0) {
        return;
    }
    // Comes before the test of valid_, since a CR may still follow the byte that broke the UTF-8.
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
            p = FirstHighByte(p, end);
            if (p == end) {
                break;
            }
            sawHigh_ = true;
            const unsigned char lead = *p++;
            nextLow_ = kContinuationLow;
            nextHigh_ = kContinuationHigh;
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
            // A lead that was the last byte leaves pending_ set, and the next Feed starts with its
            // continuation byte.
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
    traits.utf8 = valid_ && pending_ == 0 && sawHigh_;
    return traits;
}

void TextTraitsScanner::Append(const TextTraitsScanner& next) {
    sawCr_ = sawCr_ || next.sawCr_;
    sawHigh_ = sawHigh_ || next.sawHigh_;
    // A sequence left open here cannot be finished by next, which began with none pending, so it
    // makes the whole invalid.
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
