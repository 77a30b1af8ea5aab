// CharsetDetect: uchardet's answer, mapped onto the sets of CodePage.
#include "platform/CharsetDetect.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>

namespace {

constexpr unsigned char kFirstHigh = 0x80;
constexpr unsigned char kFirstPrintableHigh = 0xA0;

struct DetectorDeleter {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};
using Detector = std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDeleter>;

bool HasByteIn(const unsigned char* bytes, size_t length, unsigned char low, unsigned char high) {
    return std::any_of(bytes, bytes + length,
                       [low, high](unsigned char b) { return b >= low && b < high; });
}

}  // namespace

std::optional<CodePageId> GuessCodePage(const char* bytes, size_t length) {
    if (bytes == nullptr)
        return std::nullopt;
    length = std::min(length, kCharsetGuessBytes);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    const auto high = static_cast<size_t>(
        std::count_if(data, data + length, [](unsigned char b) { return b >= kFirstHigh; }));
    if (high < kCharsetGuessMinHigh)
        return std::nullopt;
    const Detector detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes, length) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char* named = uchardet_get_charset(detector.get());
    std::optional<CodePageId> set =
        named == nullptr ? std::nullopt : CodePageByName(std::string_view(named));
    // Latin-1 and code page 1252 agree on every byte that is text in Latin-1
    // (its 0x80..0x9F are controls), so a file taken for Latin-1 keeps the
    // default view, where the quotes, dashes and the euro sign of 1252 read
    // and type as well.
    if (set == CodePageId::Iso8859_1)
        set = CodePageId::Windows1252;
    // uchardet takes Polish in ISO 8859-2 for windows-1250. The letters the
    // two sets place apart (s, z and t with caron or acute, capitals too) lie
    // at 0x80..0x9F in windows-1250, and text in it without any of them is
    // rare; text without them reads as ISO 8859-2.
    if (set == CodePageId::Windows1250 && !HasByteIn(data, length, kFirstHigh, kFirstPrintableHigh))
        set = CodePageId::Iso8859_2;
    return set;
}
