// The wire format of the messages between running instances of the editor.
#include "platform/ChannelMessage.h"

#include <cstring>

namespace {

// Turns a ChannelMessage into a flat byte frame and back. The Make functions fill in the fields,
// EncodeChannelMessage lays them out behind a fixed header, and DecodeChannelMessage reads them
// from a buffer that may hold part of a frame or more than one. Decoding checks the magic, the
// version and the announced length before it takes any field, then CheckMessage applies the rules
// of the message number. No state is kept between calls, so after NeedMore the caller passes the
// same bytes again with more behind them.
constexpr unsigned char kMagic[4] = {'S', 'Q', 'C', 'H'};
constexpr size_t kOffsetVersion = 4;
constexpr size_t kOffsetNumber = 6;
constexpr size_t kOffsetWParam = 8;
constexpr size_t kOffsetLParam = 12;
constexpr size_t kOffsetLength = 16;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr int kBitsPerByte = 8;

// Shifting makes the result independent of the host's byte order; 1134 (0x046E) in two bytes
// becomes 6E 04.
void PutLittleEndian(unsigned char* out, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (kBitsPerByte * i));
}

uint32_t GetLittleEndian(const unsigned char* data, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // The cast comes before the shift because a plain byte would promote to int, and 0x80
        // shifted by 24 would reach its sign bit.
        value |= static_cast<uint32_t>(data[i]) << (kBitsPerByte * i);
    }
    return value;
}

// The message stays empty and consumed stays 0. Only the pointer to reason is kept, so callers
// pass string literals.
DecodeResult Refuse(const char* reason) {
    DecodeResult result;
    result.status = DecodeStatus::Malformed;
    result.reason = reason;
    return result;
}

// Checks a complete frame's fields against what its message may carry.
const char* CheckMessage(const ChannelMessage& message) {
    switch (message.number) {
        case UM_OPENFILE: {
            const std::string& name = message.payload;
            // One character and the terminator are the minimum; this also rules out an empty
            // payload before back() and size() - 1 are used.
            if (name.size() < 2)
                return "file name missing";
            if (name.back() != '\0')
                return "file name not terminated";
            // The search leaves out the last byte, the terminator. A zero found earlier would make
            // a C string reader see a shorter name.
            if (std::memchr(name.data(), '\0', name.size() - 1) != nullptr) {
                return "zero byte inside the file name";
            }
            if (message.wParam != name.size())
                return "wParam is not the name's length + 1";
            if ((message.lParam & ~kOpenFilePrintFollows) != 0)
                return "unknown open-file flags";
            return nullptr;
        }
        case UM_PRINTFILE:
            if (!message.payload.empty() || message.wParam != 0 || message.lParam != 0) {
                return "print-file message with arguments";
            }
            return nullptr;
        case UM_BKCOLORCHANGED:
            if (!message.payload.empty() || message.wParam != 0) {
                return "colour message with a payload";
            }
            if ((message.lParam & ~kRgbMask) != 0)
                return "colour out of range";
            return nullptr;
        default:
            return "unknown message number";
    }
}

}  // namespace

ChannelMessage MakeOpenFileMessage(std::string_view path, bool printFollows) {
    ChannelMessage message;
    message.number = UM_OPENFILE;
    message.payload.assign(path);
    // The terminator goes in before the size is taken, so "ab" gives wParam 3, as CheckMessage
    // demands.
    message.payload.push_back('\0');
    message.wParam = static_cast<uint32_t>(message.payload.size());
    message.lParam = printFollows ? kOpenFilePrintFollows : 0;
    return message;
}

ChannelMessage MakePrintFileMessage() {
    ChannelMessage message;
    message.number = UM_PRINTFILE;
    return message;
}

ChannelMessage MakeBackgroundMessage(uint32_t rgb) {
    ChannelMessage message;
    message.number = UM_BKCOLORCHANGED;
    // Dropping the top byte keeps the value within what CheckMessage accepts.
    message.lParam = rgb & kRgbMask;
    return message;
}

std::vector<unsigned char> EncodeChannelMessage(const ChannelMessage& message) {
    std::vector<unsigned char> out(kChannelHeaderSize + message.payload.size());
    unsigned char* frame = out.data();
    std::memcpy(frame, kMagic, sizeof(kMagic));
    PutLittleEndian(frame + kOffsetVersion, kChannelVersion, sizeof(uint16_t));
    PutLittleEndian(frame + kOffsetNumber, message.number, sizeof(uint16_t));
    PutLittleEndian(frame + kOffsetWParam, message.wParam, sizeof(uint32_t));
    PutLittleEndian(frame + kOffsetLParam, message.lParam, sizeof(uint32_t));
    PutLittleEndian(frame + kOffsetLength, static_cast<uint32_t>(message.payload.size()),
                    sizeof(uint32_t));
    if (!message.payload.empty()) {
        std::memcpy(frame + kChannelHeaderSize, message.payload.data(), message.payload.size());
    }
    return out;
}

DecodeResult DecodeChannelMessage(const unsigned char* data, size_t size) {
    DecodeResult result;
    // A prefix is judged as far as it goes, so garbage is refused at once
    // instead of waiting for a header's worth of it.
    const size_t magicBytes = size < sizeof(kMagic) ? size : sizeof(kMagic);
    if (magicBytes > 0 && std::memcmp(data, kMagic, magicBytes) != 0)
        return Refuse("bad magic");
    // The result still has its defaults here, NeedMore and 0 bytes consumed.
    if (size < kChannelHeaderSize)
        return result;

    if (GetLittleEndian(data + kOffsetVersion, sizeof(uint16_t)) != kChannelVersion) {
        return Refuse("unknown format version");
    }
    const uint32_t length = GetLittleEndian(data + kOffsetLength, sizeof(uint32_t));
    // Tested before waiting for the payload, so an oversized length is refused from the header
    // alone.
    if (length > kChannelMaxPayload)
        return Refuse("payload too large");
    // The size is at least 20 here, so the subtraction cannot wrap; 25 bytes with a length of 6
    // leave 5, and more are needed.
    if (size - kChannelHeaderSize < length)
        return result;

    ChannelMessage& message = result.message;
    message.number = static_cast<uint16_t>(GetLittleEndian(data + kOffsetNumber, sizeof(uint16_t)));
    message.wParam = GetLittleEndian(data + kOffsetWParam, sizeof(uint32_t));
    message.lParam = GetLittleEndian(data + kOffsetLParam, sizeof(uint32_t));
    message.payload.assign(reinterpret_cast<const char*>(data + kChannelHeaderSize), length);
    if (const char* reason = CheckMessage(message))
        return Refuse(reason);

    result.status = DecodeStatus::Complete;
    // Bytes behind the frame are left to the caller; a 3-byte payload consumes 23.
    result.consumed = kChannelHeaderSize + length;
    return result;
}
