// The search support of a real TxtEdit: finding and selecting matches in both
// directions, searching on, the selection as a limit, replacing with undo,
// the line limits of a replacement and the word at the caret.
#include <cstring>

#include "TxtEditFixture.h"
#include "search/LineSearcher.h"
#include "search/SearchOpts.h"

namespace {

// Drives the editor's search, replacement and word lookup on a real view, without dialogs. A
// search test opens a few lines, packs text and flags into a SearchOpts and calls FindMatch, which
// leaves a searcher behind for FindNextMatch to go on with; the outcome is read from the selection
// and the caret. ReplaceTextAt and WordAtCaret are called on their own, without a search before
// them. Positions count from 0 and name the line first, except in SetCaret, which takes the column
// first, and the end column of a range is exclusive.
SearchOpts Options(const char* find, uint16_t flags = 0) {
    SearchOpts opts;
    opts.UnpackFlags(flags);
    opts.SetFindText(find);
    return opts;
}

class TxtEditSearchTest : public TxtEditTest {
protected:
    // Moves the caret as a user would: to the start, down, then right.
    void CaretByKeys(int line, int col) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        Keys(Qt::Key_Down, line);
        Keys(Qt::Key_Right, col);
        // A failed ASSERT leaves only this helper, not the test that called it, so errors that
        // follow it may be mere consequences.
        ASSERT_EQ(Caret(), (TextPos{line, col}));
    }
    // The caret stands inside the visible part of the view.
    void ExpectCaretVisible() const {
        const ViewScroller& s = edit_->Scroller();
        EXPECT_GE(edit_->Caret().Line(), s.YPos());
        EXPECT_LE(edit_->Caret().Line(), s.YPos() + s.YPage());
        // Caret position in pixels from the start of the line, measured over the text before it.
        // XPos and XPage count characters, so they are multiplied by the character width to
        // compare.
        const int64_t x = edit_->Layout().TextWidth(
            edit_->Editor().LineText(edit_->Caret().Line()),
            static_cast<size_t>(edit_->Editor().LineLength(edit_->Caret().Line())),
            static_cast<size_t>(edit_->Caret().Col()));
        EXPECT_GE(x, s.XPos() * edit_->Layout().CharWidth());
        EXPECT_LE(x, (s.XPos() + s.XPage()) * edit_->Layout().CharWidth());
    }
    // Enough 'x' characters to make a line far wider than 32,000 pixels.
    static constexpr size_t kWide = 20000;
};

const std::vector<std::string> kCats = {"a cat sat", "no", "the cat"};

TEST_F(TxtEditSearchTest, ForwardSearchSelectsEachMatchWithTheCaretBehindIt) {
    Open(kCats);
    SearchOpts opts = Options("cat");
    ASSERT_TRUE(edit_->Editor().FindMatch(opts));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 2, 0, 5));
    EXPECT_EQ(Caret(), (TextPos{0, 5}));
    EXPECT_NE(edit_->Editor().Searcher(), nullptr);
    EXPECT_EQ(LastValue(kNotifySelection), 1);
    EXPECT_EQ(LastValue(kNotifyCaret), CaretNotifyValue(1, 6));

    ASSERT_TRUE(edit_->Editor().FindNextMatch());
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 4, 2, 7));
    EXPECT_EQ(Caret(), (TextPos{2, 7}));
    // No wrap-around; the searcher stays for another try.
    EXPECT_FALSE(edit_->Editor().FindNextMatch());
    EXPECT_NE(edit_->Editor().Searcher(), nullptr);
    // The selection is the match: typing replaces it.
    Type("dog");
    EXPECT_EQ(Doc()[2], "the dog");
}

TEST_F(TxtEditSearchTest, BackwardSearchPutsTheCaretOnTheMatchStart) {
    Open(kCats);
    SearchOpts opts = Options("cat", kOptBackward);
    ASSERT_TRUE(edit_->Editor().FindMatch(opts));
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 4, 2, 7));
    EXPECT_EQ(Caret(), (TextPos{2, 4}));
    ASSERT_TRUE(edit_->Editor().FindNextMatch());
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 2, 0, 5));
    EXPECT_EQ(Caret(), (TextPos{0, 2}));
    EXPECT_FALSE(edit_->Editor().FindNextMatch());
    // The anchor is the match's end: Shift+Right shrinks the selection.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 3, 0, 5));
}

TEST_F(TxtEditSearchTest, FromCursorStartsAtTheCaret) {
    struct Case {
        const char* Name;
        TextPos Start;
        uint16_t Flags;
        TextRange Found;
    };
    // A forward search takes only matches that start at or behind the caret: from column 3 the
    // "cat" at column 2 is passed over. A backward search takes only matches that end at or before
    // it: the last match ends at column 7, so it is missed from 6 and found from 7.
    const Case cases[] = {
        {"forward from inside the first match", {0, 3}, kOptFromCursor, Range(2, 4, 2, 7)},
        {"forward from before it", {0, 1}, kOptFromCursor, Range(0, 2, 0, 5)},
        {"backward from inside the last match",
         {2, 6},
         kOptFromCursor | kOptBackward,
         Range(0, 2, 0, 5)},
        {"backward from behind it", {2, 7}, kOptFromCursor | kOptBackward, Range(2, 4, 2, 7)},
    };
    for (const Case& c : cases) {
        Open(kCats);
        CaretByKeys(c.Start.Line, c.Start.Col);
        SearchOpts opts = Options("cat", c.Flags);
        ASSERT_TRUE(edit_->Editor().FindMatch(opts)) << c.Name;
        EXPECT_EQ(edit_->Caret().Selection(), c.Found) << c.Name;
    }
}

TEST_F(TxtEditSearchTest, AMatchOutOfSightIsScrolledIntoView) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("line " + std::to_string(i));
    // At column 200 the match forces a horizontal scroll as well as a vertical one.
    lines[250] = std::string(200, '.') + "needle";
    lines[20] = "needle";
    for (const uint16_t flags : {uint16_t{0}, kOptBackward}) {
        Open(lines);
        // From the start forward the first needle is on line 20; scroll away first.
        Key(Qt::Key_End, Qt::ControlModifier);
        SearchOpts opts = Options("needle", flags);
        ASSERT_TRUE(edit_->Editor().FindMatch(opts));
        ASSERT_EQ(edit_->Caret().Line(), flags == 0 ? 20 : 250);
        ExpectCaretVisible();
        ASSERT_TRUE(edit_->Editor().FindNextMatch());
        ASSERT_EQ(edit_->Caret().Line(), flags == 0 ? 250 : 20);
        ExpectCaretVisible();
        // Forward ends on the match at column 200, so the view stays scrolled to the right;
        // backward ends at column 0 and must have scrolled all the way back.
        if (flags == 0)
            EXPECT_GT(edit_->Scroller().XPos(), 0);
        else
            EXPECT_EQ(edit_->Scroller().XPos(), 0);
    }
}

TEST_F(TxtEditSearchTest, SelectedTextLimitsTheSearchAndRemovesTheSelection) {
    const std::vector<std::string> lines = {"key", "-", "-", "- key", "-", "key -", "-", "key"};
    for (const uint16_t backward : {uint16_t{0}, kOptBackward}) {
        Open(lines);
        CaretByKeys(3, 0);
        Keys(Qt::Key_Down, 3, Qt::ShiftModifier);
        ASSERT_EQ(edit_->Caret().Selection(), Range(3, 0, 6, 0));
        SearchOpts opts = Options("key", kOptSelectedText | backward);
        ASSERT_TRUE(edit_->Editor().FindMatch(opts));
        EXPECT_EQ(edit_->Caret().Selection(), backward ? Range(5, 0, 5, 3) : Range(3, 2, 3, 5));
        // The first match has replaced the selection by now, so the searcher must have kept the
        // original limits for itself.
        ASSERT_TRUE(edit_->Editor().FindNextMatch());
        EXPECT_EQ(edit_->Caret().Selection(), backward ? Range(3, 2, 3, 5) : Range(5, 0, 5, 3));
        // Lines 0 and 7 lie outside the selection that was searched.
        EXPECT_FALSE(edit_->Editor().FindNextMatch());
    }
    // A selection that holds no match: it is removed all the same.
    Open(lines);
    CaretByKeys(1, 0);
    Keys(Qt::Key_Down, 2, Qt::ShiftModifier);
    SearchOpts opts = Options("key", kOptSelectedText);
    EXPECT_FALSE(edit_->Editor().FindMatch(opts));
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_EQ(LastValue(kNotifySelection), 0);
}

TEST_F(TxtEditSearchTest, ASearchThatFindsNothingDropsTheSearcher) {
    Open(kCats);
    SearchOpts found = Options("cat");
    ASSERT_TRUE(edit_->Editor().FindMatch(found));
    SearchOpts missing = Options("dog");
    EXPECT_FALSE(edit_->Editor().FindMatch(missing));
    EXPECT_EQ(edit_->Editor().Searcher(), nullptr);
    EXPECT_FALSE(edit_->Editor().FindNextMatch());
    // Selected text without a selection finds nothing and ends the old search too.
    ASSERT_TRUE(edit_->Editor().FindMatch(found));
    // Collapses the selection left by the match, so that kOptSelectedText has nothing to search.
    edit_->Editor().SetCaret(0, 0, false);
    SearchOpts inSelection = Options("cat", kOptSelectedText);
    EXPECT_FALSE(edit_->Editor().FindMatch(inSelection));
    EXPECT_EQ(edit_->Editor().Searcher(), nullptr);
    // So does an empty text, and a new document.
    SearchOpts empty = Options("");
    EXPECT_FALSE(edit_->Editor().FindMatch(empty));
    // The failed searches dropped the searcher, so a new one is needed to show that SetDocument
    // removes it, even when given the same document.
    ASSERT_TRUE(edit_->Editor().FindMatch(found));
    edit_->SetDocument(doc_.get());
    EXPECT_EQ(edit_->Editor().Searcher(), nullptr);
}

TEST_F(TxtEditSearchTest, TheOptionsReachTheSearcher) {
    struct Case {
        const char* Name;
        const char* Find;
        uint16_t Flags;
        bool Found;
        TextRange Match;
    };
    // The first three cases narrow the search on one line: "Cat" at column 0, then the end of
    // "concat" at 7, then the separate word at 11. The last two look for a-umlaut, 0xE4 in the
    // ANSI code page and 0x84 in the DOS one; the document holds 0x84, so only the search with
    // kOptAsciiChars finds it.
    const Case cases[] = {
        {"folded", "cat", 0, true, Range(0, 0, 0, 3)},
        {"case sensitive", "cat", kOptCaseSensitive, true, Range(0, 7, 0, 10)},
        {"whole words", "cat", kOptCaseSensitive | kOptWholeWords, true, Range(0, 11, 0, 14)},
        {"ANSI text in DOS characters", "\xE4", kOptAsciiChars, true, Range(1, 1, 1, 2)},
        {"ANSI text in ANSI characters", "\xE4", 0, false, {}},
    };
    for (const Case& c : cases) {
        Open({"Cat concat cat", "x\x84"});
        SearchOpts opts = Options(c.Find, c.Flags);
        ASSERT_EQ(edit_->Editor().FindMatch(opts), c.Found) << c.Name;
        if (c.Found) {
            EXPECT_EQ(edit_->Caret().Selection(), c.Match) << c.Name;
        }
    }
}

TEST_F(TxtEditSearchTest, MatchesFarAlongALongLineAreSelected) {
    const std::string far = "cat" + std::string(kWide, 'x') + "cat";
    Open({far, "cat"});
    // The line is 3 + 20000 + 3 = 20006 characters long, so the second "cat" starts at column
    // 20003.
    const auto farCol = static_cast<int32_t>(far.size() - 3);
    SearchOpts forward = Options("cat", kOptFromCursor);
    // Column 1 lies inside the first "cat", so a search from the caret has to cross the whole line
    // to the second one.
    edit_->Editor().SetCaret(1, 0, false);
    ASSERT_TRUE(edit_->Editor().FindMatch(forward));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, farCol, 0, farCol + 3));
    EXPECT_EQ(Caret(), (TextPos{0, farCol + 3}));
    SearchOpts backward = Options("cat", kOptBackward);
    ASSERT_TRUE(edit_->Editor().FindMatch(backward));
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 0, 1, 3));
    ASSERT_TRUE(edit_->Editor().FindNextMatch());
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, farCol, 0, farCol + 3));
}

TEST_F(TxtEditSearchTest, ReplaceTextAtIsUndoneAsOneChange) {
    struct Case {
        const char* NewText;
        std::string Line;
        int32_t CaretCol;
    };
    // The caret ends up behind the new text, at column 4 plus its length: 5, 4 and 9.
    const Case cases[] = {
        {"2", "one 2 three", 5}, {"", "one  three", 4}, {"TWO-2", "one TWO-2 three", 9}};
    for (const Case& c : cases) {
        Open({"zero", "one two three"});
        ASSERT_TRUE(edit_->Editor().ReplaceTextAt(1, 4, "two", c.NewText)) << c.NewText;
        EXPECT_EQ(Doc()[1], c.Line);
        EXPECT_EQ(Caret(), (TextPos{1, c.CaretCol}));
        EXPECT_FALSE(edit_->HasSelection());
        EXPECT_TRUE(edit_->IsModified());
        ASSERT_TRUE(edit_->Editor().Undo());
        EXPECT_EQ(Doc()[1], "one two three") << c.NewText;
        // Undo brings "two" back selected, columns 4 to 7.
        EXPECT_EQ(edit_->Caret().Selection(), Range(1, 4, 1, 7)) << c.NewText;
        // The undo is itself a change that can be undone, so a second call puts the replacement
        // back.
        ASSERT_TRUE(edit_->Editor().Undo());
        EXPECT_EQ(Doc()[1], c.Line) << c.NewText;
    }
}

TEST_F(TxtEditSearchTest, ReplaceTextAtRefusesWhatItCannotDo) {
    struct Case {
        const char* Name;
        int32_t Line;
        int32_t Col;
        const char* Old;
    };
    // Column 5 is inside the line, but the three characters of "two" would reach column 8 while
    // the line has only 7.
    const Case cases[] = {
        {"no old text", 0, 0, nullptr},       {"empty old text", 0, 0, ""},
        {"past the line's end", 0, 5, "two"}, {"no such line", 5, 0, "a"},
        {"negative column", 0, -1, "o"},
    };
    for (const Case& c : cases) {
        Open({"one two"});
        EXPECT_FALSE(edit_->Editor().ReplaceTextAt(c.Line, c.Col, c.Old, "x")) << c.Name;
        EXPECT_EQ(Doc()[0], "one two") << c.Name;
        // A refused call must not leave the document marked as changed.
        EXPECT_FALSE(edit_->IsModified()) << c.Name;
    }
}

TEST_F(TxtEditSearchTest, AReplacementFarAlongALongLineIsMade) {
    const std::string wide = std::string(kWide, 'x') + "cat";
    Open({wide});
    EXPECT_TRUE(edit_->Editor().ReplaceTextAt(0, static_cast<int32_t>(kWide), "cat", "dog"));
    EXPECT_EQ(Doc()[0], std::string(kWide, 'x') + "dog");
    EXPECT_EQ(Caret(), (TextPos{0, static_cast<int32_t>(kWide) + 3}));
}

TEST_F(TxtEditSearchTest, WordAtCaretTakesTheWordAroundTheCaret) {
    struct Case {
        const char* Name;
        int Line;
        int Col;  // -1: the line's end (End key)
        bool Dos;
        std::string Word;  // "keep": the buffer is left alone
    };
    const std::string longWord(100, 'w');
    // The caret has to stand on a word character: at the line's end the "x" just before it does
    // not count. Only columns below 80 are used and at most 79 characters are returned, so 20
    // letters from column 70 yield the 10 up to column 79. In the last two cases 0x84 is a letter
    // in DOS mode only, which decides whether the word starts with it.
    const Case cases[] = {
        {"start of a word", 0, 0, false, "alpha"},
        {"inside a word", 0, 3, false, "alpha"},
        {"underscore and digits", 0, 11, false, "beta_2"},
        {"a blank", 0, 5, false, "keep"},
        {"punctuation", 0, 13, false, "keep"},
        {"the line's end", 0, -1, false, "keep"},
        {"an empty line", 1, 0, false, "keep"},
        {"a long word is cut", 2, 50, false, std::string(79, 'w')},
        {"nothing from column 80 on", 3, 75, false, std::string(10, 'z')},
        {"a word starting at column 80 or later", 4, 102, false, ""},
        {"DOS umlauts in DOS mode", 5, 1, true, "\x84rger"},
        {"and not in ANSI mode", 5, 1, false, "rger"},
    };
    for (const Case& c : cases) {
        Open({"alpha  beta_2, x", "", longWord, std::string(70, ' ') + std::string(20, 'z'),
              std::string(100, ' ') + "word", "\x84rger"});
        edit_->SetDosMode(c.Dos);
        // The End key stands in for a column number here, as CaretByKeys would fail its own check
        // with -1.
        if (c.Col < 0) {
            CaretByKeys(c.Line, 0);
            Key(Qt::Key_End);
        } else {
            CaretByKeys(c.Line, c.Col);
        }
        char buffer[kSearchTextSize];
        // The preset text shows whether the buffer was written. The length alone cannot tell,
        // because it is 0 both when no word is found and when a word starts too far right, and in
        // the latter case the buffer becomes an empty string.
        std::strcpy(buffer, "keep");
        const size_t length = edit_->Editor().WordAtCaret(buffer);
        if (c.Word == "keep") {
            EXPECT_EQ(length, 0u) << c.Name;
            EXPECT_STREQ(buffer, "keep") << c.Name;
        } else {
            EXPECT_EQ(length, c.Word.size()) << c.Name;
            EXPECT_EQ(std::string(buffer), c.Word) << c.Name;
        }
    }
}

}  // namespace
