// TextLayout: measuring 8-bit text lines in pixels with tab expansion, for the
// text view, its caret and its tests (no painter needed).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Widest a line may become by typing or caret placement (pixel coordinates
// of the view are kept within 16 bits).
inline constexpr int kMaxLinePixels = 32000;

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

    int CharWidth() const { return charWidth_; }
    bool FixedPitch() const { return fixedPitch_; }
    int TabSize() const { return tabSize_; }
    int TabPixels() const { return tabPixels_; }
    int ByteWidth(unsigned char ch) const { return widths_[ch]; }

    // The x position after a tab that starts at x: the next multiple of
    // TabPixels (a tab at a stop moves a full distance).
    int64_t NextTabStop(int64_t x) const;

    // Width of the first n characters of a line of length len (n is cut to
    // len); 0 for an empty line. line may be nullptr when len is 0.
    int64_t TextWidth(const char* line, size_t len, size_t n) const;
    // The smallest n in 0..len with TextWidth(n) >= x; len when none.
    size_t CharsFitting(const char* line, size_t len, int64_t x) const;
    // The column shown in the status line for column col (counted from 0):
    // a tab advances to the next multiple of TabSize, other bytes by one.
    int64_t DisplayColumn(const char* line, size_t len, size_t col) const;
    // Width of a whole line in horizontal scroll units: with a fixed pitch
    // its length (a tab counts as one), else TextWidth div CharWidth.
    int64_t LineUnits(const char* line, size_t len) const;

private:
    WidthTable widths_{};
    int charWidth_ = 0;
    bool fixedPitch_ = true;
    int tabSize_ = 0;
    int tabPixels_ = 0;
};
