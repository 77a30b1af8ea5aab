// TextLayout: measuring text lines in pixels with tab expansion, byte by byte
// (a code page view) or character by character (the UTF-8 view), for the text
// view, its caret and its tests (no painter needed).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TextLayout {
public:
    static constexpr int kByteValues = 256;
    using WidthTable = std::array<int, kByteValues>;

    TextLayout();

    // Every byte is charWidth pixels wide (a fixed-pitch font).
    void SetFixedPitch(int charWidth);
    // Each byte has its own width; charWidth is the font's average width, the
    // unit of the horizontal scroll position. fixedPitch says the font has a
    // fixed pitch; then widths must all equal charWidth.
    void SetWidths(const WidthTable& widths, int charWidth, bool fixedPitch);
    // One repeating tab distance of tabPixels, tabSize columns for the status line.
    void SetTabs(int tabSize, int tabPixels);
    // The UTF-8 view: a grapheme cluster (a character with its marks, a
    // joined emoji, a flag) takes one cell of CharWidth (two when wide), and
    // an invalid byte is a cell of its own; ASCII keeps the byte widths.
    // Positions stay byte offsets; the functions below take and give the
    // starts of clusters (NextCaretStop and its relatives).
    void SetUtf8(bool on) { utf8_ = on; }
    bool Utf8() const { return utf8_; }

    int CharWidth() const { return charWidth_; }
    bool FixedPitch() const { return fixedPitch_; }
    int TabSize() const { return tabSize_; }
    int TabPixels() const { return tabPixels_; }
    int ByteWidth(unsigned char ch) const { return widths_[ch]; }

    // The x position after a tab that starts at x: the next multiple of
    // TabPixels (a tab at a stop moves a full distance).
    int64_t NextTabStop(int64_t x) const;

    // Width of the first n bytes of a line of length len (n is cut to len;
    // a character that starts before n counts whole); 0 for an empty line.
    // line may be nullptr when len is 0.
    int64_t TextWidth(const char* line, size_t len, size_t n) const;
    // The smallest character start n in 0..len with TextWidth(n) >= x; len
    // when none.
    size_t CharsFitting(const char* line, size_t len, int64_t x) const;
    // The column shown in the status line for column col (counted from 0):
    // a tab advances to the next multiple of TabSize, other characters by one.
    int64_t DisplayColumn(const char* line, size_t len, size_t col) const;
    // Width of a whole line in horizontal scroll units: with a fixed pitch
    // its cells (a tab counts as one), else TextWidth div CharWidth.
    int64_t LineUnits(const char* line, size_t len) const;
    // The character at line[i] (with its marks in the UTF-8 view): its width
    // when it starts at x, and the offset after it.
    int64_t Advance(const char* line, size_t len, size_t& i, int64_t x) const;

private:
    // TextWidth in a code page view, where every byte is a character.
    int64_t ByteTextWidth(const char* line, size_t n) const;
    // The start of line[0..n) where, in the UTF-8 view too, every byte is
    // a character: the bytes before the last ASCII one ahead of the first
    // byte above 127, or all n when there is none.
    static size_t PlainPrefix(const char* line, size_t n);

    WidthTable widths_{};
    int charWidth_ = 0;
    bool fixedPitch_ = true;
    int tabSize_ = 0;
    int tabPixels_ = 0;
    bool utf8_ = false;
};
