// The wire format of the messages between running instances of the editor:
// a pure encoder and decoder, so that the receiver can treat whatever arrives
// on its socket as untrusted input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Message numbers; they are the numbers of the window messages they replace.
inline constexpr uint16_t UM_OPENFILE = 1134;
inline constexpr uint16_t UM_PRINTFILE = 1135;
inline constexpr uint16_t UM_BKCOLORCHANGED = 1136;

// Frame layout, all integers little-endian:
//   offset 0  4 bytes  magic "SQCH"
//   offset 4  2 bytes  format version (kChannelVersion)
//   offset 6  2 bytes  message number
//   offset 8  4 bytes  wParam
//   offset 12 4 bytes  lParam
//   offset 16 4 bytes  payload length n (at most kChannelMaxPayload)
//   offset 20 n bytes  payload
inline constexpr uint16_t kChannelVersion = 1;
inline constexpr size_t kChannelHeaderSize = 20;
// The longest payload: a path of the platform's longest length and its
// terminator, with room to spare.
inline constexpr size_t kChannelMaxPayload = 8192;
inline constexpr size_t kChannelMaxFrame = kChannelHeaderSize + kChannelMaxPayload;

// lParam bit of UM_OPENFILE: a print request follows, so a minimised
// receiver only repaints instead of restoring its window.
inline constexpr uint32_t kOpenFilePrintFollows = 0x0001;

struct ChannelMessage {
    uint16_t number = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    // UM_OPENFILE: the file name and its terminating zero byte, wParam bytes.
    std::string payload;
};

// The frames of the three messages. OpenFile gives wParam = length + 1 and a
// payload of the name and its terminator; the colour travels in lParam as
// 0x00RRGGBB.
ChannelMessage MakeOpenFileMessage(std::string_view path, bool printFollows);
ChannelMessage MakePrintFileMessage();
ChannelMessage MakeBackgroundMessage(uint32_t rgb);

std::vector<unsigned char> EncodeChannelMessage(const ChannelMessage& message);

enum class DecodeStatus {
    Complete,   // one message decoded; `consumed` bytes belong to it
    NeedMore,   // a valid prefix of a frame; wait for more bytes
    Malformed,  // not a frame we accept: drop the connection's bytes
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    size_t consumed = 0;
    ChannelMessage message;
    // Why a frame was refused, for the receiver's debug log.
    const char* reason = "";
};

// Decodes the frame at the start of data. Never reads past size; a header
// that announces more than kChannelMaxPayload, an unknown version or number,
// or a payload that does not fit its message is Malformed. The path of
// UM_OPENFILE must be non-empty, hold no zero byte before its terminator and
// match wParam; UM_PRINTFILE and UM_BKCOLORCHANGED carry no payload.
DecodeResult DecodeChannelMessage(const unsigned char* data, size_t size);
