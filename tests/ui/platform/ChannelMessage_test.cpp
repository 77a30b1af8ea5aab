// The wire format between instances: round trips, every prefix of a frame,
// the frames that are refused, and random input that must never be read
// past its end.
#include "platform/ChannelMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

DecodeResult Decode(const Bytes& bytes) {
    return DecodeChannelMessage(bytes.data(), bytes.size());
}

// Writes the value low byte first, so 0x01020304 becomes 04 03 02 01. The frame must already hold
// offset + 4 bytes. The tests use it on the payload length at offset 16.
void PutU32(Bytes& frame, size_t offset, uint32_t value) {
    for (size_t i = 0; i < sizeof(value); ++i)
        frame[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

TEST(ChannelMessage, OpenFileCarriesTheNameAndItsLengthPlusOne) {
    const ChannelMessage open = MakeOpenFileMessage("/home/ann/README.TXT", true);
    // The number is written out instead of using UM_OPENFILE, so a changed constant fails here
    // instead of silently changing the wire format.
    EXPECT_EQ(open.number, 1134);
    // The name has 20 characters, and its terminating zero makes 21, which is also the payload's
    // size.
    EXPECT_EQ(open.wParam, 21u);
    EXPECT_EQ(open.payload, std::string("/home/ann/README.TXT", 20) + '\0');

    const DecodeResult result = Decode(EncodeChannelMessage(open));
    ASSERT_EQ(result.status, DecodeStatus::Complete);
    EXPECT_EQ(result.consumed, kChannelHeaderSize + 21);
    EXPECT_EQ(result.message.payload, open.payload);
    EXPECT_EQ(result.message.wParam, 21u);
    EXPECT_EQ(result.message.lParam, kOpenFilePrintFollows);
}

TEST(ChannelMessage, FramesFollowOneAnotherInOneStream) {
    Bytes stream;
    for (const ChannelMessage& message :
         {MakeOpenFileMessage("a b.txt", false), MakePrintFileMessage(),
          MakeBackgroundMessage(0x00C0FFEE)}) {
        const Bytes frame = EncodeChannelMessage(message);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    size_t offset = 0;
    std::vector<uint16_t> numbers;
    // Each frame is decoded from where the previous one ended. The status must be asserted,
    // because any other result consumes nothing and the loop would not advance.
    while (offset < stream.size()) {
        const DecodeResult result =
            DecodeChannelMessage(stream.data() + offset, stream.size() - offset);
        ASSERT_EQ(result.status, DecodeStatus::Complete);
        numbers.push_back(result.message.number);
        if (result.message.number == UM_BKCOLORCHANGED) {
            EXPECT_EQ(result.message.lParam, 0x00C0FFEEu);
        }
        offset += result.consumed;
    }
    EXPECT_EQ(numbers, (std::vector<uint16_t>{UM_OPENFILE, UM_PRINTFILE, UM_BKCOLORCHANGED}));
}

TEST(ChannelMessage, EveryPrefixOfAFrameWaitsForMore) {
    const Bytes frame = EncodeChannelMessage(MakeOpenFileMessage("/tmp/x", false));
    // Starts at zero bytes and stops one short of the full frame. Consuming nothing lets a
    // receiver keep what it has and try again when more arrives.
    for (size_t n = 0; n < frame.size(); ++n) {
        const DecodeResult result = DecodeChannelMessage(frame.data(), n);
        EXPECT_EQ(result.status, DecodeStatus::NeedMore) << "prefix of " << n << " bytes";
        EXPECT_EQ(result.consumed, 0u);
    }
}

struct BadFrame {
    // Shown with a failed check, to tell which frame it was.
    const char* name;
    Bytes bytes;
};

// Overwrites bytes of a valid frame in place, so its length stays the same. The replacement must
// fit behind the offset. The cases below touch the magic at 0, the version at 4 and the message
// number at 6, the latter two stored low byte first.
Bytes Mutated(const ChannelMessage& message, size_t offset,
              std::vector<unsigned char> replacement) {
    Bytes frame = EncodeChannelMessage(message);
    std::memcpy(frame.data() + offset, replacement.data(), replacement.size());
    return frame;
}

// Apart from the plain garbage, each case spoils one property of an otherwise valid message, so a
// refusal can be traced to that property. The encoder is relied on to write inconsistent messages
// as they are.
std::vector<BadFrame> BadFrames() {
    std::vector<BadFrame> cases;
    // Five bytes are less than a header, yet the answer must be Malformed and not NeedMore: a
    // wrong start is refused without waiting for the rest.
    cases.push_back({"garbage", Bytes{'h', 'e', 'l', 'l', 'o'}});
    cases.push_back({"bad magic", Mutated(MakePrintFileMessage(), 0, {'S', 'Q', 'C', 'X'})});
    cases.push_back({"future version", Mutated(MakePrintFileMessage(), 4, {2, 0})});
    cases.push_back({"unknown number", Mutated(MakePrintFileMessage(), 6, {0x7F, 0x04})});  // 1151
    Bytes huge = EncodeChannelMessage(MakePrintFileMessage());
    PutU32(huge, 16, 0xFFFFFFFFu);
    cases.push_back({"oversized payload", huge});
    ChannelMessage noTerminator = MakeOpenFileMessage("abc", false);
    // The size and wParam still agree at 4, leaving the last byte as the only error.
    noTerminator.payload.back() = 'x';
    cases.push_back({"name without terminator", EncodeChannelMessage(noTerminator)});
    // The explicit length keeps the zero and what follows it; a plain literal would give just
    // "ab".
    ChannelMessage innerZero = MakeOpenFileMessage(std::string("ab\0cd", 5), false);
    cases.push_back({"zero inside the name", EncodeChannelMessage(innerZero)});
    ChannelMessage wrongLength = MakeOpenFileMessage("abc", false);
    wrongLength.wParam = 99;
    cases.push_back({"wParam mismatch", EncodeChannelMessage(wrongLength)});
    // The payload is a single zero byte here, correctly terminated, and still refused.
    cases.push_back({"empty name", EncodeChannelMessage(MakeOpenFileMessage("", false))});
    ChannelMessage flags = MakeOpenFileMessage("abc", false);
    flags.lParam = 0x80;
    cases.push_back({"unknown flags", EncodeChannelMessage(flags)});
    ChannelMessage printWithPayload = MakePrintFileMessage();
    printWithPayload.payload = "x";
    cases.push_back({"print with payload", EncodeChannelMessage(printWithPayload)});
    ChannelMessage colour = MakeBackgroundMessage(0);
    // A colour uses the low 24 bits; this value sets only the byte above them.
    colour.lParam = 0xFF000000u;
    cases.push_back({"colour out of range", EncodeChannelMessage(colour)});
    return cases;
}

TEST(ChannelMessage, RefusesFramesThatDoNotFitTheirMessage) {
    for (const BadFrame& bad : BadFrames()) {
        const DecodeResult result = Decode(bad.bytes);
        EXPECT_EQ(result.status, DecodeStatus::Malformed) << bad.name;
        EXPECT_EQ(result.consumed, 0u) << bad.name;
        EXPECT_STRNE(result.reason, "") << bad.name;
    }
}

TEST(ChannelMessage, OversizedHeaderIsRefusedBeforeItsPayloadArrives) {
    Bytes header = EncodeChannelMessage(MakePrintFileMessage());
    // One byte over the limit, with only the header present. If the decoder answered NeedMore
    // here, a receiver would go on collecting a payload it must refuse anyway.
    PutU32(header, 16, static_cast<uint32_t>(kChannelMaxPayload + 1));
    EXPECT_EQ(Decode(header).status, DecodeStatus::Malformed);
}

TEST(ChannelMessage, RandomAndMutatedInputNeverOverrunsOrCrashes) {
    // The fixed seed gives the same inputs on each run, so a failing round can be repeated.
    std::mt19937 random(20261222);
    const Bytes valid = EncodeChannelMessage(MakeOpenFileMessage("/srv/data/file.bin", true));
    for (int round = 0; round < 4000; ++round) {
        Bytes input = valid;
        if (round % 2 == 0) {
            // Even rounds take 0 to 63 random bytes. Odd rounds flip one to four bits of a valid
            // frame and then cut it, which gets past the first checks more often.
            input.resize(random() % 64);
            for (unsigned char& byte : input)
                byte = static_cast<unsigned char>(random());
        } else {
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
                input[random() % input.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
            // The + 1 lets the full length occur too. The cut comes after the flips, which need a
            // non-empty input for their modulo.
            input.resize(random() % (input.size() + 1));
        }
        // A heap copy of exactly the input's size, so a read past its end is
        // caught by the address sanitizer.
        std::unique_ptr<unsigned char[]> exact(
            new unsigned char[input.size() + (input.empty() ? 1 : 0)]);
        std::memcpy(exact.get(), input.data(), input.size());
        const DecodeResult result = DecodeChannelMessage(exact.get(), input.size());
        EXPECT_LE(result.consumed, input.size());
        // Some inputs can still be valid, for example when two flips hit the same bit and cancel
        // out. For those the consumed size must match the payload.
        if (result.status == DecodeStatus::Complete) {
            EXPECT_EQ(result.message.payload.size() + kChannelHeaderSize, result.consumed);
        }
    }
}

}  // namespace
