// TextLayout: measuring 8-bit text lines in pixels with tab expansion.
#include "textview/TextLayout.h"

namespace {

constexpr char kTab = '\t';
constexpr int kInitialCharWidth = 8;
constexpr int kInitialTabSize = 8;

}  // namespace

TextLayout::TextLayout() {
    SetFixedPitch(kInitialCharWidth);
    SetTabs(kInitialTabSize, kInitialTabSize * kInitialCharWidth);
}

void TextLayout::SetFixedPitch(int charWidth) {
    charWidth_ = charWidth;
    fixedPitch_ = true;
    widths_.fill(charWidth);
}

void TextLayout::SetWidths(const WidthTable& widths, int charWidth, bool fixedPitch) {
    widths_ = widths;
    charWidth_ = charWidth;
    fixedPitch_ = fixedPitch;
}

void TextLayout::SetTabs(int tabSize, int tabPixels) {
    tabSize_ = tabSize;
    tabPixels_ = tabPixels;
}

int64_t TextLayout::NextTabStop(int64_t x) const {
    // A zero tab distance would never advance; a tab then takes one cell.
    if (tabPixels_ <= 0)
        return x + charWidth_;
    return (x / tabPixels_ + 1) * tabPixels_;
}

int64_t TextLayout::TextWidth(const char* line, size_t len, size_t n) const {
    if (line == nullptr || len == 0)
        return 0;
    if (n > len)
        n = len;
    int64_t x = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto ch = static_cast<unsigned char>(line[i]);
        x = ch == kTab ? NextTabStop(x) : x + widths_[ch];
    }
    return x;
}

size_t TextLayout::CharsFitting(const char* line, size_t len, int64_t x) const {
    if (line == nullptr || len == 0)
        return 0;
    int64_t w = 0;
    for (size_t n = 0; n < len; ++n) {
        if (w >= x)
            return n;
        const auto ch = static_cast<unsigned char>(line[n]);
        w = ch == kTab ? NextTabStop(w) : w + widths_[ch];
    }
    return len;
}

int64_t TextLayout::DisplayColumn(const char* line, size_t len, size_t col) const {
    if (line == nullptr)
        return 0;
    if (col > len)
        col = len;
    int64_t column = 0;
    for (size_t i = 0; i < col; ++i) {
        if (line[i] == kTab && tabSize_ > 0)
            column = (column / tabSize_ + 1) * tabSize_;
        else
            ++column;
    }
    return column;
}

int64_t TextLayout::LineUnits(const char* line, size_t len) const {
    if (fixedPitch_)
        return static_cast<int64_t>(len);
    if (charWidth_ <= 0)
        return 1;
    return TextWidth(line, len, len) / charWidth_;
}
