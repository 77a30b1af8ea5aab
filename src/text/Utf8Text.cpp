// Utf8Text: decoding, cells, caret stops and letter case of UTF-8 bytes.
#include "text/Utf8Text.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;
constexpr char32_t kMaxCode = 0x10FFFF;
constexpr char32_t kSurrogateLow = 0xD800;
constexpr char32_t kSurrogateHigh = 0xDFFF;
// Bounds the searches back for a lead byte and sizes the buffer Utf8CaseBuf encodes into.
constexpr size_t kMaxSequence = 4;
constexpr char32_t kCaseOffsetAscii = 0x20;

// Both ends belong to the range. A table of these must stay sorted and free of overlaps, because
// InRanges looks at one candidate range only.
struct CodeRange {
    char32_t first;
    char32_t last;
};

bool InRanges(char32_t code, const CodeRange* ranges, size_t count) {
    // The tables are sorted by first; find the last range starting at or before code.
    const CodeRange* end = ranges + count;
    // This is the first range that starts after code, so the candidate is the one before it. For
    // 0x0301 in kZeroWidth it is the range at 0x0483, and 0x0300 .. 0x036F before it holds the
    // code. A code below the whole table gives ranges itself, which has no predecessor.
    const CodeRange* it = std::upper_bound(
        ranges, end, code, [](char32_t c, const CodeRange& r) { return c < r.first; });
    return it != ranges && code <= (it - 1)->last;
}

// Combining marks and zero-width characters.
constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A},   {0x093C, 0x093C},   {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302F},
    {0x3099, 0x309A},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0x1F3FB, 0x1F3FF},
    {0xE0001, 0xE007F}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters and the emoji shown wide.
constexpr CodeRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F2FF}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F3FA},
    {0x1F400, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Letters and digits beyond ASCII, roughly by script block.
constexpr CodeRange kWordChars[] = {
    {0x00AA, 0x00AA},   {0x00B2, 0x00B3},   {0x00B5, 0x00B5}, {0x00B9, 0x00BA}, {0x00BC, 0x00BE},
    {0x00C0, 0x00D6},   {0x00D8, 0x00F6},   {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4},
    {0x0300, 0x0374},   {0x0376, 0x037D},   {0x037F, 0x037F}, {0x0386, 0x0386}, {0x0388, 0x03F5},
    {0x03F7, 0x0481},   {0x0483, 0x052F},   {0x0531, 0x0556}, {0x0559, 0x0559}, {0x0560, 0x0588},
    {0x0591, 0x05BD},   {0x05BF, 0x05C7},   {0x05D0, 0x05F2}, {0x0610, 0x061A}, {0x0620, 0x0669},
    {0x066E, 0x06D3},   {0x06D5, 0x06DC},   {0x06DF, 0x06FC}, {0x0700, 0x074F}, {0x0780, 0x07B1},
    {0x0900, 0x0963},   {0x0966, 0x096F},   {0x0971, 0x0DFF}, {0x0E01, 0x0E3A}, {0x0E40, 0x0E4E},
    {0x0E50, 0x0E59},   {0x0E81, 0x0EDF},   {0x0F00, 0x0F00}, {0x0F20, 0x0F33}, {0x0F40, 0x0FBC},
    {0x1000, 0x1049},   {0x1050, 0x109D},   {0x10A0, 0x10FF}, {0x1100, 0x135A}, {0x1380, 0x138F},
    {0x13A0, 0x13FD},   {0x1401, 0x166C},   {0x166F, 0x167F}, {0x1780, 0x17D3}, {0x17E0, 0x17E9},
    {0x1AB0, 0x1AFF},   {0x1D00, 0x1FBC},   {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FCC}, {0x1FD0, 0x1FDB},
    {0x1FE0, 0x1FEC},   {0x1FF2, 0x1FFC},   {0x2070, 0x2071}, {0x2074, 0x2079}, {0x207F, 0x2089},
    {0x2090, 0x209C},   {0x20D0, 0x20FF},   {0x2102, 0x2102}, {0x2107, 0x2107}, {0x210A, 0x2113},
    {0x2115, 0x2115},   {0x2119, 0x211D},   {0x2124, 0x2124}, {0x2126, 0x2126}, {0x2128, 0x2128},
    {0x212A, 0x212D},   {0x212F, 0x2139},   {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
    {0x2C00, 0x2CE4},   {0x2D00, 0x2D6F},   {0x3005, 0x3007}, {0x3021, 0x302F}, {0x3031, 0x3035},
    {0x3038, 0x303C},   {0x3041, 0x3096},   {0x3099, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF},
    {0x3105, 0x318E},   {0x31A0, 0x31BF},   {0x31F0, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0xA48C},
    {0xA4D0, 0xA4FD},   {0xA500, 0xA60C},   {0xA610, 0xA62B}, {0xA640, 0xA6EF}, {0xA717, 0xA7FF},
    {0xA800, 0xA827},   {0xA840, 0xA873},   {0xA880, 0xA8C5}, {0xA8D0, 0xA8D9}, {0xA900, 0xA92D},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFB00, 0xFB06}, {0xFB1D, 0xFB4F}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},   {0xFF10, 0xFF19},   {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFFDC},
    {0x10000, 0x1EFFF}, {0x20000, 0x3FFFD},
};

// A case pair block: upper first .. last map to lower by adding offset.
struct CaseBlock {
    char32_t first;
    char32_t last;
    // For example 0x0401 + 0x50 gives 0x0451; Utf8Upper subtracts the same distance.
    char32_t offset;
};

// Blocks where upper and lower case lie a fixed distance apart.
constexpr CaseBlock kOffsetBlocks[] = {
    {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0388, 0x038A, 0x25}, {0x038E, 0x038F, 0x3F},
    {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50}, {0x0410, 0x042F, 0x20},
    {0x0531, 0x0556, 0x30}, {0xFF21, 0xFF3A, 0x20},
};

// Blocks where upper and lower case alternate: upper at the even (or, with
// oddUpper, the odd) code point, lower right after it.
struct AlternatingBlock {
    // Must be an upper-case code point, and last a lower-case one, so that each pair lies whole
    // inside its block.
    char32_t first;
    char32_t last;
    bool oddUpper;
};

// The gaps are deliberate limits of the rule: 0x0130, 0x0131 and 0x0138 lie in no block, and both
// case functions return them unchanged.
constexpr AlternatingBlock kAlternatingBlocks[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x052F, false},
    {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false},
};

// Pairs that follow no block rule: {upper, lower}.
constexpr char32_t kSinglePairs[][2] = {
    {0x0178, 0x00FF},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
};

}  // namespace

// Reads the one character that starts at pos. The lead byte sets how many continuation bytes
// follow and its own payload bits, and each further byte adds six bits. Anything malformed comes
// back as the single byte at pos marked invalid, so a caller that advances by length passes over
// bad bytes one at a time and picks up again at the next good character.
Utf8Char DecodeUtf8(const char* text, size_t len, size_t pos) {
    if (text == nullptr || pos >= len)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(text) + pos;
    const unsigned char lead = p[0];
    if (lead < kAsciiEnd)
        return {lead, 1, true};
    const Utf8Char invalid{lead, 1, false};
    size_t need = 0;
    char32_t code = 0;
    unsigned char low = kContinuationLow;
    unsigned char high = kContinuationHigh;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        code = lead & 0x0Fu;
        // The first continuation byte has a narrower range after four of the leads: this refuses
        // overlong forms (E0, F0), surrogates (ED) and codes above kMaxCode (F4), so the finished
        // code needs no check.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        code = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the text is invalid. The subtraction cannot wrap, since pos
    // < len was checked above.
    if (len - pos < need + 1)
        return invalid;
    for (size_t i = 1; i <= need; ++i) {
        const unsigned char c = p[i];
        if (c < low || c > high)
            return invalid;
        // Only the first continuation byte is restricted by the lead; the others take the full
        // range.
        low = kContinuationLow;
        high = kContinuationHigh;
        // E2 82 AC starts with 0x2 from the lead, becomes 0x82 and then 0x20AC.
        code = (code << 6) | (c & 0x3Fu);
    }
    return {code, static_cast<uint8_t>(need + 1), true};
}

// Writes the shortest form of code and returns its length, so out needs room for up to four bytes.
// A surrogate or a code above kMaxCode returns 0 and leaves out untouched. 0xE9 takes the two-byte
// branch and gives C3 A9.
size_t EncodeUtf8(char32_t code, char* out) {
    if (code > kMaxCode || (code >= kSurrogateLow && code <= kSurrogateHigh))
        return 0;
    auto put = [out](size_t i, unsigned value) { out[i] = static_cast<char>(value); };
    if (code < 0x80) {
        put(0, code);
        return 1;
    }
    if (code < 0x800) {
        put(0, 0xC0 | (code >> 6));
        put(1, 0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        put(0, 0xE0 | (code >> 12));
        put(1, 0x80 | ((code >> 6) & 0x3F));
        put(2, 0x80 | (code & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (code >> 18));
    put(1, 0x80 | ((code >> 12) & 0x3F));
    put(2, 0x80 | ((code >> 6) & 0x3F));
    put(3, 0x80 | (code & 0x3F));
    return kMaxSequence;
}

// Columns a character takes on screen: 0, 1 or 2. Codes below 0x0300, where kZeroWidth begins,
// skip the searches and count one cell, control characters included.
int Utf8CharCells(char32_t code) {
    if (code < 0x0300)
        return 1;
    // Must come before the wide test, because the tables overlap: 0x302A and 0x3099 are in both
    // and have to take no cell.
    if (InRanges(code, kZeroWidth, std::size(kZeroWidth)))
        return 0;
    if (code >= 0x1100 && InRanges(code, kWide, std::size(kWide)))
        return 2;
    return 1;
}

namespace {

// A valid non-ASCII character that takes no cell joins the one before.
bool JoinsBefore(const Utf8Char& ch) {
    // An invalid byte is never joined, so each one remains a caret stop of its own.
    return ch.valid && ch.code >= 0x0300 && Utf8CharCells(ch.code) == 0;
}

// The start of the character that ends right before col: the lead byte of a
// valid sequence ending there, else the single byte before.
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

}  // namespace

// Snaps col to a stop first, so a position inside a character moves to the end of that character
// with its marks. A caller that already stands on a stop can use CaretStepFrom and save the search
// back.
size_t NextCaretStop(const char* text, size_t len, size_t col) {
    return CaretStepFrom(text, len, CaretStopAtOrBefore(text, len, col));
}

// Expects stop to be a caret stop and does not check it. Takes one character and then each mark
// that joins it: in 65 CC 81 78, a step from 0 takes the 65 and the two-byte mark and returns 3.
// At or past the end, or for null text, it returns len.
size_t CaretStepFrom(const char* text, size_t len, size_t stop) {
    if (text == nullptr || stop >= len)
        return len;
    size_t col = stop + DecodeUtf8(text, len, stop).length;
    // An ASCII byte ends the run without being decoded, since it cannot be a mark.
    while (col < len && static_cast<unsigned char>(text[col]) >= kAsciiEnd) {
        const Utf8Char ch = DecodeUtf8(text, len, col);
        if (!JoinsBefore(ch))
            break;
        col += ch.length;
    }
    return col;
}

// A col inside a character is first moved to that character's start, and the step back is made
// from there. With 78 E2 82 AC, col 2 snaps to 1 and the result is 0.
size_t PrevCaretStop(const char* text, size_t len, size_t col) {
    col = CaretStopAtOrBefore(text, len, col);
    if (col == 0)
        return 0;
    size_t start = CharStartBefore(text, len, col);
    // Walks over marks to the character that carries them. Marks at the very start of the text
    // have no such character, so the walk ends at 0.
    while (start > 0 && JoinsBefore(DecodeUtf8(text, len, start)))
        start = CharStartBefore(text, len, start);
    return start;
}

// Returns col itself when it is a stop, otherwise the nearest stop before it. Positions past the
// end are clamped to len, which is itself a stop. In 65 CC 81 78, col 2 first moves to the mark's
// lead byte at 1 and then to 0.
size_t CaretStopAtOrBefore(const char* text, size_t len, size_t col) {
    if (text == nullptr)
        return 0;
    col = std::min(col, len);
    if (col == 0 || col == len || static_cast<unsigned char>(text[col]) < kAsciiEnd)
        return col;  // an ASCII byte always starts a character and never joins
    // Inside a sequence: back to its lead byte.
    for (size_t back = 1; back < kMaxSequence && back <= col; ++back) {
        const Utf8Char ch = DecodeUtf8(text, len, col - back);
        // A sequence covers col only when it is longer than the distance back; one of exactly that
        // length ends right before col, which then starts a character already. Three steps back
        // are enough for the longest sequence. If none covers col, the byte there is a character
        // start or a stray byte, and col stays.
        if (ch.valid && ch.length > back) {
            col -= back;
            break;
        }
    }
    // A mark goes with the character before it.
    while (col > 0 && JoinsBefore(DecodeUtf8(text, len, col)))
        col = CharStartBefore(text, len, col);
    return col;
}

// Counts the caret steps that start before col, so marks add nothing to the character they join.
// Decoding goes by len and not by col, so a character that col cuts through counts as a whole one:
// E2 82 AC with col 1 gives 1.
int64_t Utf8CharCount(const char* text, size_t len, size_t col) {
    col = std::min(col, len);
    int64_t count = 0;
    size_t i = 0;
    while (i < col) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < kAsciiEnd) {
            ++i;
        } else {
            const Utf8Char ch = DecodeUtf8(text, len, i);
            i += ch.length;
            // A mark with nothing before it still counts as one character, as it is a stop of its
            // own at the start of the text.
            if (JoinsBefore(ch) && count > 0)
                continue;
        }
        ++count;
    }
    return count;
}

// Maps one code to one code by trying the fixed-distance blocks, the alternating blocks and then
// the single pairs. A code that is not an upper-case letter of these tables is returned as it is.
char32_t Utf8Lower(char32_t code) {
    if (code < kAsciiEnd)
        return code >= 'A' && code <= 'Z' ? code + kCaseOffsetAscii : code;
    for (const CaseBlock& b : kOffsetBlocks)
        if (code >= b.first && code <= b.last)
            return code + b.offset;
    // The parity test picks the upper-case half of the block: 0x0139 is odd in an oddUpper block
    // and becomes 0x013A, while 0x013A fails the test and stays.
    for (const AlternatingBlock& b : kAlternatingBlocks)
        if (code >= b.first && code <= b.last)
            return (code % 2 == 1) == b.oddUpper && code < b.last ? code + 1 : code;
    for (const auto& pair : kSinglePairs)
        if (code == pair[0])
            return pair[1];
    return code;
}

// The reverse of Utf8Lower over the same tables. Lower-case letters without an entry stay as they
// are, such as 0x03C2, which falls between two shifted blocks.
char32_t Utf8Upper(char32_t code) {
    if (code < kAsciiEnd)
        return code >= 'a' && code <= 'z' ? code - kCaseOffsetAscii : code;
    // The block bounds are those of the upper-case letters, so they are shifted by offset to match
    // the lower-case ones: 0x0451 lies in 0x0450 .. 0x045F and gives 0x0401.
    for (const CaseBlock& b : kOffsetBlocks)
        if (code >= b.first + b.offset && code <= b.last + b.offset)
            return code - b.offset;
    // first is left out because it is an upper-case letter and has no partner before it in the
    // block.
    for (const AlternatingBlock& b : kAlternatingBlocks)
        if (code > b.first && code <= b.last)
            return (code % 2 == 1) != b.oddUpper ? code - 1 : code;
    for (const auto& pair : kSinglePairs)
        if (code == pair[1])
            return pair[0];
    return code;
}

// Changes case in place, so n and all byte positions stay the same. Invalid bytes are stepped over
// untouched, and so is a sequence that n cuts short.
void Utf8CaseBuf(char* text, size_t n, bool upper) {
    size_t i = 0;
    while (i < n) {
        const Utf8Char ch = DecodeUtf8(text, n, i);
        if (ch.valid) {
            const char32_t changed = upper ? Utf8Upper(ch.code) : Utf8Lower(ch.code);
            char bytes[kMaxSequence];
            // Only a result of the same byte length may be written, since a longer one would
            // overwrite the next character and a shorter one would leave stray bytes.
            if (changed != ch.code && EncodeUtf8(changed, bytes) == ch.length)
                std::copy(bytes, bytes + ch.length, text + i);
        }
        i += ch.length;
    }
}

// ASCII is decided by direct comparison, with the underscore counted as part of a word. Beyond it
// the table also lists combining marks such as 0x0300 .. 0x036F, so a letter written with a
// separate accent does not split its word.
bool Utf8WordChar(char32_t code) {
    if (code < kAsciiEnd) {
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
               (code >= 'a' && code <= 'z') || code == '_';
    }
    return InRanges(code, kWordChars, std::size(kWordChars));
}
