// The hex control's painting, scrolling, file errors and the two copy formats.
#include <QImage>
#include <QScrollBar>
#include <cstdio>

#include "HexEditFixture.h"
#include "platform/ui/Clipboard.h"

namespace {

// Checks what the control paints, how it scrolls, how it reports file errors and what its copies
// put on the clipboard. Tests open a file through the fixture, act by sent keys or direct calls,
// then look at the image, the clipboard, the document or the recorded notes. Drawing is judged by
// grabbing the widget and reading pixels of chosen cells. A grab also makes the control paint, so
// some tests grab and discard the image. Entering edit mode through the fixture empties the notes,
// which matters where errors are counted.
QColor PixelAt(const QImage& image, const QPoint& at) {
    return image.pixelColor(at);
}

class HexEditViewTest : public HexEditTest {
protected:
    QImage Grab() { return edit_->grab().toImage(); }
    // Top-left pixel of a cell: covered by a changed byte's mark, never by a glyph.
    QPoint CellCorner(int column, int64_t line) const {
        return QPoint(static_cast<int>((column - edit_->XPos()) * edit_->CharWidth()),
                      static_cast<int>((line - edit_->YPos()) * edit_->LineHeight()));
    }
    void SelectChars(int64_t from, int64_t to) {
        if (!edit_->CharPane()) {
            Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        }
        edit_->MoveTo(CharColumnOf(static_cast<int>(from % 16)), static_cast<int32_t>(from / 16),
                      false);
        for (int64_t i = from; i < to; ++i) {
            Key(Qt::Key_Right, Qt::ShiftModifier);
        }
        ASSERT_EQ(edit_->SelStart(), from);
        ASSERT_EQ(edit_->SelEnd(), to);
    }
};

TEST_F(HexEditViewTest, HexDumpCopyJoinsLinesWithCrLf) {
    std::vector<uint8_t> bytes(0x40);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each byte equals its own offset, so the copied digits show which addresses were taken.
        bytes[i] = static_cast<uint8_t>(i);
    }
    Open(bytes);
    EnterEditMode();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    SelectChars(0x10, 0x20);
    ASSERT_TRUE(edit_->CopyHexDump());
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    edit_->MoveTo(CharColumnOf(0), 1, false);
    Type("A");  // a pending change inside the selection is copied
    // The end is exclusive, so byte 0x20 is the one byte selected on the second line. The dump
    // still holds that whole line: it copies lines, not single bytes, with CR LF between them and
    // none at the end.
    SelectChars(0x10, 0x21);
    ASSERT_TRUE(edit_->CopyHexDump());
    EXPECT_EQ(ReadClipboardBytes().value_or(""),
              "41 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"
              "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F");
}

TEST_F(HexEditViewTest, HexDumpOfAShortFilePadsTheLine) {
    Open({0x41, 0x42, 0x43});
    EnterEditMode();
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(edit_->SelStart(), 0);
    ASSERT_EQ(edit_->SelEnd(), 3);
    ASSERT_TRUE(edit_->CopyHexDump());
    // A full line is 16 pairs and 15 spaces, 47 characters. Three bytes take 8, which leaves 39
    // spaces of padding.
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "41 42 43" + std::string(39, ' '));
}

TEST_F(HexEditViewTest, RawCopyHoldsTheBytesExactly) {
    Open({'a', 0x00, '\r', '\n', 0xFF, 'z'});
    EnterEditMode();
    EXPECT_FALSE(edit_->CopyBytes()) << "nothing selected";
    EXPECT_FALSE(edit_->CopyHexDump());
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    Type("b");
    // Typing moved the cursor on, so it goes back to byte 0. Five steps then select everything but
    // the 'z'.
    Key(Qt::Key_Home);
    Keys(Qt::Key_Right, 5, Qt::ShiftModifier);
    ASSERT_TRUE(edit_->CopyBytes());
    // The explicit length keeps the zero byte from ending the expected string after "b".
    EXPECT_EQ(ReadClipboardBytes().value_or(""), std::string("b\0\r\n\xFF", 5));
}

TEST_F(HexEditViewTest, RawCopyOfAShrunkFileCopiesNothing) {
    Open(std::vector<uint8_t>(64, 'x'));
    EnterEditMode();
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    // The file shrinks behind the control's back while all 64 bytes stay selected. The copy must
    // fail as a whole and leave the clipboard as it was, not deliver the 10 bytes that remain.
    ASSERT_EQ(::truncate(PathOf("doc.bin").c_str(), 10), 0);
    PutClipboardBytes("before");
    EXPECT_FALSE(edit_->CopyBytes());
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "before");
}

TEST_F(HexEditViewTest, ChangedBytesAreMarkedByBackgroundBrightness) {
    struct Case {
        QColor Background;
        QColor Mark;
    };
    for (const Case& c : {Case{QColor(Qt::white), QColor(0, 0, 0)},
                          Case{QColor(0, 0, 128), QColor(192, 192, 192)}}) {
        Open(std::vector<uint8_t>(64, 0x20), QBrush(c.Background));
        ASSERT_EQ(edit_->Doc().SetByte(17, 0x41), SetByteResult::Done);
        const QImage image = Grab();
        EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(1), 1)), c.Mark);
        EXPECT_EQ(PixelAt(image, CellCorner(CharColumnOf(1), 1)), c.Mark);
        EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(2), 1)), c.Background);
        EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(1), 0)), c.Background);
    }
}

TEST_F(HexEditViewTest, SelectionIsDrawnInverted) {
    Open(std::vector<uint8_t>(64, 0x20));
    EnterEditMode();
    SelectChars(3, 20);
    const QImage image = Grab();
    const QColor inverted(0, 0, 0);
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(3), 0)), inverted);
    EXPECT_EQ(PixelAt(image, CellCorner(CharColumnOf(15), 0)), inverted);
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(3), 1)), inverted);
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(2), 0)), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(4), 1)), QColor(Qt::white));
}

TEST_F(HexEditViewTest, ShowAllRedrawsHighBytes) {
    Open({0x84, 0x00, 0x41});
    const QRect highCell(CellCorner(CharColumnOf(0), 0),
                         QSize(edit_->CharWidth(), edit_->LineHeight()));
    const QRect zeroCell(CellCorner(CharColumnOf(1), 0),
                         QSize(edit_->CharWidth(), edit_->LineHeight()));
    const QImage before = Grab();
    EXPECT_FALSE(edit_->ToggleShowAll());
    const QImage after = Grab();
    // Comparing single cells separates the high byte, which must change, from the zero byte, which
    // must not.
    EXPECT_NE(before.copy(highCell), after.copy(highCell));
    EXPECT_EQ(before.copy(zeroCell), after.copy(zeroCell)) << "0x00 stays a full stop";
}

TEST_F(HexEditViewTest, AVanishedFileIsReportedOnceAndRecovers) {
    Open(std::vector<uint8_t>(64, 0x55));
    Grab();
    EXPECT_EQ(CountOf(kHexNotifyFileError), 0);
    // An open descriptor would survive a rename, so the error expected after the file returns
    // depends on the control looking the file up by its path.
    ASSERT_EQ(::rename(PathOf("doc.bin").c_str(), PathOf("gone").c_str()), 0);
    Grab();
    Grab();
    EnterEditMode();
    Keys(Qt::Key_Right, 3);
    // A byte that cannot be read counts as 0; the file itself holds 0x55.
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0);
    ASSERT_EQ(::rename(PathOf("gone").c_str(), PathOf("doc.bin").c_str()), 0);
    notes_.clear();
    Grab();
    // Comparing the whole list proves that recovery sends one note with value 0 and nothing else.
    EXPECT_EQ(notes_, (std::vector<HexNote>{{kHexNotifyFileError, 0}}));
}

TEST_F(HexEditViewTest, AVanishedFileSendsTheErrorOnce) {
    Open(std::vector<uint8_t>(64, 0x55));
    ASSERT_EQ(::unlink(PathOf("doc.bin").c_str()), 0);
    Grab();
    // Called directly because EnterEditMode would empty the notes and lose the error sent by the
    // first grab.
    edit_->ToggleEditMode(false);
    Keys(Qt::Key_Right, 3);
    Type("12");
    Grab();
    EXPECT_EQ(CountOf(kHexNotifyFileError), 1);
    EXPECT_TRUE(Sent(kHexNotifyFileError, kFileErrorRead));
}

TEST_F(HexEditViewTest, ScrollBarsScaleOverTheLargestFile) {
    OpenSparse(INT32_MAX);
    QScrollBar* bar = edit_->VerticalBar();
    // Widened before adding, since INT32_MAX + 15 overflows int. The result is 134217728 lines.
    const int64_t lines = (static_cast<int64_t>(INT32_MAX) + 15) / 16;
    const int visible =
        (edit_->ClientRect().height() + edit_->LineHeight() - 1) / edit_->LineHeight();
    // The visible count is rounded up, so its bottom row may be cut off. The extra 1 lets the last
    // line scroll clear of that row: 100 lines with 40 visible give a range of 61.
    EXPECT_EQ(edit_->YRange(), lines - visible + 1);
    EXPECT_EQ(bar->maximum(), kHexScrollBarMax);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(edit_->YPos(), edit_->YRange());
    EXPECT_EQ(bar->value(), kHexScrollBarMax);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(edit_->YPos(), edit_->YRange() - edit_->YPage())
        << "a page is YPage lines, not bar units";
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(edit_->YPos(), edit_->YRange() - edit_->YPage() + 1);
    bar->setValue(kHexScrollBarMax / 2);  // a thumb released in the middle
    EXPECT_EQ(edit_->YPos(), HexPosFromBar(kHexScrollBarMax / 2, edit_->YRange()));
    EXPECT_NEAR(static_cast<double>(edit_->YPos()) / edit_->YRange(), 0.5, 0.001);
    // The last byte is reachable, at its true address.
    EnterEditMode();
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(edit_->CursorOffset(), INT32_MAX - 1);
    EXPECT_TRUE(Sent(kHexNotifyAddress, INT32_MAX - 1));
    EXPECT_EQ(edit_->YPos(), edit_->Cursor().Line - edit_->YPage());
    // Two hex digits fill the high and then the low half of the last byte.
    Type("AB");
    EXPECT_EQ(edit_->Doc().ValueAt(INT32_MAX - 1), 0xAB);
    Grab();
}

// A 6 GiB file: nine-digit addresses push every cell one column right; the
// cursor, typing, the marks, clicks and the scroll range follow them.
TEST_F(HexEditViewTest, ASixGiBFileShowsNineDigitAddresses) {
    // 5 GiB is 0x140000000, which needs nine hex digits. Shifting a 64-bit value avoids int
    // overflow.
    constexpr int64_t k5GiB = int64_t{5} << 30;
    constexpr int64_t kSize = int64_t{6} << 30;
    // Any pixel that isn't white counts as ink, so this relies on the white background that both
    // open helpers use here.
    const auto hasInk = [](const QImage& image, const QRect& cell) {
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto cell = [this](int drawnColumn) {
        return QRect(CellCorner(drawnColumn, edit_->YPos()),
                     QSize(edit_->CharWidth(), edit_->LineHeight()));
    };
    Open(std::vector<uint8_t>(64, 0x20));
    EXPECT_FALSE(hasInk(Grab(), cell(kDumpAddressLength))) << "8 digits: column 9 is blank";

    OpenSparse(kSize);
    EXPECT_TRUE(hasInk(Grab(), cell(kDumpAddressLength))) << "9 digits: the colon is there";
    edit_->resize(edit_->CharWidth() * 60, edit_->height());
    // The one extra column is the ninth address digit; the narrow width makes the horizontal range
    // positive so that it shows.
    EXPECT_EQ(edit_->XRange(),
              kDumpLineLength + 1 - edit_->ClientRect().width() / edit_->CharWidth());
    edit_->resize(edit_->CharWidth() * kWidthColumns, edit_->height());

    EnterEditMode();
    ASSERT_TRUE(edit_->GoToAddress(k5GiB + 3));
    EXPECT_EQ(edit_->CursorOffset(), k5GiB + 3);
    EXPECT_TRUE(Sent(kHexNotifyAddress, k5GiB + 3));
    Type("41");
    EXPECT_EQ(edit_->Doc().ValueAt(k5GiB + 3), 0x41);
    EXPECT_EQ(edit_->CursorOffset(), k5GiB + 4);
    const int64_t line = k5GiB / 16;
    const QImage image = Grab();
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(3) + 1, line)), QColor(0, 0, 0));
    // Where byte 3 would start with eight-digit addresses there is now the gap before it, so a
    // mark drawn unshifted would fail here.
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(3), line)), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, CellCorner(CharColumnOf(3) + 1, line)), QColor(0, 0, 0));

    // A click on the drawn cells of byte 9 puts the cursor on byte 9.
    const int row = static_cast<int>(line - edit_->YPos());
    for (const bool charPane : {false, true}) {
        const int drawn = (charPane ? CharColumnOf(9) : HexColumnOf(9)) + 1;
        Mouse(QEvent::MouseButtonPress, CellPoint(drawn, row));
        Mouse(QEvent::MouseButtonRelease, CellPoint(drawn, row));
        EXPECT_EQ(edit_->CursorOffset(), k5GiB + 9) << charPane;
        EXPECT_EQ(edit_->CharPane(), charPane);
        EXPECT_EQ(edit_->Cursor().OnHighNibble(), !charPane);
    }
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(edit_->CursorOffset(), kSize - 1);
    EXPECT_EQ(edit_->YPos(), edit_->Cursor().Line - edit_->YPage());
    EXPECT_EQ(edit_->VerticalBar()->value(), HexBarValue(edit_->YPos(), edit_->YRange()));
}

TEST_F(HexEditViewTest, ATallViewPaintsEveryLine) {
    OpenSparse(16 * 400);
    edit_->resize(edit_->width(), edit_->LineHeight() * 300);
    // Keeps the test meaningful: the view must show more lines than one line buffer holds.
    ASSERT_GT(edit_->YPage(), kLineBufferLines);
    ASSERT_EQ(edit_->Doc().SetByte(16 * 250 + 2, 0x41), SetByteResult::Done);
    const QImage image = Grab();
    EXPECT_EQ(PixelAt(image, CellCorner(HexColumnOf(2), 250)), QColor(0, 0, 0));
}

TEST_F(HexEditViewTest, SaveChangesClearsTheMarks) {
    Open(std::vector<uint8_t>(32, 0x20));
    EnterEditMode();
    Type("41");
    ASSERT_TRUE(edit_->SaveChanges(PathOf("doc.bin").c_str()));
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_TRUE(Sent(kHexNotifyModified, 0));
    EXPECT_EQ(edit_->Doc().ValueAt(0), 0x41);
    // Typing moved the cursor to byte 1, so the caret does not cover the cell checked here.
    EXPECT_EQ(PixelAt(Grab(), CellCorner(HexColumnOf(0), 0)), QColor(Qt::white));
}

TEST_F(HexEditViewTest, OpenResetsTheView) {
    OpenSparse(16 * 1000);
    EnterEditMode();
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(edit_->HasSelection());
    // At 40 bytes, the new file is far shorter than the old cursor and scroll positions, so
    // neither could be carried over.
    WriteFile("other.bin", std::vector<uint8_t>(40, 1));
    ASSERT_EQ(edit_->OpenFile(PathOf("other.bin").c_str()), HexOpenResult::Ok);
    EXPECT_EQ(edit_->YPos(), 0);
    EXPECT_EQ(edit_->CursorOffset(), 0);
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_EQ(edit_->OpenFile(PathOf("missing").c_str()), HexOpenResult::CannotOpen);
    // A failed open leaves the document on the file it had.
    EXPECT_EQ(edit_->Doc().Path(), PathOf("other.bin"));
}

}  // namespace
