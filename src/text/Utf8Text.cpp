// Utf8Text: decoding, grapheme clusters, cells, letter case and folding of
// UTF-8 bytes, on utf8proc's character data.
#include "text/Utf8Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr char32_t kSurrogateLow = 0xD800;
constexpr char32_t kSurrogateHigh = 0xDFFF;
constexpr size_t kMaxSequence = 4;
constexpr char32_t kCaseOffsetAscii = 0x20;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kFirstWithWidth = 0xA0;
constexpr int kWideCells = 2;
constexpr int kRegionalPair = 2;
// Case foldings are at most three characters long.
constexpr utf8proc_ssize_t kFoldRoom = 4;

const utf8proc_uint8_t* Bytes(const char* text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text);
}

int BoundClass(char32_t code) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(code))->boundclass;
}

size_t EncodedLength(char32_t code) {
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    return code < 0x10000 ? 3 : kMaxSequence;
}

// mapped when it has code's length, else code: the rule that keeps lengths.
char32_t SameLengthOr(char32_t code, utf8proc_int32_t mapped) {
    const auto to = static_cast<char32_t>(mapped);
    return EncodedLength(to) == EncodedLength(code) ? to : code;
}

// The start of the character that ends right before col (col > 0): the lead
// byte of a valid sequence ending there, else the single byte before.
size_t CharStartBefore(const char* text, size_t len, size_t col) {
    // Needs col of at least 1. The length must match back exactly, or the sequence found would end
    // before or beyond col. ASCII and stray bytes match nothing and fall through to the single
    // byte.
    for (size_t back = 2; back <= kMaxSequence && back <= col; ++back) {
        const Utf8Char ch = DecodeUtf8(text, len, col - back);
        if (ch.valid && ch.length == back)
            return col - back;
    }
    return col - 1;
}

// Whether col lies inside a valid sequence (after its lead byte).
bool InsideSequence(const char* text, size_t len, size_t col) {
    for (size_t back = 1; back < kMaxSequence && back <= col; ++back) {
        const Utf8Char ch = DecodeUtf8(text, len, col - back);
        if (ch.valid && ch.length > back)
            return true;
    }
    return false;
}

// A cluster surely starts at col when the two characters around it break
// by the rules that look no further back: every rule but the pairing of
// regional indicators and the joining of emoji by U+200D, which need the
// characters before. Walks that must find a boundary before col start from
// such a place instead of the line's start.
bool SureStop(const char* text, size_t len, size_t col) {
    if (col == 0 || col >= len)
        return true;
    const auto last = static_cast<unsigned char>(text[col - 1]);
    const auto next = static_cast<unsigned char>(text[col]);
    if (last < kAsciiEnd && next < kAsciiEnd)
        return last != '\r' || next != '\n';
    if (InsideSequence(text, len, col))
        return false;
    const Utf8Char before = DecodeUtf8(text, len, CharStartBefore(text, len, col));
    const Utf8Char after = DecodeUtf8(text, len, col);
    if (!before.valid || !after.valid)
        return true;  // an invalid byte stands alone
    const int cls = BoundClass(before.code);
    if (cls == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR || cls == UTF8PROC_BOUNDCLASS_ZWJ)
        return false;
    return utf8proc_grapheme_break(static_cast<utf8proc_int32_t>(before.code),
                                   static_cast<utf8proc_int32_t>(after.code));
}

// The last place at or before col (col < len) where SureStop holds.
size_t SureStopAtOrBefore(const char* text, size_t len, size_t col) {
    while (!SureStop(text, len, col))
        --col;  // SureStop holds at 0
    return col;
}

}  // namespace

size_t Utf8AsciiPrefix(const char* text, size_t len) {
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = begin + len;
    const auto* p = begin;
    // 64 bytes at a time where the processor has vectors, then a word at a
    // time, then byte by byte.
#if defined(__SSE2__)
    constexpr ptrdiff_t kLane = 16;
    constexpr ptrdiff_t kStep = 4 * kLane;
    while (end - p >= kStep) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0)
            break;
        p += kStep;
    }
#endif
    while (end - p >= static_cast<ptrdiff_t>(sizeof(uint64_t))) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if ((word & kHighBits) != 0)
            break;
        p += sizeof word;
    }
    while (p < end && *p < kAsciiEnd)
        ++p;
    return static_cast<size_t>(p - begin);
}

Utf8Char DecodeUtf8(const char* text, size_t len, size_t pos) {
    if (text == nullptr || pos >= len)
        return {};
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < kAsciiEnd)
        return {lead, 1, true};
    utf8proc_int32_t code = 0;
    const auto room = static_cast<utf8proc_ssize_t>(std::min(len - pos, kMaxSequence));
    const utf8proc_ssize_t n = utf8proc_iterate(Bytes(text) + pos, room, &code);
    if (n <= 0)
        return {lead, 1, false};
    return {static_cast<char32_t>(code), static_cast<uint8_t>(n), true};
}

size_t EncodeUtf8(char32_t code, char* out) {
    // utf8proc encodes surrogates too; they are no characters.
    if (code >= kSurrogateLow && code <= kSurrogateHigh)
        return 0;
    return static_cast<size_t>(utf8proc_encode_char(static_cast<utf8proc_int32_t>(code),
                                                    reinterpret_cast<utf8proc_uint8_t*>(out)));
}

int Utf8CharCells(char32_t code) {
    // Control characters show as a picture of one cell.
    if (code < kFirstWithWidth)
        return 1;
    return utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
}

int Utf8ClusterCells(const char* cluster, size_t len) {
    int cells = 1;
    int regional = 0;
    bool emojiBase = false;
    bool emojiForm = false;
    for (size_t i = 0; i < len;) {
        const Utf8Char ch = DecodeUtf8(cluster, len, i);
        if (ch.valid) {
            cells = std::max(cells, Utf8CharCells(ch.code));
            const int cls = BoundClass(ch.code);
            regional += cls == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR ? 1 : 0;
            if (i == 0)
                emojiBase = cls == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
            emojiForm = emojiForm || ch.code == kEmojiPresentation;
        }
        i += ch.length;
    }
    // Terminals and emoji fonts show both as one wide picture, where each
    // character alone counts as narrow.
    if (regional == kRegionalPair || (emojiBase && emojiForm))
        cells = kWideCells;
    return cells;
}

// Snaps col to a stop first, so a position inside a character moves to the end of that character
// with its marks. A caller that already stands on a stop can use CaretStepFrom and save the search
// back.
size_t NextCaretStop(const char* text, size_t len, size_t col) {
    return CaretStepFrom(text, len, CaretStopAtOrBefore(text, len, col));
}

size_t CaretStepFrom(const char* text, size_t len, size_t stop) {
    if (text == nullptr || stop >= len)
        return len;
    const Utf8Char first = DecodeUtf8(text, len, stop);
    size_t col = stop + first.length;
    if (!first.valid)
        return col;
    // The state carries what the rules for regional indicators and joined
    // emoji need; it starts afresh at a cluster's start.
    utf8proc_int32_t state = 0;
    char32_t before = first.code;
    while (col < len) {
        const auto byte = static_cast<unsigned char>(text[col]);
        // Two ASCII characters always part, except CR LF.
        if (byte < kAsciiEnd && before < kAsciiEnd && (before != '\r' || byte != '\n'))
            break;
        const Utf8Char ch = DecodeUtf8(text, len, col);
        if (!ch.valid ||
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                             static_cast<utf8proc_int32_t>(ch.code), &state))
            break;
        col += ch.length;
        before = ch.code;
    }
    return col;
}

size_t PrevCaretStop(const char* text, size_t len, size_t col) {
    col = CaretStopAtOrBefore(text, len, col);
    if (col == 0)
        return 0;
    size_t stop = SureStopAtOrBefore(text, len, col - 1);
    for (;;) {
        const size_t next = CaretStepFrom(text, len, stop);
        if (next >= col)
            return stop;
        stop = next;
    }
}

size_t CaretStopAtOrBefore(const char* text, size_t len, size_t col) {
    if (text == nullptr)
        return 0;
    col = std::min(col, len);
    if (SureStop(text, len, col))
        return col;
    size_t stop = SureStopAtOrBefore(text, len, col - 1);
    for (;;) {
        const size_t next = CaretStepFrom(text, len, stop);
        if (next > col)
            return stop;
        stop = next;
    }
}

int64_t Utf8CharCount(const char* text, size_t len, size_t col) {
    if (text == nullptr)
        return 0;
    col = std::min(col, len);
    int64_t count = 0;
    for (size_t i = 0; i < col; i = CaretStepFrom(text, len, i))
        ++count;
    return count;
}

char32_t Utf8Upper(char32_t code) {
    if (code < kAsciiEnd)
        return code >= 'a' && code <= 'z' ? code - kCaseOffsetAscii : code;
    return SameLengthOr(code, utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}

char32_t Utf8Lower(char32_t code) {
    if (code < kAsciiEnd)
        return code >= 'A' && code <= 'Z' ? code + kCaseOffsetAscii : code;
    return SameLengthOr(code, utf8proc_tolower(static_cast<utf8proc_int32_t>(code)));
}

char32_t Utf8Fold(char32_t code) {
    if (code < kAsciiEnd)
        return Utf8Lower(code);
    utf8proc_int32_t folded[kFoldRoom];
    int boundClass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(code), folded,
                                                       kFoldRoom, UTF8PROC_CASEFOLD, &boundClass);
    if (n == 1 && EncodedLength(static_cast<char32_t>(folded[0])) == EncodedLength(code))
        return static_cast<char32_t>(folded[0]);
    return Utf8Lower(code);
}

namespace {

template <char32_t (*Map)(char32_t)>
void MapBuf(char* text, size_t n) {
    size_t i = 0;
    while (i < n) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < kAsciiEnd) {
            text[i++] = static_cast<char>(Map(byte));
            continue;
        }
        const Utf8Char ch = DecodeUtf8(text, n, i);
        if (ch.valid) {
            const char32_t changed = Map(ch.code);
            if (changed != ch.code)
                EncodeUtf8(changed, text + i);  // same length, by the rule above
        }
        i += ch.length;
    }
}

}  // namespace

void Utf8CaseBuf(char* text, size_t n, bool upper) {
    if (upper)
        MapBuf<Utf8Upper>(text, n);
    else
        MapBuf<Utf8Lower>(text, n);
}

void Utf8FoldBuf(char* text, size_t n) {
    MapBuf<Utf8Fold>(text, n);
}

bool Utf8WordChar(char32_t code) {
    return UnicodeWordChar(code);
}
