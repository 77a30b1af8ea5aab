// SearchOpts: packing of the option flags and the patterns of a search.
#include "search/SearchOpts.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Charset.h"
#include "platform/NumberText.h"
#include "search/BufferSearcher.h"
#include "search/HexPattern.h"

namespace {

// Turns the search options into the forms that storage and the searchers use. The nine flags go to
// and from one word by their position in a list, and that word to and from hexadecimal text. The
// typed texts are kept in fixed fields; with AsciiChars a DOS copy is made afresh at each request,
// and MakeHexSearchPattern builds on that copy or parses the text as hex bytes.
constexpr int kFlagCount = 9;
constexpr uint32_t kWordMax = 0xFFFF;
constexpr int kHexBits = 4;

void CopyText(char* dest, const char* text) {
    if (!text) {
        dest[0] = '\0';
        return;
    }
    // Stopping at 79 bytes leaves room for the terminator; dest must be a full field of
    // kSearchTextSize.
    const size_t len = strnlen(text, kSearchTextSize - 1);
    std::memcpy(dest, text, len);
    dest[len] = '\0';
}

}  // namespace

uint16_t SearchOpts::PackFlags() const {
    // The position here is the bit number, so the order must match the kOpt constants and the list
    // in UnpackFlags: ConfirmReplace at index 6 gives 0x40, Regex at 8 gives 0x100.
    const bool flags[kFlagCount] = {FromCursor,     Backward,   CaseSensitive,
                                    WholeWords,     AsciiChars, SelectedText,
                                    ConfirmReplace, HexString,  Regex};
    uint16_t word = 0;
    for (int i = 0; i < kFlagCount; ++i) {
        if (flags[i]) {
            word = static_cast<uint16_t>(word | (1u << i));
        }
    }
    return word;
}

void SearchOpts::UnpackFlags(uint16_t word) {
    bool* flags[kFlagCount] = {&FromCursor,     &Backward,   &CaseSensitive,
                               &WholeWords,     &AsciiChars, &SelectedText,
                               &ConfirmReplace, &HexString,  &Regex};
    for (int i = 0; i < kFlagCount; ++i) {
        *flags[i] = (word & (1u << i)) != 0;
    }
}

void SearchOpts::SetFindText(const char* text) {
    CopyText(FindText, text);
}

void SearchOpts::SetReplaceText(const char* text) {
    CopyText(ReplaceText, text);
}

uint16_t SearchOpts::SearcherMode() const {
    return SearchMode(CaseSensitive, Backward, AsciiChars, WholeWords);
}

const char* SearchOpts::TextPattern() {
    if (!AsciiChars) {
        return FindText;
    }
    // Converting a copy keeps FindText as typed. The caller gets a pointer into this object, whose
    // content the next call overwrites.
    CopyText(FindTextOem, FindText);
    AnsiToOemBuf(FindTextOem, std::strlen(FindTextOem));
    return FindTextOem;
}

const char* SearchOpts::ReplacePattern() {
    if (!AsciiChars) {
        return ReplaceText;
    }
    CopyText(ReplaceTextOem, ReplaceText);
    AnsiToOemBuf(ReplaceTextOem, std::strlen(ReplaceTextOem));
    return ReplaceTextOem;
}

HexSearchPattern MakeHexSearchPattern(SearchOpts& opts) {
    HexSearchPattern result;
    if (opts.FindText[0] == '\0') {
        return result;
    }
    if (opts.HexString) {
        result.length = HexPattern::Parse(opts.FindText, result.bytes, kHexPatternMaxBytes);
        result.mode = SearchMode(true, opts.Backward, false, false);
        return result;
    }
    const char* text = opts.TextPattern();
    result.length = std::strlen(text);
    // The text has at most 79 bytes, so it fits into bytes; length marks its end, and the
    // terminator is not copied.
    std::memcpy(result.bytes, text, result.length);
    result.mode = opts.SearcherMode();
    result.textPane = true;
    return result;
}

void FormatFlagWord(uint16_t word, char* out) {
    // A 16-bit word needs at most four digits, and the size of 5 adds the terminator: 0x41 becomes
    // "0041".
    std::snprintf(out, kHexBits + 1, "%04X", word);
}

uint16_t ParseFlagWord(const char* text) {
    if (!text) {
        return 0;
    }
    // The stored text with '$' in front, read as a 32-bit hexadecimal number
    // that the 16-bit word takes the low half of.
    const std::optional<int32_t> value = ParseInt32("$" + std::string(text));
    // Unreadable text gives 0, which UnpackFlags turns into all nine options off, ConfirmReplace
    // included.
    return value ? static_cast<uint16_t>(static_cast<uint32_t>(*value) & kWordMax) : 0;
}
