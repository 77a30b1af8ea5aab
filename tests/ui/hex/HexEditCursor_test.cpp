// The hex control's cursor, typing, selection and undo, driven by key and
// mouse events.
#include "HexEditFixture.h"

#include "platform/ui/Beep.h"

namespace {

// Test files start as all zeros, so a nonzero value read back later comes from the test's own
// edits. The parentheses select the count-and-value constructor, giving n bytes of 0.
std::vector<uint8_t> Zeros(size_t n) {
    return std::vector<uint8_t>(n, 0);
}

TEST_F(HexEditTest, HexPaneSkipsSeparatorsAndWrapsLines) {
    Open(Zeros(64));
    EnterEditMode();
    // A byte takes three columns in the hex pane: byte i of a line has its high nibble at 10 + 3i,
    // its low nibble at 11 + 3i and a separator at 12 + 3i.
    EXPECT_EQ(edit_->Cursor().Column, 10);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->Cursor().Column, 11) << "high to low nibble";
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->Cursor().Column, 13) << "past the separator";
    EXPECT_EQ(edit_->CursorOffset(), 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    EXPECT_EQ(edit_->Cursor().Column, 10);
    EXPECT_EQ(edit_->Cursor().Line, 1);
    Key(Qt::Key_Left);
    EXPECT_EQ(edit_->Cursor().Column, 56);
    EXPECT_EQ(edit_->Cursor().Line, 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->Cursor().Column, 10);
    EXPECT_EQ(edit_->Cursor().Line, 1);
    EXPECT_TRUE(Sent(kHexNotifyAddress, 16));
    EXPECT_TRUE(Sent(kHexNotifyByte, 0));
}

TEST_F(HexEditTest, TypingHexDigitsOverwritesNibbles) {
    Open(Zeros(32));
    EnterEditMode();
    // The first digit replaces just the high nibble, 0x00 to 0x40, and steps to column 11. The
    // second fills the low nibble, giving 0x41, and skips the separator at column 12.
    Type("4");
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x40);
    EXPECT_EQ(edit_->Cursor().Column, 11);
    Type("1");
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x41);
    EXPECT_EQ(edit_->Cursor().Column, 13) << "the next byte's high nibble";
    // The value sent with this code is 0 here and also when an edit is taken back, so the state
    // itself has to be read from IsModified.
    EXPECT_TRUE(Sent(kHexNotifyModified, 0));
    EXPECT_TRUE(edit_->IsModified());
    char line[kDumpLineBufferSize];
    // Byte 0 carries the typed value and the other fifteen are zero, so the character cell of byte
    // 0 must come out as 'A'.
    unsigned char bytes[16] = {0x41};
    edit_->Doc().FormatDumpLine(line, 0, bytes, false);
    EXPECT_EQ(line[CharColumnOf(0)], 'A');
    // Clearing the record makes sure that the byte note found next was caused by the Left key and
    // not by the typing before it.
    notes_.clear();
    Key(Qt::Key_Left);
    EXPECT_TRUE(Sent(kHexNotifyByte, 0x41)) << "the status line shows the pending value";
    Key(Qt::Key_Right);
    // Lower-case digits count; other characters are no edit.
    Type("fg");
    // 'f' sets the high nibble of byte 1 and moves to column 14. 'g' is refused, so neither the
    // value nor the cursor changes after that.
    EXPECT_EQ(edit_->Doc().ValueAt(1), 0xF0);
    EXPECT_EQ(edit_->Cursor().Column, 14);
    // Changes are counted per byte, not per nibble: byte 0 took two digits and byte 1 took one,
    // which makes two entries.
    EXPECT_EQ(edit_->Doc().Changes().Count(), 2);
}

TEST_F(HexEditTest, TypingTheFileValueBackClearsModified) {
    Open({0x12, 0x34});
    EnterEditMode();
    Type("9");
    EXPECT_TRUE(edit_->IsModified());
    // Typing 9 turned 0x12 into 0x92 and moved to the low nibble. Going back puts the next digit
    // on the high nibble again, where 1 restores 0x12.
    Key(Qt::Key_Left);
    notes_.clear();
    Type("1");
    EXPECT_FALSE(edit_->IsModified());
    // A byte that equals the file's value again has its entry removed, not kept as a change to the
    // same value. That is why IsModified turns false without an undo.
    EXPECT_EQ(edit_->Doc().ChangeAt(0), nullptr);
    EXPECT_TRUE(Sent(kHexNotifyModified, 0));
}

TEST_F(HexEditTest, TabAndInvalidKeysKeepThePendingChange) {
    Open(Zeros(32));
    EnterEditMode();
    Type("7");
    // The cursor goes back to the high nibble of byte 0, so the whole test stays on the byte with
    // the pending 0x70.
    Key(Qt::Key_Left);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(edit_->CharPane());
    EXPECT_EQ(edit_->Cursor().Column, CharColumnOf(0));
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x70);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_FALSE(edit_->CharPane());
    EXPECT_EQ(edit_->Cursor().Column, HexColumnOf(0));
    notes_.clear();
    Type("z");
    // Both keys carry text, 'z' and the escape character, so they reach the typing path as
    // possible input. Neither is a hex digit, and the pending 0x70 and the cursor must stay as
    // they are.
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x70);
    EXPECT_EQ(edit_->CursorOffset(), 0);
    EXPECT_FALSE(Sent(kHexNotifyModified, 0)) << "nothing changed";
}

TEST_F(HexEditTest, CharacterPaneTypesCharacters) {
    Open(Zeros(20));
    EnterEditMode();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    Type("Hi");
    EXPECT_EQ(edit_->Doc().ValueAt(0), 'H');
    EXPECT_EQ(edit_->Doc().ValueAt(1), 'i');
    // Enter brings the text "\r". It must not be stored as byte 0x0D, and the cursor must stay at
    // offset 2, where the next character is expected.
    Key(Qt::Key_Enter, Qt::NoModifier, "\r");
    EXPECT_EQ(edit_->Doc().ValueAt(2), 0) << "control characters are no edit";
    // An 8-bit character goes in as its code page 1252 byte, or as the DOS
    // byte in DOS mode.
    Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x00E4)));
    EXPECT_EQ(edit_->Doc().ValueAt(2), 0xE4);
    // The same character is typed twice to show that the mode picks the byte: 0xE4 at offset 2
    // before the switch, 0x84 at offset 3 after it.
    edit_->SetDosMode(true);
    Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x00E4)));
    EXPECT_EQ(edit_->Doc().ValueAt(3), 0x84);
    edit_->SetDosMode(false);
    // A byte that code page 1252 leaves undefined reads as its C1 control;
    // a character the code page lacks is no edit.
    Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0081)));
    EXPECT_EQ(edit_->Doc().ValueAt(4), 0x81);
    // No byte stands for this character, so offset 5 keeps its zero and the cursor does not
    // advance past it.
    Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x4E2D)));
    EXPECT_EQ(edit_->Doc().ValueAt(5), 0);
    EXPECT_EQ(edit_->CursorOffset(), 5);
    // Typing runs on across the line end.
    edit_->MoveTo(CharColumnOf(15), 0, false);
    Type("xy");
    EXPECT_EQ(edit_->Doc().ValueAt(16), 'y');
    EXPECT_EQ(edit_->Cursor().Line, 1);
}

TEST_F(HexEditTest, ShiftArrowsSelectInTheCharacterPane) {
    Open(Zeros(64));
    EnterEditMode();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    // One press moves a whole byte in the character pane, so five presses reach offset 5, which
    // becomes the anchor of the selection that follows.
    Keys(Qt::Key_Right, 5);
    ASSERT_EQ(edit_->CursorOffset(), 5);
    // The selection is half open: from anchor 5 to cursor 8 it covers bytes 5, 6 and 7.
    Keys(Qt::Key_Right, 3, Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelStart(), 5);
    EXPECT_EQ(edit_->SelEnd(), 8);
    EXPECT_EQ(edit_->CursorOffset(), 8);
    EXPECT_TRUE(Sent(kHexNotifySelection, 1));
    // Four steps back take the cursor from 8 to 4, across the anchor at 5. The anchor stays put
    // and turns from the start into the end, so the range becomes 4 to 5.
    Keys(Qt::Key_Left, 4, Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelStart(), 4);
    EXPECT_EQ(edit_->SelEnd(), 5);
    EXPECT_EQ(edit_->CursorOffset(), 4);
    notes_.clear();
    Key(Qt::Key_Right);
    EXPECT_FALSE(edit_->HasSelection()) << "a move without Shift empties it";
    EXPECT_TRUE(Sent(kHexNotifySelection, 0));
}

TEST_F(HexEditTest, HexPaneNeedsTwoPressesPerByte) {
    Open(Zeros(64));
    EnterEditMode();
    // The selection is measured in byte offsets. The first press moves from column 10 to 11, still
    // offset 0, so the range is empty; the second reaches offset 1 and selects byte 0.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(edit_->HasSelection()) << "only the low nibble of the same byte";
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelStart(), 0);
    EXPECT_EQ(edit_->SelEnd(), 1);
    // Down adds a line of 16 bytes to the cursor offset, 1 + 16 = 17, while the anchor stays at 0.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelEnd(), 17);
}

TEST_F(HexEditTest, CtrlShiftEndSelectsThroughTheLastByte) {
    Open(Zeros(36));
    EnterEditMode();
    // Two presses step over both nibbles of byte 0 and leave the anchor at offset 1.
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Right, Qt::NoModifier);
    // The end of a selection is exclusive, so to include byte 35 the cursor must go to 36, the
    // file size. Without Shift the same key stops on the last byte, 35.
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelStart(), 1);
    EXPECT_EQ(edit_->SelEnd(), 36);
    EXPECT_EQ(edit_->CursorOffset(), 36);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(edit_->CursorOffset(), 0);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(edit_->CursorOffset(), 35);
    EXPECT_FALSE(edit_->HasSelection());
}

TEST_F(HexEditTest, TheCursorMayRestOneBytePastTheEnd) {
    Open(Zeros(36));  // the last line holds 4 bytes
    EnterEditMode();
    Key(Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End rests on the high nibble of byte 35, so the first Right just reaches its low nibble
    // and the offset stays 35.
    Key(Qt::Key_Right);
    ASSERT_EQ(edit_->CursorOffset(), 35);
    EXPECT_EQ(edit_->Cursor().Column, HexColumnOf(3) + 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->CursorOffset(), 36);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->Cursor().Column, HexColumnOf(4) + 1);
    // Offset 36 has two nibble positions like a real byte. Right from its low nibble does not go
    // further out but returns to the high nibble of byte 35.
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->CursorOffset(), 35) << "back on the last byte";
    EXPECT_EQ(edit_->Cursor().Column, HexColumnOf(3));
    // Typing one past the end changes nothing.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(edit_->CursorOffset(), 36);
    // Offset 36 is a valid cursor position but has no byte behind it, so the digit has nothing to
    // overwrite.
    Type("5");
    EXPECT_FALSE(edit_->IsModified());
    // Down from a byte beyond the last line's end lands on the last byte.
    edit_->MoveTo(HexColumnOf(10), 1, false);
    // The start is byte 16 + 10 = 26, and a line further would be 42, beyond the 36 bytes. The
    // cursor is pulled back to the last byte, not to the position past the end.
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_->CursorOffset(), 35);
}

TEST_F(HexEditTest, DoubleClickInViewModeEditsTheClickedByte) {
    Open(Zeros(256));
    const QPoint at = CellPoint(CharColumnOf(7), 3);
    // A double click reaches a Qt widget as press, release, double click, release. All four are
    // sent so that the single-click handling runs first, as it does with a real mouse.
    Mouse(QEvent::MouseButtonPress, at);
    Mouse(QEvent::MouseButtonRelease, at);
    Mouse(QEvent::MouseButtonDblClick, at);
    Mouse(QEvent::MouseButtonRelease, at);
    EXPECT_TRUE(edit_->EditMode());
    EXPECT_TRUE(edit_->CharPane());
    EXPECT_EQ(edit_->CursorOffset(), 0x37);
    EXPECT_TRUE(Sent(kHexNotifyEditMode, 1));
    // A double click in edit mode leaves it.
    Mouse(QEvent::MouseButtonDblClick, at);
    EXPECT_FALSE(edit_->EditMode());
    // Outside edit mode there is no byte under a cursor to report, so leaving sends kHexNoByte in
    // place of a value.
    EXPECT_TRUE(Sent(kHexNotifyByte, kHexNoByte));
}

TEST_F(HexEditTest, DraggingSelects) {
    Open(Zeros(256));
    EnterEditMode();
    // The press sets the anchor at byte 16 + 2 = 18 and the move takes the cursor to 2 * 16 + 5 =
    // 37. The selection covers 18 up to but not including 37.
    Mouse(QEvent::MouseButtonPress, CellPoint(HexColumnOf(2), 1));
    Mouse(QEvent::MouseMove, CellPoint(HexColumnOf(5), 2));
    Mouse(QEvent::MouseButtonRelease, CellPoint(HexColumnOf(5), 2));
    EXPECT_EQ(edit_->SelStart(), 18);
    EXPECT_EQ(edit_->SelEnd(), 37);
    EXPECT_FALSE(edit_->CharPane());
    // A Shift click extends from the existing anchor 18, even when it lands in the other pane. The
    // cursor goes to 0, so the anchor is now the end of the range.
    Mouse(QEvent::MouseButtonPress, CellPoint(CharColumnOf(0), 0), Qt::ShiftModifier);
    EXPECT_TRUE(edit_->CharPane());
    EXPECT_EQ(edit_->SelStart(), 0);
    EXPECT_EQ(edit_->SelEnd(), 18);
}

TEST_F(HexEditTest, ToggleEditModeReportsState) {
    Open({0xAB, 0xCD});
    // The control is toggled directly because EnterEditMode would clear the very notes compared
    // here. The whole list is compared, so the order and the absence of extra notes count too.
    edit_->ToggleEditMode(false);
    EXPECT_EQ(notes_, (std::vector<HexNote>{{kHexNotifyAddress, 0},
                                            {kHexNotifyByte, 0xAB},
                                            {kHexNotifyEditMode, 1},
                                            {kHexNotifySelection, 0}}));
    notes_.clear();
    Key(Qt::Key_Insert);
    EXPECT_FALSE(edit_->EditMode());
    // On leaving, the byte note comes before the address note, the reverse of entering.
    EXPECT_EQ(notes_, (std::vector<HexNote>{{kHexNotifyByte, kHexNoByte},
                                            {kHexNotifyAddress, 0},
                                            {kHexNotifyEditMode, 0},
                                            {kHexNotifySelection, 0}}));
}

TEST_F(HexEditTest, BackspaceUndoesAtTheCursorAndUndoAllClearsEverything) {
    Open(Zeros(48));
    EnterEditMode();
    Type("11");
    Type("22");
    edit_->MoveTo(HexColumnOf(0), 2, false);
    Type("33");
    ASSERT_EQ(edit_->Doc().Changes().Count(), 3);
    edit_->MoveTo(HexColumnOf(1), 0, false);
    EXPECT_TRUE(edit_->IsChangedAtCursor());
    notes_.clear();
    // Backspace takes back the whole byte, both nibbles of 0x22, and not just the last digit
    // typed.
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit_->Doc().ValueAt(1), 0);
    EXPECT_FALSE(edit_->IsChangedAtCursor());
    EXPECT_EQ(edit_->CursorOffset(), 1) << "undo does not move";
    EXPECT_TRUE(Sent(kHexNotifyModified, 0));
    EXPECT_TRUE(Sent(kHexNotifyByte, 0));
    // Bytes 0 and 32 still differ from the file, so undoing byte 1 alone leaves the document
    // modified.
    EXPECT_TRUE(edit_->IsModified());
    edit_->UndoAllChanges();
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_EQ(edit_->Doc().ValueAt(32), 0);
}

TEST_F(HexEditTest, AFullChangeListBeepsAndChangesNothing) {
    // The 16 extra bytes leave unchanged bytes after the list has been filled, and offset
    // kMaxChanges is the first of them.
    Open(Zeros(kMaxChanges + 16));
    for (int32_t i = 0; i < kMaxChanges; ++i) {
        // The value 1 differs from the file's 0, so every call takes up an entry. Writing 0 would
        // leave the list empty.
        ASSERT_EQ(edit_->Doc().SetByte(i, 1), SetByteResult::Done);
    }
    EnterEditMode();
    edit_->MoveTo(HexColumnOf(kMaxChanges % 16), kMaxChanges / 16, false);
    ASSERT_EQ(edit_->CursorOffset(), kMaxChanges);
    // The count is compared with this starting value, not with zero, because beeps may have been
    // counted earlier in the same process.
    const int beeps = BeepCount();
    notes_.clear();
    Type("7");
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_FALSE(Sent(kHexNotifyModified, 0)) << "a refused edit changes nothing";
    EXPECT_EQ(edit_->Doc().ValueAt(kMaxChanges), 0);
    EXPECT_EQ(edit_->CursorOffset(), kMaxChanges) << "a refused edit does not move";
    // A byte that is already changed can still be overwritten.
    edit_->MoveTo(HexColumnOf(0), 0, false);
    // Byte 0 already has an entry with 0x01, so no new one is needed. The digit replaces the high
    // nibble, giving 0x91, without a beep.
    Type("9");
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x91);
}

TEST_F(HexEditTest, ViewModeKeysScroll) {
    OpenSparse(16 * 1000);
    // There is no cursor to move in view mode: the keys shift the top line, and the address
    // reported is that of the top line, 1 * 16 = 16.
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_->YPos(), 1);
    EXPECT_TRUE(Sent(kHexNotifyAddress, 16));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(edit_->YPos(), 1 + edit_->YPage());
    Key(Qt::Key_End);
    // YRange is the largest scroll position, so End stops there and reports the address of that
    // top line, not of the last byte.
    EXPECT_EQ(edit_->YPos(), edit_->YRange());
    EXPECT_TRUE(Sent(kHexNotifyAddress, edit_->YRange() * 16));
    Type("1");
    EXPECT_FALSE(edit_->IsModified()) << "no typing in view mode";
    Key(Qt::Key_Home);
    EXPECT_EQ(edit_->YPos(), 0);
}

TEST_F(HexEditTest, ANarrowViewScrollsSideways) {
    Open(Zeros(64));
    edit_->resize(edit_->CharWidth() * 40, edit_->height());
    // The rest of the test needs a view narrower than the dump line; with nothing to scroll, the
    // later positions would prove nothing.
    ASSERT_GT(edit_->XRange(), 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->XPos(), 1);
    EnterEditMode();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    // The view scrolls no further than needed: the cursor's column becomes the last one in view,
    // at XPos + XPage.
    EXPECT_EQ(edit_->XPos(), CharColumnOf(0) - edit_->XPage())
        << "the cursor's cell is brought into view";
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    // Going left, the hex column lies before the visible part, so it becomes the first column in
    // view.
    EXPECT_EQ(edit_->XPos(), HexColumnOf(0));
}

TEST_F(HexEditTest, EditModeKeepsTheCursorInView) {
    OpenSparse(16 * 1000);
    EnterEditMode();
    Key(Qt::Key_PageDown);
    // Lines YPos to YPos + YPage are in view, so a page down puts the cursor on the bottom line
    // without scrolling. One more Down has to scroll by one.
    EXPECT_EQ(edit_->Cursor().Line, edit_->YPage());
    EXPECT_EQ(edit_->YPos(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_->YPos(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(edit_->Cursor().Line, 999);
    // The last of the 1000 lines is 999. With the cursor on the bottom row, the top line is YPage
    // lines above it.
    EXPECT_EQ(edit_->YPos(), 999 - edit_->YPage());
    EXPECT_EQ(edit_->CursorOffset(), 16 * 1000 - 1);
}

TEST_F(HexEditTest, AnEmptyFileAcceptsNoTyping) {
    Open({});
    EXPECT_EQ(edit_->YRange(), 0);
    edit_->grab();  // paints the addresses of empty lines
    EnterEditMode();
    Type("12");
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_EQ(edit_->Cursor().Line, 0);
    EXPECT_EQ(edit_->CursorOffset(), 0);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(edit_->HasSelection());
}

TEST_F(HexEditTest, ShowMatchSelectsTheMatch) {
    Open(Zeros(0x400));
    EnterEditMode();
    // Going forward, the offset is the match's first byte: 0x100 with length 4 selects 0x100 to
    // 0x104, and the cursor rests on the last byte, 0x103.
    edit_->ShowMatch(0x100, 4, false, true);
    EXPECT_TRUE(Sent(kHexNotifySelection, 1));
    EXPECT_EQ(edit_->SelStart(), 0x100);
    EXPECT_EQ(edit_->SelEnd(), 0x104);
    EXPECT_EQ(edit_->CursorOffset(), 0x103);
    EXPECT_TRUE(edit_->CharPane());
    // Going backward, the offset is the match's last byte: 0x103 - 4 + 1 = 0x100. The same range
    // is selected, but the cursor rests on its first byte.
    edit_->ShowMatch(0x103, 4, true, false);
    EXPECT_EQ(edit_->SelStart(), 0x100);
    EXPECT_EQ(edit_->SelEnd(), 0x104);
    EXPECT_EQ(edit_->CursorOffset(), 0x100);
    EXPECT_FALSE(edit_->CharPane());
    // In view mode the match's line is scrolled into view.
    edit_->ToggleEditMode(false);
    edit_->ShowMatch(0x3F0, 2, false, false);
    EXPECT_EQ(edit_->YPos(), std::min<int64_t>(0x3F, edit_->YRange()));
    EXPECT_EQ(edit_->SelStart(), 0x3F0);
    EXPECT_EQ(edit_->SelEnd(), 0x3F2);
}

TEST_F(HexEditTest, GoToAddressMovesTheCursorOrTheView) {
    OpenSparse(16 * 1000);
    // In view mode the target's line becomes the top one, 0x1234 / 16 = 0x123, and the address
    // sent is the start of that line, 0x1230.
    EXPECT_TRUE(edit_->GoToAddress(0x1234));
    EXPECT_EQ(edit_->YPos(), 0x123);
    EXPECT_TRUE(Sent(kHexNotifyAddress, 0x1230));
    // The file size itself is the first address outside the file. The call is refused and the view
    // stays where it was.
    EXPECT_FALSE(edit_->GoToAddress(16 * 1000));
    EXPECT_EQ(edit_->YPos(), 0x123);
    EnterEditMode();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(edit_->GoToAddress(0x2345));
    EXPECT_EQ(edit_->CursorOffset(), 0x2345);
    EXPECT_TRUE(edit_->CharPane());
    EXPECT_TRUE(Sent(kHexNotifyAddress, 0x2345));
}

}  // namespace

namespace {

// Random movement keys, with and without Shift, in both panes, over files
// whose last line is empty, partial or full: the cursor and the selection
// must stay inside the file after every key.
TEST_F(HexEditTest, CursorAndSelectionStayInsideTheFile) {
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,    Qt::Key_Home,
                        Qt::Key_End,  Qt::Key_Tab,   Qt::Key_PageUp, Qt::Key_PageDown};
    // The fixed seed repeats the same key sequence on every run, so a failure at a given size and
    // step can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after very few
        // steps, which would spoil the small remainders taken below. Unsigned overflow in the step
        // above wraps by definition.
        return (seed >> 16) & 0x7FFF;
    };
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{36},
                        size_t{16 * 90 + 3}}) {
        // Open builds a new control for each size, so the cursor and the selection start afresh,
        // while the random sequence runs on.
        Open(std::vector<uint8_t>(size, 0x30));
        EnterEditMode();
        for (int step = 0; step < 600; ++step) {
            const int key = keys[next() % (sizeof keys / sizeof keys[0])];
            Qt::KeyboardModifiers mods = Qt::NoModifier;
            // The random draw stands before the key test so that a step uses the same number of
            // draws whichever key was picked.
            if (next() % 2 == 0 && key != Qt::Key_Tab) {
                mods |= Qt::ShiftModifier;
            }
            if (next() % 8 == 0 && (key == Qt::Key_Home || key == Qt::Key_End)) {
                mods |= Qt::ControlModifier;
            }
            Key(key, mods, key == Qt::Key_Tab ? QString("\t") : QString());
            const HexCursor& c = edit_->Cursor();
            const auto lastLine = static_cast<int32_t>(size == 0 ? 0 : (size - 1) / 16);
            ASSERT_GE(c.Line, 0) << size << " step " << step;
            ASSERT_LE(c.Line, lastLine) << size << " step " << step;
            ASSERT_GE(edit_->CursorOffset(), 0) << size << " step " << step;
            // Equality is allowed: the cursor may rest one position past the last byte.
            ASSERT_LE(edit_->CursorOffset(), static_cast<int64_t>(size))
                << size << " step " << step;
            if (c.CharPane) {
                ASSERT_GE(c.Column, kDumpCharFirstColumn);
            } else {
                // Nibbles stand at 10 + 3i and 11 + 3i, which leave remainders 1 and 2, so a
                // multiple of 3 is a separator.
                ASSERT_NE(c.Column % 3, 0) << "on a separator, size " << size << " step " << step;
                ASSERT_GE(c.Column, kDumpHexFirstColumn);
            }
            ASSERT_LE(edit_->SelStart(), edit_->SelEnd());
            ASSERT_GE(edit_->SelStart(), 0);
            ASSERT_LE(edit_->SelEnd(), static_cast<int64_t>(size));
            if (edit_->HasSelection()) {
                ASSERT_TRUE(edit_->CursorOffset() == edit_->SelStart() ||
                            edit_->CursorOffset() == edit_->SelEnd())
                    << "the cursor is at one end of the selection, size " << size << " step "
                    << step;
            } else {
                // With nothing selected the empty range has to follow the cursor, otherwise the
                // next Shift move would extend from an old place.
                ASSERT_EQ(edit_->SelStart(), edit_->CursorOffset());
            }
        }
    }
}

}  // namespace
