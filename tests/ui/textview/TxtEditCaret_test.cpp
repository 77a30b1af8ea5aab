// Caret movement, selection by keys and mouse, notifications and scrolling of
// a real TxtEdit driven by key and mouse events.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include "TxtEditFixture.h"

namespace {

const std::vector<std::string> kTenLines = {"zero",  "one line", "two words here", "three", "four",
                                            "five!", "six",      "seven",          "eight", "nine"};

// One row of the key table: start at Start, press Key with Mods Times times, then expect Caret and
// Selection. Positions are line first, then column. Selection is in document order whichever end
// the caret is at, and with nothing selected both its ends equal the caret.
struct MoveCase {
    const char* Name;
    TextPos Start;
    int Key;
    Qt::KeyboardModifiers Mods;
    int Times;
    TextPos Caret;
    TextRange Selection;
};

TEST_F(TxtEditTest, KeyMovesTable) {
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const MoveCase cases[] = {
        {"left at line start goes to end of previous",
         {5, 0},
         Qt::Key_Left,
         none,
         1,
         {4, 4},
         Range(4, 4, 4, 4)},
        {"left at (0,0) stays", {0, 0}, Qt::Key_Left, none, 1, {0, 0}, Range(0, 0, 0, 0)},
        {"right at line end goes to next line",
         {0, 4},
         Qt::Key_Right,
         none,
         1,
         {1, 0},
         Range(1, 0, 1, 0)},
        {"down onto a shorter line cuts the column",
         {2, 10},
         Qt::Key_Down,
         none,
         1,
         {3, 5},
         Range(3, 5, 3, 5)},
        {"up from the first line stays", {0, 2}, Qt::Key_Up, none, 1, {0, 2}, Range(0, 2, 0, 2)},
        {"down past the last line stays", {9, 1}, Qt::Key_Down, none, 3, {9, 1}, Range(9, 1, 9, 1)},
        {"home", {2, 7}, Qt::Key_Home, none, 1, {2, 0}, Range(2, 0, 2, 0)},
        {"end", {2, 1}, Qt::Key_End, none, 1, {2, 14}, Range(2, 14, 2, 14)},
        {"shift end selects to the end",
         {2, 4},
         Qt::Key_End,
         shift,
         1,
         {2, 14},
         Range(2, 4, 2, 14)},
        {"ctrl home", {7, 3}, Qt::Key_Home, ctrl, 1, {0, 0}, Range(0, 0, 0, 0)},
        {"ctrl end", {1, 3}, Qt::Key_End, ctrl, 1, {9, 4}, Range(9, 4, 9, 4)},
        {"ctrl shift end selects to the end",
         {8, 2},
         Qt::Key_End,
         ctrl | shift,
         1,
         {9, 4},
         Range(8, 2, 9, 4)},
        {"ctrl right skips word and blanks",
         {2, 0},
         Qt::Key_Right,
         ctrl,
         1,
         {2, 4},
         Range(2, 4, 2, 4)},
        {"ctrl right twice", {2, 0}, Qt::Key_Right, ctrl, 2, {2, 10}, Range(2, 10, 2, 10)},
        {"ctrl right at line end stays",
         {2, 14},
         Qt::Key_Right,
         ctrl,
         1,
         {2, 14},
         Range(2, 14, 2, 14)},
        {"ctrl left from inside a word", {2, 7}, Qt::Key_Left, ctrl, 1, {2, 4}, Range(2, 4, 2, 4)},
        {"ctrl left from a word start", {2, 10}, Qt::Key_Left, ctrl, 1, {2, 4}, Range(2, 4, 2, 4)},
        {"ctrl left at column 0 stays", {3, 0}, Qt::Key_Left, ctrl, 1, {3, 0}, Range(3, 0, 3, 0)},
        {"ctrl shift right selects a word",
         {2, 0},
         Qt::Key_Right,
         ctrl | shift,
         1,
         {2, 4},
         Range(2, 0, 2, 4)},
        {"alt left belongs to the menus",
         {2, 3},
         Qt::Key_Left,
         Qt::AltModifier,
         1,
         {2, 3},
         Range(2, 3, 2, 3)},
        {"page down", {0, 0}, Qt::Key_PageDown, none, 1, {9, 0}, Range(9, 0, 9, 0)},
        {"shift page up selects back", {9, 2}, Qt::Key_PageUp, shift, 1, {0, 2}, Range(0, 2, 9, 2)},
    };
    // The document is opened again for each row, so no caret, selection or modified state carries
    // over. SetCaret takes the column before the line, the reverse of TextPos.
    for (const MoveCase& c : cases) {
        Open(kTenLines);
        edit_->Editor().SetCaret(c.Start.Col, c.Start.Line, false);
        Keys(c.Key, c.Times, c.Mods);
        EXPECT_EQ(Caret(), c.Caret) << c.Name;
        EXPECT_EQ(edit_->Caret().Selection(), c.Selection) << c.Name;
        // Moving and selecting must not count as editing.
        EXPECT_FALSE(edit_->IsModified()) << c.Name;
    }
}

// The anchor stays at (1,1) throughout. Three steps right select columns 1 to 4; four steps left
// bring the caret to column 0, so the anchor becomes the far end of the range. One more step left
// crosses the line break to (0,5), the end of "first".
TEST_F(TxtEditTest, ShiftArrowsExtendAndCrossTheAnchor) {
    Open({"first", "second line"});
    edit_->Editor().SetCaret(1, 1, false);
    Keys(Qt::Key_Right, 3, Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 1, 1, 4));
    EXPECT_TRUE(edit_->HasSelection());
    EXPECT_EQ(LastValue(kNotifySelection), 1);
    Keys(Qt::Key_Left, 4, Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 0, 1, 1));
    EXPECT_EQ(Caret(), (TextPos{1, 0}));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 5, 1, 1));
    EXPECT_EQ(Caret(), (TextPos{0, 5}));
    // A plain move collapses the selection at the caret.
    Key(Qt::Key_Right);
    // The notice value is 1 while text is selected and 0 once the selection is gone.
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_EQ(LastValue(kNotifySelection), 0);
}

// Two shifted steps take the caret from (1,0) to (1,2), the end of the document. A plain Right has
// nowhere to go from there, so it neither collapses the selection nor sends a caret notice.
TEST_F(TxtEditTest, RightAtTheEndOfTheLastLineKeepsCaretAndSelection) {
    Open({"ab", "cd"});
    edit_->Editor().SetCaret(0, 1, false);
    Keys(Qt::Key_Right, 2, Qt::ShiftModifier);
    // Cleared here so that the count below covers only the last key press.
    notices_.clear();
    Key(Qt::Key_Right);
    EXPECT_EQ(Caret(), (TextPos{1, 2}));
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 0, 1, 2));
    EXPECT_EQ(Count(kNotifyCaret), 0);
}

TEST_F(TxtEditTest, SetCaretClampsLineAndColumn) {
    Open(kTenLines);
    edit_->Editor().SetCaret(5, 1000, false);
    EXPECT_EQ(Caret(), (TextPos{9, 4}));
    edit_->Editor().SetCaret(-3, -2, false);
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
    edit_->Editor().SetCaret(99, 2, false);
    EXPECT_EQ(Caret(), (TextPos{2, 14}));
}

// Column 2 stands after the tab and the "a". With a tab size of 4 the tab fills shown columns 1 to
// 4 and the "a" takes column 5, so the notice says column 6. Line index 1 is reported as 2.
TEST_F(TxtEditTest, CaretNotificationCountsFromOneWithTabsExpanded) {
    Open({"x", "\tab"});
    edit_->SetTabSize(4);
    edit_->Editor().SetCaret(2, 1, false);
    EXPECT_EQ(CaretNotifyLine(LastValue(kNotifyCaret)), 2);
    EXPECT_EQ(CaretNotifyColumn(LastValue(kNotifyCaret)), 6);
    EXPECT_EQ(LastValue(kNotifyEmptyDoc), 0);
}

// The caret may stand after the last character of a line of the greatest length, so its column
// equals MaxLineLength and the notice, counted from one, gives one more. An unchanged beep count
// shows that the move was not refused.
TEST_F(TxtEditTest, TheCaretStandsAnywhereOnAWhole32000CharacterLine) {
    const std::string wide(static_cast<size_t>(MaxLineLength), 'w');  // 256,000 pixels wide
    Open({wide, "x"});
    const int beeps = BeepCount();
    edit_->Editor().SetCaret(static_cast<int32_t>(wide.size()), 0, false);
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(edit_->Caret().Col(), MaxLineLength);
    EXPECT_EQ(CaretNotifyColumn(LastValue(kNotifyCaret)), MaxLineLength + 1);
    // The view follows the caret, and Shift+Home selects the whole line.
    EXPECT_GT(edit_->Scroller().XPos(), 0);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), (TextRange{0, 0, 0, MaxLineLength}));
    // Goes to the short line and back from column 0, then checks that End still reaches the far
    // end of the long line.
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    Key(Qt::Key_End);
    EXPECT_EQ(edit_->Caret().Col(), MaxLineLength);
}

// Each press flips the mode and sends exactly one notice, so the count reaches 2 when insert mode
// is back.
TEST_F(TxtEditTest, InsertTogglesOverwriteAndNotifies) {
    Open({"abc"});
    EXPECT_TRUE(edit_->Editor().InsertMode());
    Key(Qt::Key_Insert);
    EXPECT_FALSE(edit_->Editor().InsertMode());
    EXPECT_EQ(Count(kNotifyInsertMode), 1);
    Key(Qt::Key_Insert);
    EXPECT_TRUE(edit_->Editor().InsertMode());
    EXPECT_EQ(Count(kNotifyInsertMode), 2);
}

// First makes every kind of state that must be reset: a moved caret, typed text, an undo step and
// a selection. The two ASSERT lines make sure there is something to reset, otherwise the checks
// after SetDocument would prove nothing.
TEST_F(TxtEditTest, SetLinesResetsCaretSelectionUndoAndModified) {
    Open({"abc", "def"});
    edit_->Editor().SetCaret(1, 1, false);
    Type("xy");
    Key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(edit_->IsModified());
    ASSERT_TRUE(edit_->Editor().CanUndo());
    auto other = MakeDocument({"new", "document", "here"});
    // Only notices from SetDocument count from here on, and going from modified to unmodified must
    // send exactly one.
    notices_.clear();
    edit_->SetDocument(other.get());
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_FALSE(edit_->Editor().CanUndo());
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_EQ(Count(kNotifyModified), 1);
    EXPECT_EQ(edit_->Editor().LineCount(), 3);
    edit_->SetDocument(doc_.get());  // give the fixture's document back before `other` goes
}

// The vertical range is the index of the last line and the horizontal range is the longest line in
// units, but neither goes below 1, even for a single empty line.
TEST_F(TxtEditTest, EmptyDocumentAndScrollRanges) {
    Open({""});
    EXPECT_TRUE(edit_->Editor().IsEmpty());
    EXPECT_EQ(edit_->Scroller().YRange(), 1);
    EXPECT_EQ(edit_->Scroller().XRange(), 1);
    Open({"a", std::string(10, '\t')});
    EXPECT_FALSE(edit_->Editor().IsEmpty());
    EXPECT_EQ(edit_->Scroller().YRange(), 1);
    EXPECT_EQ(edit_->Scroller().XRange(), 10);  // fixed pitch: a tab counts as one unit
    // The first line grows to two characters, still shorter than the ten tabs that set the range.
    Type("x");
    EXPECT_EQ(edit_->Scroller().XRange(), 10);  // one character does not widen it
}

// The caret is given its own column and line back after the change, and must still be at column 2.
// The notice then says 9: two tabs of four columns make 8, plus one for counting from one.
TEST_F(TxtEditTest, ChangingTheTabSizeKeepsTheCaretOnItsCharacter) {
    Open({"\t\tx"});
    edit_->Editor().SetCaret(2, 0, false);
    edit_->SetTabSize(4);
    edit_->Editor().SetCaret(edit_->Caret().Col(), edit_->Caret().Line(), false);
    EXPECT_EQ(Caret(), (TextPos{0, 2}));
    EXPECT_EQ(edit_->Layout().TabPixels(), 4 * edit_->Layout().CharWidth());
    EXPECT_EQ(CaretNotifyColumn(LastValue(kNotifyCaret)), 9);
}

TEST_F(TxtEditTest, WithoutADocumentEverythingIsRefusedQuietly) {
    // The view goes before the document because it was working on that document; the other order
    // would leave it with a dangling pointer for a moment.
    edit_.reset();
    doc_.reset();
    // The null first argument stands where the document would be. The callback stores notices in
    // the fixture's list, so it must not outlive the fixture.
    edit_ = std::make_unique<TxtEdit>(nullptr, QRect(0, 0, kWidth, kHeight), nullptr, TestFont(),
                                      QColor(Qt::black), QBrush(Qt::white),
                                      [this](int code, int64_t value) {
                                          notices_.push_back({code, value});
                                      });
    edit_->show();
    EXPECT_TRUE(edit_->Editor().IsEmpty());
    EXPECT_EQ(edit_->Editor().LineCount(), 0);
    EXPECT_EQ(edit_->Editor().LineText(0), nullptr);
    // From here typing, editing keys, undo, selection, a click and the direct calls must leave the
    // view unchanged. The calls that return a result must return false.
    Type("abc");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Click(Cell(2, 2));
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_FALSE(edit_->CopySelection());
    EXPECT_FALSE(edit_->Editor().Undo());
    EXPECT_FALSE(edit_->Editor().ConvertText(3, false));
    EXPECT_FALSE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
    // Rendering into a pixmap makes the view paint itself, so drawing without a document is
    // covered too.
    EXPECT_FALSE(edit_->grab().isNull());
}

// The tab size is kept as a number of characters, so its pixel width must be worked out again from
// the new character width. The scroller's units must follow the new font as well, or scrolling
// would move by the old line height and width.
TEST_F(TxtEditTest, SetFontMeasuresAndKeepsTheTabWidthInCharacters) {
    Open({"\tx", "y"});
    edit_->SetTabSize(4);
    QFont big = TestFont();
    big.setPixelSize(26);
    const int oldHeight = edit_->LineHeight();
    edit_->SetFont(big);
    EXPECT_GT(edit_->LineHeight(), oldHeight);
    EXPECT_TRUE(edit_->Layout().FixedPitch());
    EXPECT_EQ(edit_->Layout().TabSize(), 4);
    EXPECT_EQ(edit_->Layout().TabPixels(), 4 * edit_->Layout().CharWidth());
    EXPECT_EQ(edit_->Scroller().YUnit(), edit_->LineHeight());
    EXPECT_EQ(edit_->Scroller().XUnit(), edit_->Layout().CharWidth());
}

TEST_F(TxtEditTest, ProportionalFontMeasuresEachByte) {
    Open({"iiiiWWWW", "x"});
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    edit_->SetFont(font);
    // If the system puts a fixed pitch font in place of the requested one, the test stops here,
    // since the widths below would no longer tell the two ways of measuring apart.
    ASSERT_FALSE(edit_->Layout().FixedPitch());
    const TextLayout& layout = edit_->Layout();
    ASSERT_LT(layout.ByteWidth('i'), layout.ByteWidth('W'));
    // A click lands on the boundary nearest to it, measured with the real widths.
    const int x = static_cast<int>(layout.TextWidth("iiiiWWWW", 8, 5)) + 1;
    Click(QPoint(x, 2));
    EXPECT_EQ(Caret(), (TextPos{0, 5}));
    // With a proportional font the range is the pixel width of the line divided by CharWidth, at
    // least 1, and not the number of characters.
    EXPECT_EQ(edit_->Scroller().XRange(), std::max<int64_t>(1, layout.TextWidth("iiiiWWWW", 8, 8) /
                                                                   edit_->Layout().CharWidth()));
}

// When the caret leaves the view sideways, the view does not stop with the caret at its edge but
// leaves about a quarter page of text to the right of it.
TEST_F(TxtEditTest, CaretFarRightScrollsToAQuarterPageFromTheEdge) {
    Open({std::string(400, 'a')});
    edit_->Editor().SetCaret(200, 0, false);
    // A reference, so the check after Home reads the scroller's current position and not a copy.
    const ViewScroller& s = edit_->Scroller();
    // The caret's pixel position inside the view: its place in the line less the part scrolled off
    // to the left, both in units of one character width.
    const int64_t caretX =
        200 * edit_->Layout().CharWidth() - s.XPos() * edit_->Layout().CharWidth();
    const int64_t fromRight = edit_->ClientRect().width() - caretX;
    EXPECT_GT(s.XPos(), 0);
    // The page is counted in whole characters and divided as an integer, so the distance may be
    // off by up to one character width.
    EXPECT_NEAR(static_cast<double>(fromRight),
                static_cast<double>(s.XPage() / 4 * edit_->Layout().CharWidth()),
                edit_->Layout().CharWidth());
    Key(Qt::Key_Home);
    EXPECT_EQ(s.XPos(), 0);
}

// ---------------------------------------------------------------- mouse

TEST_F(TxtEditTest, ClickGoesToTheNearerCharacterBoundary) {
    Open(kTenLines);
    const int cw = edit_->Layout().CharWidth();
    // One pixel into cell 3 is nearest to its left edge, which gives column 3. One pixel before
    // the end of the same cell is nearest to its right edge, which gives column 4.
    Click(QPoint(3 * cw + 1, edit_->LineHeight() * 2 + 2));
    EXPECT_EQ(Caret(), (TextPos{2, 3}));
    Click(QPoint(3 * cw + cw - 1, edit_->LineHeight() * 2 + 2));
    EXPECT_EQ(Caret(), (TextPos{2, 4}));
    Click(QPoint(1, 1));
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
    Click(QPoint(300, edit_->LineHeight() * 4 + 1));  // right of the line's end
    EXPECT_EQ(Caret(), (TextPos{4, 4}));
    Click(QPoint(10, edit_->LineHeight() * 15));  // below the last line
    EXPECT_EQ(Caret().Line, 9);
}

// Shift keeps the anchor of the first click at (1,2). A click at (0,1) lies before it, so the
// anchor turns from the start of the range into its end. A click without Shift drops the
// selection.
TEST_F(TxtEditTest, ShiftClickExtendsFromTheAnchor) {
    Open(kTenLines);
    Click(Cell(1, 2));
    Click(Cell(3, 4), Qt::ShiftModifier);
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 2, 3, 4));
    Click(Cell(0, 1), Qt::ShiftModifier);  // crosses the anchor
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 1, 1, 2));
    Click(Cell(2, 2));
    EXPECT_FALSE(edit_->HasSelection());
}

TEST_F(TxtEditTest, DragSelectsAndEndsWithTheButton) {
    Open(kTenLines);
    Mouse(QEvent::MouseButtonPress, Cell(2, 0));
    Mouse(QEvent::MouseMove, Cell(2, 5, edit_->Layout().CharWidth() / 2 + 1));
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 0, 2, 6));  // no rounding while dragging
    Mouse(QEvent::MouseMove, Cell(4, 2, 0));
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 0, 4, 2));
    Mouse(QEvent::MouseButtonRelease, Cell(4, 2, 0));
    Mouse(QEvent::MouseMove, Cell(6, 1));  // no button: no selecting
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 0, 4, 2));
}

TEST_F(TxtEditTest, DoubleClickSelectsTheWord) {
    struct Case {
        int Col;
        int IntoCell;
        TextRange Word;
    };
    // The offsets in the table are built before the view is opened, so the width is fixed here and
    // compared with the real one in the loop.
    const int cw = 8;
    const Case cases[] = {
        {5, 2, Range(2, 4, 2, 9)},       // inside "words"
        {8, cw - 1, Range(2, 4, 2, 9)},  // its last character
        {4, 1, Range(2, 0, 2, 3)},       // left half of its first character: the word before
        {0, 1, Range(2, 0, 2, 3)},       // first word of the line
        {11, 3, Range(2, 10, 2, 14)},    // last word
    };
    for (const Case& c : cases) {
        Open(kTenLines);
        ASSERT_EQ(edit_->Layout().CharWidth(), cw);
        const QPoint at = Cell(2, c.Col, c.IntoCell);
        // Qt sends a double click as press, release, double click, release, with the double click
        // in place of the second press. The first click places the caret as usual.
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
        Mouse(QEvent::MouseButtonDblClick, at);
        Mouse(QEvent::MouseButtonRelease, at);
        EXPECT_EQ(edit_->Caret().Selection(), c.Word) << c.Col;
        EXPECT_EQ(Caret(), (TextPos{c.Word.ToLine, c.Word.ToCol})) << c.Col;
    }
}

TEST_F(TxtEditTest, HoldingTheButtonBelowTheViewScrollsAndExtends) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + std::to_string(i));
    Open(lines);
    Mouse(QEvent::MouseButtonPress, Cell(1, 2));
    Mouse(QEvent::MouseMove, QPoint(20, edit_->ClientRect().height() + 40));
    const int64_t startY = edit_->Scroller().YPos();
    QElapsedTimer timer;
    timer.start();
    // Ends as soon as ten more lines have scrolled by. The five second limit lets the test fail
    // instead of hanging when nothing scrolls.
    while (edit_->Scroller().YPos() < startY + 10 && timer.elapsed() < 5000)
        QApplication::processEvents();
    Mouse(QEvent::MouseButtonRelease, QPoint(20, edit_->ClientRect().height() + 40));
    EXPECT_GE(edit_->Scroller().YPos(), startY + 10);
    EXPECT_EQ(edit_->Caret().Selection().FromLine, 1);
    EXPECT_GT(edit_->Caret().Selection().ToLine, 20);
    const int64_t stoppedAt = edit_->Scroller().YPos();
    // Processes events for a while after the release, so a scroll still running would show as a
    // changed position.
    timer.restart();
    while (timer.elapsed() < 150)
        QApplication::processEvents();
    EXPECT_EQ(edit_->Scroller().YPos(), stoppedAt);  // released: no more scrolling
}

TEST_F(TxtEditTest, DraggingLeftOfTheViewScrollsLeft) {
    Open({std::string(300, 'a') + "end"});
    edit_->Editor().SetCaret(250, 0, false);
    const int64_t x = edit_->Scroller().XPos();
    // Leaves room on the left, so the scroll of five units cannot be cut short at position 0.
    ASSERT_GT(x, 100);
    Mouse(QEvent::MouseButtonPress, Cell(0, 3));
    // Five character widths left of the edge point at column x - 5. The view scrolls just far
    // enough to make that column its left edge, so scroll position and selection start agree.
    Mouse(QEvent::MouseMove, QPoint(-5 * edit_->Layout().CharWidth(), 5));
    Mouse(QEvent::MouseButtonRelease, QPoint(-5 * edit_->Layout().CharWidth(), 5));
    EXPECT_EQ(edit_->Scroller().XPos(), x - 5);
    EXPECT_EQ(edit_->Caret().Selection().FromCol, x - 5);
}

// ---------------------------------------------------------------- scrolling

TEST_F(TxtEditTest, CaretOnTheLastFullRowDoesNotScroll) {
    std::vector<std::string> lines(100, "text");
    Open(lines);
    const int64_t page = edit_->Scroller().YPage();
    edit_->Editor().SetCaret(0, static_cast<int32_t>(page), false);
    EXPECT_EQ(edit_->Scroller().YPos(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_->Scroller().YPos(), 1);
    Keys(Qt::Key_Up, static_cast<int>(page));
    EXPECT_EQ(edit_->Scroller().YPos(), 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(edit_->Scroller().YPos(), 0);
}

TEST_F(TxtEditTest, LargeDocumentScrollsThroughTheWholeRangeWithTheScrollBox) {
    std::vector<std::string> lines(100000);
    Open(lines);
    // Gives null when there are no scroll bars at all; the loop then picks the vertical one.
    auto* bar = edit_->findChildren<QScrollBar*>().value(0);
    for (QScrollBar* b : edit_->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    // For a document this long the bar runs to kScrollBarMax and not to the last line, 99999.
    // PosFromBar and BarValue convert between the two.
    EXPECT_EQ(bar->maximum(), kScrollBarMax);
    // Setting the slider position and triggering SliderMove stands in for dragging the scroll box.
    bar->setSliderPosition(kScrollBarMax);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(edit_->Scroller().YPos(), 99999);
    bar->setSliderPosition(kScrollBarMax / 2);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(edit_->Scroller().YPos(), ViewScroller::PosFromBar(bar->sliderPosition(), 99999));
    // The middle of the range need not convert to exactly half of 99999, so a few lines of
    // difference are accepted.
    EXPECT_NEAR(static_cast<double>(edit_->Scroller().YPos()), 50000.0, 10.0);
    const int64_t before = edit_->Scroller().YPos();
    // A step moves by exactly one line and a page by exactly YPage, counted from the view's own
    // position, whatever the scale of the bar.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(edit_->Scroller().YPos(), before + 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(edit_->Scroller().YPos(), before + 1 - edit_->Scroller().YPage());
    EXPECT_EQ(bar->value(), ViewScroller::BarValue(edit_->Scroller().YPos(), 99999));
    // Scrolling leaves the caret where it was in the text.
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
}

TEST_F(TxtEditTest, HorizontalBarScrollsByUnitsAndPagesAndResizeSetsThePages) {
    Open({std::string(500, 'h'), "x"});
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : edit_->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    ASSERT_NE(bar, nullptr);
    // A range of 500 is used on the bar as it is, so here one bar step is one character.
    EXPECT_EQ(bar->maximum(), 500);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(edit_->Scroller().XPos(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(edit_->Scroller().XPos(), 1 + edit_->Scroller().XPage());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(edit_->Scroller().XPos(), 500);
    // Scrolling sideways must not move the caret either.
    EXPECT_EQ(Caret(), (TextPos{0, 0}));
    const int64_t page = edit_->Scroller().YPage();
    edit_->resize(kWidth, kHeight * 2);
    // Lets pending resize and layout events reach the view before its pages are read.
    QApplication::processEvents();
    EXPECT_GT(edit_->Scroller().YPage(), page);
    // The page is one less than the number of full rows, and a row lacking a single pixel still
    // counts as full. For example, a height of 259 with lines of 20 gives 260 / 20 - 1 = 12.
    EXPECT_EQ(edit_->Scroller().YPage(),
              (edit_->ClientRect().height() + 1) / edit_->LineHeight() - 1);
}

}  // namespace
