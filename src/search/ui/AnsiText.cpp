// Code page 1252 text between the search options and the widgets.
#include "search/ui/AnsiText.h"

#include <QList>

#include <array>
#include <cstring>
#include <optional>

#include "platform/Charset.h"
#include "text/Utf8Text.h"

namespace {

// Converts search texts between the byte strings of the options and QString, one code point at a
// time where a byte table is involved. SearchTextToQString and QStringToSearchText choose the path
// by charset: code page 1252 goes to the Ansi pair, UTF-8 is decoded or encoded directly, and
// other sets go through the charset conversions. The writing functions cut to the buffer, end it
// with a zero and return the length without that zero.
constexpr int kByteValues = 256;
constexpr char kUnmappable = '?';

// The code point each byte shows as; undefined bytes keep their own value.
const std::array<char32_t, kByteValues>& CodePoints() {
    static const auto table = [] {
        std::array<char32_t, kByteValues> points{};
        for (int b = 0; b < kByteValues; ++b) {
            const char32_t code = Cp1252CodePoint(static_cast<unsigned char>(b));
            // A code of 0 for a nonzero byte means that the byte is undefined; only byte 0 itself
            // may map to 0.
            points[static_cast<size_t>(b)] =
                (code == 0 && b != 0) ? static_cast<char32_t>(b) : code;
        }
        return points;
    }();
    return table;
}

char ByteOf(char32_t code) {
    const std::optional<unsigned char> byte = UnicodeToCp1252(code);
    // A zero byte would end the C string early, so it becomes '?' too.
    return byte && *byte != 0 ? static_cast<char>(*byte) : kUnmappable;
}

}  // namespace

QString AnsiToQString(const char* text) {
    QString result;
    if (!text) {
        return result;
    }
    const auto& points = CodePoints();
    for (const char* p = text; *p != '\0'; ++p) {
        // Where char is signed, byte 0xE4 is -28; the cast makes it index 228.
        const char32_t code = points[static_cast<unsigned char>(*p)];
        result.append(QString::fromUcs4(&code, 1));
    }
    return result;
}

size_t QStringToAnsi(const QString& text, char* out, size_t outSize) {
    if (outSize == 0) {
        return 0;
    }
    size_t len = 0;
    // Going by code points, not UTF-16 units, makes a character outside the BMP one '?' instead of
    // two.
    for (char32_t code : text.toUcs4()) {
        if (len + 1 >= outSize) {
            break;
        }
        if (code == 0) {
            continue;
        }
        out[len++] = ByteOf(code);
    }
    out[len] = '\0';
    return len;
}

QString SearchTextToQString(const char* text, TextCharset charset) {
    if (charset == TextCharset::Ansi)
        return AnsiToQString(text);
    if (text == nullptr)
        return QString();
    if (charset.utf8)
        return QString::fromUtf8(text);
    const std::string utf8 = ClipBytesToUtf8(text, charset);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

size_t QStringToSearchText(const QString& text, char* out, size_t outSize, TextCharset charset) {
    if (charset == TextCharset::Ansi)
        return QStringToAnsi(text, out, outSize);
    if (outSize == 0)
        return 0;
    if (!charset.utf8) {
        size_t len = 0;
        for (const char32_t code : text.toUcs4()) {
            if (len + 1 >= outSize)
                break;
            if (code == 0)
                continue;
            out[len++] = static_cast<char>(CharsetByte(code, charset).value_or(kUnmappable));
        }
        out[len] = '\0';
        return len;
    }
    size_t len = 0;
    for (char32_t code : text.toUcs4()) {
        char bytes[4];
        const size_t n = code == 0 ? 0 : EncodeUtf8(code, bytes);
        if (n == 0)
            continue;
        // Only whole sequences are written: with outSize 80 and len 78, a two-byte character would
        // need 81 bytes, so the text ends at 78. Stopping here, not skipping, keeps later shorter
        // characters from closing the gap.
        if (len + n + 1 > outSize)
            break;
        std::memcpy(out + len, bytes, n);
        len += n;
    }
    out[len] = '\0';
    return len;
}
