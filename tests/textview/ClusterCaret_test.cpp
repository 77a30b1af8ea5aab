// The caret of the UTF-8 view over grapheme clusters: each cluster is one
// caret step and one group of cells in the layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/Utf8Text.h"
#include "textview/TextLayout.h"

namespace {

constexpr int kCellWidth = 8;

struct Cluster {
    const char* name;
    std::string text;
    int cells;
};

const Cluster kClusters[] = {
    {"family emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 2},
    {"flag", "\U0001F1E9\U0001F1EA", 2},
    {"Devanagari consonant and vowel sign", "\u0928\u093F", 1},
    {"Hangul jamo L V T", "\u1100\u1161\u11A8", 2},
    {"combining sequence", "e\u0301\u0323", 1},
    {"skin tone", "\U0001F44D\U0001F3FD", 2},
};

TEST(ClusterCaret, EachClusterIsOneStepAndOneCellGroup) {
    TextLayout layout;
    layout.SetFixedPitch(kCellWidth);
    layout.SetUtf8(true);
    for (const Cluster& c : kClusters) {
        SCOPED_TRACE(c.name);
        const std::string line = "a" + c.text + "b";
        const char* text = line.data();
        const size_t len = line.size();
        const size_t start = 1;
        const size_t end = 1 + c.text.size();
        // One move right from before the cluster lands after it, one move
        // left lands before it; no column inside it is a caret position.
        EXPECT_EQ(NextCaretStop(text, len, start), end);
        EXPECT_EQ(PrevCaretStop(text, len, end), start);
        for (size_t col = start + 1; col < end; ++col)
            EXPECT_EQ(CaretStopAtOrBefore(text, len, col), start) << col;
        // The caret after it stands its cells further right; a point inside
        // it lies before its end.
        EXPECT_EQ(layout.TextWidth(text, len, start), kCellWidth);
        EXPECT_EQ(layout.TextWidth(text, len, end), kCellWidth * (1 + c.cells));
        EXPECT_EQ(layout.CharsFitting(text, len, kCellWidth + 1), end);
        EXPECT_EQ(layout.DisplayColumn(text, len, end), 2);
        EXPECT_EQ(layout.LineUnits(text, len), 2 + c.cells);
    }
}

}  // namespace
