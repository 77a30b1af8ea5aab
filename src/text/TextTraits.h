// TextTraits: what a text file's bytes say about how it is saved and shown:
// its line end, whether it reads as UTF-8 or in which 8-bit character set,
// and whether it was UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/CodePage.h"
#include "text/Utf16Text.h"

// The line end written between the lines of a document.
enum class LineEnd : uint8_t { Lf, CrLf };

struct TextTraits {
    // Lf when every line end of the file was a lone LF, or it had none;
    // CrLf as soon as a CR ended a line (CR LF, lone CR or a mix).
    LineEnd lineEnd = LineEnd::Lf;
    // The whole file is valid UTF-8; a file of ASCII only is UTF-8 too, and
    // so is an empty one.
    bool utf8 = false;
    // The set the bytes show in when they are not read as UTF-8: code page
    // 1252, or the set the detector named for the file when it was sure.
    CodePageId codePage = CodePageId::Windows1252;
    bool guessed = false;  // codePage is the detector's
    // The file was UTF-16 with a byte order mark: the lines hold it as
    // UTF-8, and a save writes it back in this order, mark first.
    std::optional<Utf16Order> utf16 = std::nullopt;
};

// Learns the traits of a file fed to it chunk by chunk, in order. A UTF-8
// sequence or a CR LF may be split between two chunks.
class TextTraitsScanner {
public:
    void Feed(const char* bytes, size_t length);
    // The traits of everything fed so far, as if the file ended there.
    TextTraits Result() const;
    // Adds what next learnt from the bytes that follow those fed here, when
    // they start at the start of a line: no UTF-8 sequence or CR LF spans
    // the two, since a line end is a byte of its own.
    void Append(const TextTraitsScanner& next);

private:
    bool sawCr_ = false;
    bool valid_ = true;
    // Continuation bytes still owed by the sequence being read, and the
    // range the next one must lie in (narrower after E0, ED, F0 and F4, so
    // overlong forms, surrogates and values above U+10FFFF are refused).
    uint8_t pending_ = 0;
    uint8_t nextLow_ = 0x80;
    uint8_t nextHigh_ = 0xBF;
};

// The traits of one complete buffer.
TextTraits ScanTextTraits(const char* bytes, size_t length);
