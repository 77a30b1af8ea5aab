// TextLayout: measuring text lines in pixels with tab expansion.
#include "textview/TextLayout.h"

#include <cstring>

#include "text/Utf8Text.h"

namespace {

// Adds up pixel widths along one text line from x 0, with tabs jumping to multiples of the tab
// distance. Advance measures one character and moves the byte offset past it; TextWidth,
// CharsFitting and LineUnits step with it and take shortcuts where bytes and characters coincide.
// DisplayColumn walks the line the same way but counts in tabSize_ columns, not pixels. SetTabs
// stores its two values unchecked, so the caller has to keep them in step with the character
// width.
constexpr char kTab = '\t';
constexpr int kInitialCharWidth = 8;
constexpr int kInitialTabSize = 8;
constexpr unsigned char kAsciiEnd = 0x80;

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
    // The division finds the stop at or before x and the 1 moves on to the next: with 64 pixels, x
    // 63 gives 64 and x 64 gives 128.
    return (x / tabPixels_ + 1) * tabPixels_;
}

int64_t TextLayout::Advance(const char* line, size_t len, size_t& i, int64_t x) const {
    const auto ch = static_cast<unsigned char>(line[i]);
    if (ch == kTab) {
        ++i;
        return NextTabStop(x);
    }
    if (!utf8_ || ch < kAsciiEnd) {
        // In the UTF-8 view combining marks may follow an ASCII letter.
        i = utf8_ && i + 1 < len && static_cast<unsigned char>(line[i + 1]) >= kAsciiEnd
                ? CaretStepFrom(line, len, i)
                : i + 1;
        return x + widths_[ch];
    }
    const size_t start = i;
    i = CaretStepFrom(line, len, i);
    // Clusters are measured in cells of the average width, not through widths_, which is indexed
    // by single bytes.
    return x + static_cast<int64_t>(Utf8ClusterCells(line + start, i - start)) * charWidth_;
}

int64_t TextLayout::TextWidth(const char* line, size_t len, size_t n) const {
    if (line == nullptr || len == 0)
        return 0;
    if (n > len)
        n = len;
    if (!utf8_)
        return ByteTextWidth(line, n);
    // Up to the character before the first byte above 127 (marks may
    // follow that one), each byte is a character of its own.
    size_t i = PlainPrefix(line, n);
    if (i == n)
        return ByteTextWidth(line, n);
    // The prefix ends at a character start, so Advance can go on from there; x carries over
    // because a tab's width depends on where it starts.
    int64_t x = ByteTextWidth(line, i);
    while (i < n)
        x = Advance(line, len, i, x);
    return x;
}

size_t TextLayout::PlainPrefix(const char* line, size_t n) {
    const size_t ascii = Utf8AsciiPrefix(line, n);
    return ascii == n || ascii == 0 ? ascii : ascii - 1;
}

int64_t TextLayout::ByteTextWidth(const char* line, size_t n) const {
    int64_t x = 0;
    if (fixedPitch_) {
        // Between two tabs every byte is one cell, so only the tabs are looked at.
        const char* p = line;
        const char* const end = line + n;
        for (;;) {
            const auto* tab =
                static_cast<const char*>(std::memchr(p, kTab, static_cast<size_t>(end - p)));
            x += static_cast<int64_t>((tab ? tab : end) - p) * charWidth_;
            if (!tab)
                return x;
            x = NextTabStop(x);
            // A tab as the last byte leaves p at end; the next search then covers zero bytes,
            // finds nothing and the loop returns.
            p = tab + 1;
        }
    }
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
    size_t n = 0;
    while (n < len) {
        // Tested before the step, so an x of 0 or less gives 0. With bytes 8 pixels wide, x 8
        // gives 1 and x 9 gives 2.
        if (w >= x)
            return n;
        w = Advance(line, len, n, w);
    }
    return len;
}

int64_t TextLayout::DisplayColumn(const char* line, size_t len, size_t col) const {
    if (line == nullptr)
        return 0;
    if (col > len)
        col = len;
    int64_t column = 0;
    size_t i = 0;
    while (i < col) {
        if (line[i] == kTab && tabSize_ > 0) {
            // With tabSize_ 8, column 3 goes to 8 and column 8 to 16.
            column = (column / tabSize_ + 1) * tabSize_;
            ++i;
        } else {
            i = utf8_ ? CaretStepFrom(line, len, i) : i + 1;
            ++column;
        }
    }
    return column;
}

int64_t TextLayout::LineUnits(const char* line, size_t len) const {
    if (fixedPitch_ && !utf8_)
        return static_cast<int64_t>(len);
    if (charWidth_ <= 0)
        return 1;
    if (fixedPitch_) {
        // Cells, a tab counting as one.
        size_t i = PlainPrefix(line, len);
        auto cells = static_cast<int64_t>(i);
        while (i < len) {
            if (line[i] == kTab) {
                ++i;
                ++cells;
            } else {
                // Tabs are handled above, so the width does not depend on the position and 0 will
                // do for x; a wide cluster adds 2.
                cells += (Advance(line, len, i, 0)) / charWidth_;
            }
        }
        return cells;
    }
    return TextWidth(line, len, len) / charWidth_;
}
