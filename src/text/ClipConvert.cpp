// ClipConvert: clipboard text between a view's bytes and UTF-8.
#include "text/ClipConvert.h"

#include "platform/Charset.h"
#include "text/Utf8Text.h"

namespace {

constexpr size_t kUtf8MaxBytes = 4;
constexpr int kByteValues = 256;
constexpr unsigned char kAsciiEnd = 0x80;
constexpr char32_t kReplacement = 0xFFFD;

char32_t CodePointOf(unsigned char byte, TextCharset charset) {
    if (charset == TextCharset::Dos)
        return Cp437CodePoint(byte);
    if (charset == TextCharset::Ansi) {
        const char32_t code = Cp1252CodePoint(byte);
        // The five bytes code page 1252 leaves undefined travel as the C1
        // controls of the same value, which UnicodeToCp1252 takes back.
        return code == 0 ? static_cast<char32_t>(byte) : code;
    }
    // An unknown page and an undefined byte both give U+FFFD, so the text keeps one character for
    // each such byte instead of losing it.
    const CodePage* page = CodePage::Get(charset.page);
    const char32_t code = page != nullptr ? page->ToUnicode(byte) : CodePage::kUndefined;
    return code == CodePage::kUndefined ? kReplacement : code;
}

std::optional<unsigned char> Cp437Byte(char32_t code) {
    // Codes below 0x80 map to themselves without a lookup. For the upper half there is only the
    // table from byte to code, so it is searched backwards: U+00E9 is found at byte 0x82.
    if (code < kAsciiEnd)
        return static_cast<unsigned char>(code);
    for (int b = kAsciiEnd; b < kByteValues; ++b)
        if (Cp437CodePoint(static_cast<unsigned char>(b)) == code)
            return static_cast<unsigned char>(b);
    return std::nullopt;
}

}  // namespace

std::optional<unsigned char> CharsetByte(char32_t code, TextCharset charset) {
    if (charset == TextCharset::Dos)
        return Cp437Byte(code);
    if (charset == TextCharset::Ansi)
        return UnicodeToCp1252(code);
    // With utf8 set there is no single-byte table to ask, and the answer is no byte, even for
    // ASCII.
    const CodePage* page = charset.utf8 ? nullptr : CodePage::Get(charset.page);
    return page != nullptr ? page->FromUnicode(code) : std::nullopt;
}

std::string ClipBytesToUtf8(std::string_view bytes, TextCharset charset) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // CR LF and a lone CR each become one LF, so "a\r\nb\rc" turns into "a\nb\nc". Skipping
        // the LF of a pair prevents an empty extra line.
        if (byte == '\r') {
            out.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (byte < kAsciiEnd || charset.utf8) {
            // With utf8 set the bytes are already in the target encoding; they are copied one by
            // one without a validity check.
            out.push_back(static_cast<char>(byte));
        } else {
            char encoded[kUtf8MaxBytes];
            out.append(encoded, EncodeUtf8(CodePointOf(byte, charset), encoded));
        }
    }
    return out;
}

std::optional<std::string> Utf8ToClipBytes(std::string_view text, TextCharset charset) {
    // The text is returned as it came, so nullopt cannot occur for a UTF-8 charset.
    if (charset.utf8)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const Utf8Char ch = DecodeUtf8(text.data(), text.size(), i);
        // All or nothing: one malformed sequence, or one character the charset lacks, discards
        // what was converted so far. Empty text is a success with an empty string, which callers
        // can tell from nullopt.
        if (!ch.valid)
            return std::nullopt;
        i += ch.length;
        const std::optional<unsigned char> byte = CharsetByte(ch.code, charset);
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

// The lossy counterpart of Utf8ToClipBytes: it does not refuse text, but puts '?' for what cannot
// be decoded or has no byte in the charset.
std::string Utf8ToCharsetBytes(std::string_view text, TextCharset charset) {
    constexpr char kNoSuchChar = '?';
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const Utf8Char ch = DecodeUtf8(text.data(), text.size(), i);
        // The step is taken for invalid sequences too, so the loop relies on DecodeUtf8 giving
        // them a length above zero.
        i += ch.length;
        const std::optional<unsigned char> byte =
            ch.valid ? CharsetByte(ch.code, charset) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : kNoSuchChar);
    }
    return out;
}

std::string Utf8ToDosBytes(std::string_view text) {
    return Utf8ToCharsetBytes(text, TextCharset::Dos);
}
