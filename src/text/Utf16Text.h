// Utf16Text: files in UTF-16 with a byte order mark, read into the UTF-8
// the document holds and written back as they were: the same mark, the same
// byte order, and (the document keeping its line ends) the same bytes when
// nothing was edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IconvConversion;

// The byte order of a UTF-16 file.
enum class Utf16Order : uint8_t { Le, Be };

inline constexpr size_t kUtf16MarkBytes = 2;

// The order a file's first bytes announce: FF FE little end first, FE FF big
// end first; none without a mark.
std::optional<Utf16Order> Utf16OrderOf(const char* bytes, size_t length);
// The two bytes of the mark.
std::string_view Utf16Mark(Utf16Order order);

// UTF-16 read piece by piece into UTF-8, the mark left out: the caller feeds
// the bytes after it, in order, wherever the pieces end (a code unit or a
// surrogate pair may be cut between two).
class Utf16Decoder {
public:
    explicit Utf16Decoder(Utf16Order order);
    ~Utf16Decoder();
    Utf16Decoder(const Utf16Decoder&) = delete;
    Utf16Decoder& operator=(const Utf16Decoder&) = delete;

    // Appends the UTF-8 of bytes to out. False, from then on, when they are
    // not UTF-16 (a surrogate without its partner) or memory ran out; out
    // then holds what came before.
    bool Feed(const char* bytes, size_t length, std::string& out);
    // False when the text ended inside a code unit or a pair, or was bad.
    bool Finish();
    bool Ok() const { return ok_; }

private:
    std::unique_ptr<IconvConversion> conversion_;
    std::string held_;  // the start of a unit or pair cut by the last piece
    bool ok_ = true;
};

// UTF-8 written piece by piece as UTF-16 without the mark (the caller writes
// Utf16Mark first). Pieces may end inside a character.
class Utf16Encoder {
public:
    explicit Utf16Encoder(Utf16Order order);
    ~Utf16Encoder();
    Utf16Encoder(const Utf16Encoder&) = delete;
    Utf16Encoder& operator=(const Utf16Encoder&) = delete;

    // Appends the UTF-16 of utf8 to out. False, from then on, at a byte
    // that is no part of a valid character (UTF-16 cannot hold it) or when
    // memory ran out; FailedAt then tells where, counting every byte fed.
    bool Feed(const char* utf8, size_t length, std::string& out);
    // False when the text ended inside a character, or was bad.
    bool Finish();
    bool Ok() const { return ok_; }
    size_t FailedAt() const { return failedAt_; }

private:
    std::unique_ptr<IconvConversion> conversion_;
    std::string held_;
    size_t fed_ = 0;
    size_t failedAt_ = 0;
    bool ok_ = true;
};

// A whole file: its bytes, mark first, as UTF-8 with the order it used;
// none when it has no mark or is not UTF-16 throughout.
std::optional<std::string> DecodeUtf16File(std::string_view bytes, Utf16Order* order);
// UTF-8 text as the bytes of a UTF-16 file, mark first; none when the text
// is not valid UTF-8.
std::optional<std::string> EncodeUtf16File(std::string_view utf8, Utf16Order order);
