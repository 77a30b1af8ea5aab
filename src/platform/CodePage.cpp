// CodePage: the tables of the single-byte sets, made from iconv and
// utf8proc once per set.
#include "platform/CodePage.h"

#include <strings.h>
#include <utf8proc.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "platform/Charset.h"
#include "platform/CharsetIconv.h"

namespace {

// Builds and serves, for each single-byte character set, the tables that turn a byte into its
// Unicode character, a character back into a byte, and a byte into its upper, lower or folded
// form. CodePage::Get makes a set's page on the first request and later hands out the same object;
// it returns null when the page cannot be made. Build first decodes the bytes through iconv, then
// sorts the result for FromUnicode, and only then derives the case maps, which search that sorted
// list. The name functions work from a constant table alone and need no page.
struct SetName {
    CodePageId id;
    const char* name;
    const char* iconvName;
};

// A row's position must equal the number of its CodePageId, because NameOf indexes the table
// directly; the static_assert below stops the build otherwise. The first name is the one
// CodePageName returns, the second the one handed to iconv.
constexpr SetName kNames[kCodePageCount] = {
    {CodePageId::Windows1252, "windows-1252", "CP1252"},
    {CodePageId::Ibm437, "IBM437", "CP437"},
    {CodePageId::Iso8859_1, "ISO-8859-1", "ISO-8859-1"},
    {CodePageId::Iso8859_2, "ISO-8859-2", "ISO-8859-2"},
    {CodePageId::Iso8859_3, "ISO-8859-3", "ISO-8859-3"},
    {CodePageId::Iso8859_4, "ISO-8859-4", "ISO-8859-4"},
    {CodePageId::Iso8859_5, "ISO-8859-5", "ISO-8859-5"},
    {CodePageId::Iso8859_6, "ISO-8859-6", "ISO-8859-6"},
    {CodePageId::Iso8859_7, "ISO-8859-7", "ISO-8859-7"},
    {CodePageId::Iso8859_8, "ISO-8859-8", "ISO-8859-8"},
    {CodePageId::Iso8859_9, "ISO-8859-9", "ISO-8859-9"},
    {CodePageId::Iso8859_10, "ISO-8859-10", "ISO-8859-10"},
    {CodePageId::Iso8859_11, "ISO-8859-11", "ISO-8859-11"},
    {CodePageId::Iso8859_13, "ISO-8859-13", "ISO-8859-13"},
    {CodePageId::Iso8859_14, "ISO-8859-14", "ISO-8859-14"},
    {CodePageId::Iso8859_15, "ISO-8859-15", "ISO-8859-15"},
    {CodePageId::Iso8859_16, "ISO-8859-16", "ISO-8859-16"},
    {CodePageId::Windows1250, "windows-1250", "CP1250"},
    {CodePageId::Windows1251, "windows-1251", "CP1251"},
    {CodePageId::Windows1253, "windows-1253", "CP1253"},
    {CodePageId::Windows1254, "windows-1254", "CP1254"},
    {CodePageId::Windows1255, "windows-1255", "CP1255"},
    {CodePageId::Windows1256, "windows-1256", "CP1256"},
    {CodePageId::Windows1257, "windows-1257", "CP1257"},
    {CodePageId::Windows1258, "windows-1258", "CP1258"},
    {CodePageId::Koi8R, "KOI8-R", "KOI8-R"},
    {CodePageId::Koi8U, "KOI8-U", "KOI8-U"},
};

constexpr std::array<CodePageId, kCodePageCount> MakeOrder() {
    std::array<CodePageId, kCodePageCount> order{};
    for (size_t i = 0; i < kCodePageCount; ++i)
        order[i] = kNames[i].id;
    return order;
}

constexpr auto kOrder = MakeOrder();

// NameOf finds a set's names by its number.
constexpr bool NamesInOrder() {
    for (size_t i = 0; i < kCodePageCount; ++i)
        if (static_cast<size_t>(kOrder[i]) != i)
            return false;
    return true;
}
static_assert(NamesInOrder());

// Does no range check, so id must be below kCodePageCount; Get tests this before Build gets here.
const SetName& NameOf(CodePageId id) {
    return kNames[static_cast<size_t>(id)];
}

constexpr size_t kUtf32Bytes = 4;
constexpr char32_t kControlPictures = 0x2400;  // U+2400 ... U+241F for 0 ... 31
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

// A case folding is at most three characters.
constexpr utf8proc_ssize_t kFoldRoom = 4;

// The one character of a little-endian UTF-32 conversion, or kUndefined.
char32_t OneChar(const std::string& utf32) {
    // Any length but four bytes means no character or several, and neither fits a table with one
    // character per byte.
    if (utf32.size() != kUtf32Bytes)
        return CodePage::kUndefined;
    char32_t code = 0;
    // The lowest byte comes first, so the loop runs from the last byte down: AC 20 00 00 gives
    // 0x20AC.
    for (size_t i = kUtf32Bytes; i-- > 0;)
        code = (code << 8) | static_cast<unsigned char>(utf32[i]);
    return code;
}

}  // namespace

std::span<const CodePageId> AllCodePages() {
    return kOrder;
}

const char* CodePageName(CodePageId id) {
    return NameOf(id).name;
}

// Accepts either name of a set in any letter case, so "cp1252" and "WINDOWS-1252" both give
// Windows1252.
std::optional<CodePageId> CodePageByName(std::string_view name) {
    for (const SetName& set : kNames) {
        for (const char* known : {set.name, set.iconvName}) {
            // The lengths are compared first because a string_view need not end in a zero byte,
            // and so that "ISO-8859-1" does not match the start of "ISO-8859-15".
            if (name.size() == std::char_traits<char>::length(known) &&
                strncasecmp(name.data(), known, name.size()) == 0)
                return set.id;
        }
    }
    return std::nullopt;
}

bool UnicodeWordChar(char32_t code) {
    if (code < 0x80) {
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
               (code >= 'a' && code <= 'z') || code == '_';
    }
    // Combining marks count as word characters, so an accent stored apart from its letter does not
    // split the word. Numbers of every kind count too, such as the superscript two.
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

// The two sets with tables in Charset come first, since code page 437 has glyphs of its own for
// the control bytes; the other sets show control pictures, so byte 0x0A becomes U+240A.
char32_t CodePageShown(CodePageId id, unsigned char byte) {
    if (id == CodePageId::Windows1252)
        return Cp1252ToUnicode(byte);
    if (id == CodePageId::Ibm437)
        return Cp437ToUnicode(byte);
    if (byte < kFirstPrintable)
        return kControlPictures + byte;
    if (byte == kDelete)
        return kDeletePicture;
    // Without a page, every byte that reaches this point shows as U+FFFD, ASCII letters included.
    const CodePage* page = CodePage::Get(id);
    const char32_t code = page != nullptr ? page->ToUnicode(byte) : CodePage::kUndefined;
    // C1 controls have no glyph and are replaced as well: 0x85 in ISO-8859-1 decodes to U+0085 and
    // shows as U+FFFD.
    return code == CodePage::kUndefined || (code >= kFirstC1 && code <= kLastC1) ? kReplacement
                                                                                 : code;
}

const CodePage* CodePage::Get(CodePageId id) {
    static std::array<std::once_flag, kCodePageCount> made;
    static std::array<std::unique_ptr<CodePage>, kCodePageCount> pages;
    const auto index = static_cast<size_t>(id);
    if (index >= kCodePageCount)
        return nullptr;
    // Concurrent first callers wait here until one of them has finished the page. When Build
    // returns false the slot stays null, and later calls return null without trying again.
    std::call_once(made[index], [index, id] {
        std::unique_ptr<CodePage> page(new (std::nothrow) CodePage(id));
        if (page && page->Build())
            pages[index] = std::move(page);
    });
    return pages[index].get();
}

bool CodePage::Build() {
    IconvConversion toUtf32("UTF-32LE", NameOf(id_).iconvName);
    if (!toUtf32.Ok())
        return false;
    // Byte by byte, each from the initial state: the sets that combine a
    // letter with a following mark (1255, 1258) hold the letter back until
    // the flush.
    for (size_t b = 0; b < kBytes; ++b) {
        const char byte = static_cast<char>(b);
        std::string out;
        size_t consumed = 0;
        IconvConversion::Stop stop = toUtf32.Convert(&byte, 1, out, consumed);
        if (stop == IconvConversion::Stop::Done) {
            stop = toUtf32.Flush(out);
        } else {
            // A refused byte may leave iconv in the middle of a character; this flush returns it
            // to the initial state so that the next byte is decoded on its own.
            std::string discarded;
            toUtf32.Flush(discarded);
        }
        chars_[b] = stop == IconvConversion::Stop::Done ? OneChar(out) : kUndefined;
        // Only defined bytes are entered, packed at the front, so definedCount_ marks the end of
        // the part that is sorted and searched.
        if (chars_[b] != kUndefined)
            byCode_[definedCount_++] = {chars_[b], static_cast<unsigned char>(b)};
    }
    // A character two bytes stand for comes back as the first of them.
    std::sort(byCode_.begin(), byCode_.begin() + static_cast<ptrdiff_t>(definedCount_),
              [](const Entry& a, const Entry& b) {
                  return a.code != b.code ? a.code < b.code : a.byte < b.byte;
              });
    // This pass must follow the sort, because ByteOr looks up the case partners by binary search
    // in byCode_.
    for (size_t b = 0; b < kBytes; ++b) {
        const auto self = static_cast<unsigned char>(b);
        const char32_t code = chars_[b];
        if (code == kUndefined) {
            upper_[b] = lower_[b] = fold_[b] = self;
            continue;
        }
        const auto cp = static_cast<utf8proc_int32_t>(code);
        // A byte whose partner the set lacks stays as it is: 0xFF in ISO-8859-1 has the capital
        // U+0178, which is not there, so it maps to itself.
        upper_[b] = ByteOr(static_cast<char32_t>(utf8proc_toupper(cp)), self);
        lower_[b] = ByteOr(static_cast<char32_t>(utf8proc_tolower(cp)), self);
        utf8proc_int32_t folded[kFoldRoom];
        int boundClass = 0;
        const utf8proc_ssize_t n =
            utf8proc_decompose_char(cp, folded, kFoldRoom, UTF8PROC_CASEFOLD, &boundClass);
        // A folding to several characters cannot be one byte, so the lower case stands in: sharp s
        // folds to "ss" and keeps its own byte. lower_[b] must therefore be set before this line.
        fold_[b] = n == 1 ? ByteOr(static_cast<char32_t>(folded[0]), lower_[b]) : lower_[b];
        word_[b] = UnicodeWordChar(code);
    }
    return true;
}

std::optional<unsigned char> CodePage::FromUnicode(char32_t code) const {
    const auto* end = byCode_.begin() + static_cast<ptrdiff_t>(definedCount_);
    const auto* at = std::lower_bound(byCode_.begin(), end, code,
                                      [](const Entry& e, char32_t c) { return e.code < c; });
    // lower_bound gives the first entry not below code, which may be a larger character, hence the
    // test for equality.
    if (at == end || at->code != code)
        return std::nullopt;
    return at->byte;
}

unsigned char CodePage::ByteOr(char32_t code, unsigned char fallback) const {
    return FromUnicode(code).value_or(fallback);
}

void CodePage::MapBuf(const ByteMap& map, char* text, size_t n) {
    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char
    // is signed.
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
}

void CodePage::UpperBuf(char* text, size_t n) const {
    MapBuf(upper_, text, n);
}

void CodePage::LowerBuf(char* text, size_t n) const {
    MapBuf(lower_, text, n);
}

// Folding can join letters that lower case keeps apart: in ISO-8859-7 the final sigma 0xF2 becomes
// the ordinary sigma 0xF3.
void CodePage::FoldBuf(char* text, size_t n) const {
    MapBuf(fold_, text, n);
}
