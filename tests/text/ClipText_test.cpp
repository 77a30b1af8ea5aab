// ClipTextFromStore and StoreFromClipText: the clipboard's text form and back.
#include <gtest/gtest.h>

#include <cstring>

#include "TextFileTestSupport.h"
#include "text/ClipText.h"
#include "text/TextFile.h"

namespace {

using textfile_test::FreeMemoryOverride;
using textfile_test::LinesOf;
using textfile_test::MixedText;
using textfile_test::ReferenceLines;
using textfile_test::StoreOf;
using textfile_test::TempDir;
using textfile_test::WriteFile;

using Lines = std::vector<std::string>;

// These tests copy ranges of a line store to clipboard text, build stores from clipboard text, and
// chain the two to see that the lines survive. The store's lines are joined with CR LF on the way
// out, while CR LF, a lone CR and a lone LF all end a line on the way in. Text longer than this
// chunk size gets line ends placed around the boundary and is compared with a file load of the
// same bytes. Free memory is overridden to find the exact point where a text is refused.
constexpr size_t kClipChunk = 65534;

// A range is given as from line, to line, from column, to column, with the end column exclusive:
// {0, 1, 2, 0} takes "cd" and the line end, but nothing of the second line.
TEST(ClipTextFromStore, Ranges) {
    struct Case {
        Lines lines;
        TextRange range;
        std::string text;
    };
    // In the last case start column 9 is held at 4, the end of "abcd", so only its line end is
    // taken, and end column 99 is held at the end of "efgh".
    const std::vector<Case> cases = {
        {{"abcd", "efgh"}, {0, 1, 2, 0}, "cd\r\n"},
        {{"abcd", "efgh"}, {0, 1, 2, 3}, "cd\r\nefg"},
        {{"abcdef"}, {0, 0, 1, 4}, "bcd"},
        {{"a", "", "b"}, {0, 2, 0, 1}, "a\r\n\r\nb"},
        {{"a", "", "b"}, {1, 2, 0, 0}, "\r\n"},
        {{"abcd", "efgh"}, {0, 1, 9, 99}, "\r\nefgh"},  // stale columns stay inside the lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto store = StoreOf(c.lines);
        std::string out;
        ASSERT_TRUE(ClipTextFromStore(store.get(), &c.range, out));
        EXPECT_EQ(out, c.text);
    }
}

// A null range means the whole store. The second call writes into the string that still holds the
// first result, so the output must be replaced, not appended to.
TEST(ClipTextFromStore, WholeStore) {
    std::string out;
    ASSERT_TRUE(ClipTextFromStore(StoreOf({"a", "b"}).get(), nullptr, out));
    EXPECT_EQ(out, "a\r\nb");
    ASSERT_TRUE(ClipTextFromStore(StoreOf({"a", "b", ""}).get(), nullptr, out));
    EXPECT_EQ(out, "a\r\nb\r\n");  // an empty last line ends the text with CR LF
}

// The output starts with old text to prove that a refused copy also clears it. A null store, a
// store created without lines, a single empty line and a range whose end lies before its start are
// refused in the same way.
TEST(ClipTextFromStore, NothingToCopy) {
    std::string out = "left over";
    const TextRange empty{2, 2, 3, 3};
    EXPECT_FALSE(ClipTextFromStore(StoreOf({"a", "b", "cdef"}).get(), &empty, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ClipTextFromStore(nullptr, nullptr, out));
    EXPECT_FALSE(ClipTextFromStore(LineStore::Create(1, 1).get(), nullptr, out));
    EXPECT_FALSE(ClipTextFromStore(StoreOf({""}).get(), nullptr, out));
    const TextRange backwards{1, 0, 0, 0};
    EXPECT_FALSE(ClipTextFromStore(StoreOf({"a", "b"}).get(), &backwards, out));
}

TEST(StoreFromClipText, Lines) {
    // Strings holding a NUL are built with an explicit length, since construction from a plain
    // literal would stop at the NUL. A text that begins with NUL still gives one empty line,
    // unlike a text of size zero, which is refused.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
        {"a\nb\rc", {"a", "b", "c"}},
        {std::string("ab\0cd\r\n", 7), {"ab"}},  // the text ends at the first NUL
        {std::string("\0x", 2), {""}},
        {"\xff\t\x1a", {"\xff\t\x1a"}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        const auto store = StoreFromClipText(text.data(), text.size());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(LinesOf(*store), lines);
    }
}

TEST(StoreFromClipText, Refusals) {
    EXPECT_EQ(StoreFromClipText(nullptr, 10), nullptr);
    EXPECT_EQ(StoreFromClipText("", 0), nullptr);
    // One line of 32,001 characters refuses the whole text, even though the line before it is
    // fine; 32,000 is the longest line taken.
    const std::string over = "a\r\n" + std::string(32001, 'o');
    EXPECT_EQ(StoreFromClipText(over.data(), over.size()), nullptr);
    const std::string max = "a\r\n" + std::string(32000, 'm');
    EXPECT_NE(StoreFromClipText(max.data(), max.size()), nullptr);
}

// The free memory must exceed the text size plus 200,000 bytes: exactly 201,000 is refused for
// 1,000 bytes of text, and one byte more is enough. Each override has its own block, so the first
// has ended before the second begins.
TEST(StoreFromClipText, MemoryReserve) {
    const std::string text(1000, 'a');
    {
        FreeMemoryOverride equal(1000 + 200000);
        EXPECT_EQ(StoreFromClipText(text.data(), text.size()), nullptr);
    }
    {
        FreeMemoryOverride above(1000 + 200000 + 1);
        EXPECT_NE(StoreFromClipText(text.data(), text.size()), nullptr);
    }
}

// Each line costs its slot beyond its text: a text of short lines that fits
// by its size alone is refused (100,000 lines need 800,000 bytes more than
// the text), the same size in long lines is not.
TEST(StoreFromClipText, ShortLinesCountTheirOverhead) {
    constexpr size_t kBytes = 300000;
    std::string shortLines;
    while (shortLines.size() < kBytes) {
        shortLines += "a\r\n";
    }
    std::string longLines;
    while (longLines.size() < shortLines.size()) {
        longLines += std::string(998, 'b') + "\r\n";
    }
    // 300 lines of 1,000 bytes already make 300,000, so nothing is cut at these sizes; the resize
    // keeps both texts equal in length if the numbers change.
    longLines.resize(shortLines.size());
    // This leaves 500,000 bytes beyond the text and the reserve. At 8 bytes a line, the 100,000
    // short lines need 800,000, while the 300 long ones need only about 2,400.
    FreeMemoryOverride limited(static_cast<int64_t>(shortLines.size()) + 200000 + 500000);
    EXPECT_EQ(StoreFromClipText(shortLines.data(), shortLines.size()), nullptr);
    EXPECT_NE(StoreFromClipText(longLines.data(), longLines.size()), nullptr);
}

// The refusal counts each line end once, wherever it falls: a CR LF, a lone
// CR and a lone LF, at the start, across the seams of the count's 64-byte
// steps and at the very end. The text fits with one byte to spare and not
// without it.
TEST(StoreFromClipText, MemoryCountsEachLineEndOnce) {
    const auto at = [](std::string text, size_t pos, const char* ends) {
        text.replace(pos, std::strlen(ends), ends);
        return text;
    };
    const std::string plain(200, 'x');
    const struct {
        std::string text;
        int64_t ends;
    } cases[] = {
        {at(plain, 0, "\r\n"), 1},     {at(plain, 63, "\r\n"), 1},
        {at(plain, 63, "\n\r"), 2},    {at(at(plain, 64, "\r"), 127, "\r\r\n"), 3},
        {at(plain, 198, "\r\n"), 1},   {at(plain, 199, "\r"), 1},
        {at(plain, 199, "\n"), 1},     {std::string(130, '\n'), 130},
        {std::string(129, '\r'), 129}, {"\r", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const int64_t need = static_cast<int64_t>(c.text.size()) + c.ends * kBlockLineOverheadBytes;
        {
            FreeMemoryOverride exact(need + 200000);
            EXPECT_EQ(StoreFromClipText(c.text.data(), c.text.size()), nullptr);
        }
        {
            FreeMemoryOverride enough(need + 200000 + 1);
            EXPECT_NE(StoreFromClipText(c.text.data(), c.text.size()), nullptr);
        }
    }
}

// Texts longer than one 65,534-byte chunk, with line ends and lines placed
// across the boundary, read as the same lines as the same bytes loaded from a
// file.
TEST(StoreFromClipText, AcrossTheChunkBoundaryEqualsLoadingAFile) {
    TempDir dir;
    std::vector<std::string> texts;
    // The line end starts at offset at - 1, so it moves from 65,531 to 65,534. With at = 65,534,
    // CR is the last byte of the first chunk and LF the first byte of the second, and the pair
    // must still count as one line end.
    for (size_t at = kClipChunk - 2; at <= kClipChunk + 1; ++at) {
        for (const char* ends : {"\r\n", "\r", "\n\r"}) {
            std::string t = MixedText(70000, static_cast<unsigned>(at), 200);
            // The replacement overwrites as many bytes as it inserts, so the text keeps its length
            // and the line end lands exactly at the chosen offset.
            t.replace(at - 1, std::strlen(ends), ends);
            texts.push_back(t);
        }
    }
    // One line of 30,000 characters straddling the boundary.
    texts.push_back(MixedText(50000, 5, 100) + "\r\n" + std::string(30000, 'L') + "\r\nend");
    texts.push_back(MixedText(70000, 6, 20000));
    texts.push_back(MixedText(3 * kClipChunk, 8, 300) + "\r\n");
    for (const auto& t : texts) {
        const auto fromClip = StoreFromClipText(t.data(), t.size());
        ASSERT_NE(fromClip, nullptr);
        WriteFile(dir.File("clip.txt"), t);
        std::unique_ptr<LineStore> fromFile;
        int32_t longest = 0;
        ASSERT_TRUE(LoadText(dir.File("clip.txt").c_str(), fromFile, longest));
        // The clipboard result is checked against both the file loader and the reference splitter,
        // so a mistake shared by the two readers would still show.
        const Lines lines = LinesOf(*fromClip);
        EXPECT_EQ(lines, LinesOf(*fromFile));
        EXPECT_EQ(lines, ReferenceLines(t));
    }
}

TEST(ClipText, CopyThenReadGivesTheSameLines) {
    // The two empty lines at the end are the delicate part: five lines are joined by four line
    // ends, and the last two of those must come back as two empty lines.
    const auto store = StoreOf({"first", "", "third line", "", ""});
    std::string text;
    ASSERT_TRUE(ClipTextFromStore(store.get(), nullptr, text));
    auto back = StoreFromClipText(text.data(), text.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(LinesOf(*back), LinesOf(*store));

    const TextRange range{0, 2, 2, 5};
    ASSERT_TRUE(ClipTextFromStore(store.get(), &range, text));
    back = StoreFromClipText(text.data(), text.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(LinesOf(*back), (Lines{"rst", "", "third"}));
}

}  // namespace
