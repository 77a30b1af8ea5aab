// Utf16Text: the UTF-16 codec on iconv, which refuses lone surrogates both
// ways, with the mark handled here.
#include "text/Utf16Text.h"

#include <algorithm>
#include <new>

#include "platform/CharsetIconv.h"

namespace {

constexpr std::string_view kMarkLe("\xFF\xFE", kUtf16MarkBytes);
constexpr std::string_view kMarkBe("\xFE\xFF", kUtf16MarkBytes);

const char* IconvName(Utf16Order order) {
    // The names without an order in them would read or write a mark.
    return order == Utf16Order::Le ? "UTF-16LE" : "UTF-16BE";
}

// The longest character of either side: a surrogate pair, or four bytes of
// UTF-8.
constexpr size_t kLongestChar = 4;

// Feeds held + bytes through conversion into out; what a cut at the end
// leaves unconverted is held for the next piece. False at bad input, and
// position then receives the offset of the bad byte within held + bytes.
bool Pass(IconvConversion& conversion, std::string& held, const char* bytes, size_t length,
          std::string& out, size_t& position) {
    const size_t heldBefore = held.size();
    size_t skip = 0;  // bytes of this piece taken to finish the held character
    size_t consumed = 0;
    if (!held.empty()) {
        // The held start and the first bytes of the piece, through on their
        // own, so the piece itself is never copied.
        std::string joined = held;  // short enough for no allocation
        joined.append(bytes, std::min(length, kLongestChar));
        const IconvConversion::Stop stop =
            conversion.Convert(joined.data(), joined.size(), out, consumed);
        if (stop != IconvConversion::Stop::Done && stop != IconvConversion::Stop::Incomplete) {
            position = consumed;
            return false;
        }
        if (consumed < heldBefore) {
            held = joined.substr(consumed);  // the piece was too short to finish it
            return true;
        }
        skip = consumed - heldBefore;
        held.clear();
    }
    const IconvConversion::Stop stop =
        conversion.Convert(bytes + skip, length - skip, out, consumed);
    position = heldBefore + skip + consumed;
    if (stop == IconvConversion::Stop::Done)
        return true;
    if (stop == IconvConversion::Stop::Incomplete) {
        held.assign(bytes + skip + consumed, length - skip - consumed);
        return true;
    }
    return false;
}

}  // namespace

std::optional<Utf16Order> Utf16OrderOf(const char* bytes, size_t length) {
    if (bytes == nullptr || length < kUtf16MarkBytes)
        return std::nullopt;
    const std::string_view start(bytes, kUtf16MarkBytes);
    if (start == kMarkLe)
        return Utf16Order::Le;
    if (start == kMarkBe)
        return Utf16Order::Be;
    return std::nullopt;
}

std::string_view Utf16Mark(Utf16Order order) {
    return order == Utf16Order::Le ? kMarkLe : kMarkBe;
}

Utf16Decoder::Utf16Decoder(Utf16Order order)
    : conversion_(new (std::nothrow) IconvConversion("UTF-8", IconvName(order))) {
    ok_ = conversion_ && conversion_->Ok();
}

Utf16Decoder::~Utf16Decoder() = default;

bool Utf16Decoder::Feed(const char* bytes, size_t length, std::string& out) {
    size_t position = 0;
    ok_ = ok_ && Pass(*conversion_, held_, bytes, length, out, position);
    return ok_;
}

bool Utf16Decoder::Finish() {
    ok_ = ok_ && held_.empty();
    return ok_;
}

Utf16Encoder::Utf16Encoder(Utf16Order order)
    : conversion_(new (std::nothrow) IconvConversion(IconvName(order), "UTF-8")) {
    ok_ = conversion_ && conversion_->Ok();
}

Utf16Encoder::~Utf16Encoder() = default;

bool Utf16Encoder::Feed(const char* utf8, size_t length, std::string& out) {
    if (!ok_)
        return false;
    const size_t start = fed_ - held_.size();
    size_t position = 0;
    ok_ = Pass(*conversion_, held_, utf8, length, out, position);
    fed_ += length;
    if (!ok_)
        failedAt_ = start + position;
    return ok_;
}

bool Utf16Encoder::Finish() {
    if (ok_ && !held_.empty()) {
        failedAt_ = fed_ - held_.size();
        ok_ = false;
    }
    return ok_;
}

std::optional<std::string> DecodeUtf16File(std::string_view bytes, Utf16Order* order) {
    const std::optional<Utf16Order> found = Utf16OrderOf(bytes.data(), bytes.size());
    if (!found)
        return std::nullopt;
    Utf16Decoder decoder(*found);
    std::string text;
    bytes.remove_prefix(kUtf16MarkBytes);
    if (!decoder.Feed(bytes.data(), bytes.size(), text) || !decoder.Finish())
        return std::nullopt;
    if (order != nullptr)
        *order = *found;
    return text;
}

std::optional<std::string> EncodeUtf16File(std::string_view utf8, Utf16Order order) {
    Utf16Encoder encoder(order);
    std::string bytes(Utf16Mark(order));
    if (!encoder.Feed(utf8.data(), utf8.size(), bytes) || !encoder.Finish())
        return std::nullopt;
    return bytes;
}
