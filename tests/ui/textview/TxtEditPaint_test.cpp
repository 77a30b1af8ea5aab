// What only painting shows: the inverted selection over exactly its columns,
// the end-of-text mark, nothing drawn for tabs, and a screen that after any
// sequence of partial redraws and window scrolls equals a full repaint.
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "TxtEditFixture.h"

namespace {

// Paints the edit control and checks the pixels, either against expected colours or by comparing
// two pictures. Grab() has the widget paint itself afresh, while Screen() reads what the partial
// repaints have left in the window, so a difference between the two means that a change was not
// redrawn or that scrolled pixels went stale. The picture tests open their text through
// OpenUnfocused() and clear the focus again after moving the caret, because a caret would show up
// as a difference. The caret shape test uses the plain fixture instead, since it needs the focus.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class TxtEditPaintTest : public TxtEditTest {
protected:
    void OpenUnfocused(const std::vector<std::string>& lines) {
        Open(lines);
        // No caret in the pictures: the window's activation must not bring
        // the focus back.
        edit_->setFocusPolicy(Qt::NoFocus);
        // Changing the policy does not take away a focus the view already holds, so it is dropped
        // explicitly.
        edit_->clearFocus();
    }
    // Pixels that differ between two pictures of the same size.
    static int Differences(const QImage& a, const QImage& b) {
        // A negative result keeps a size mismatch from passing as "no differences" in the tests
        // that expect 0.
        if (a.size() != b.size())
            return -1;
        int n = 0;
        // The mask in the comparison drops the alpha byte, so a pixel counts once if its red,
        // green or blue differs.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // RGB32 keeps the alpha byte at 0xFF, which lets pixel() be compared directly with kWhite and
    // kBlack.
    QImage Grab() const { return edit_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // What the window shows after the pending partial repaints.
    QImage Screen() const {
        // The second pass handles events that were queued while the first one ran; without it the
        // picture could be taken before a late repaint.
        QApplication::processEvents();
        QApplication::processEvents();
        // This reads the window's pixels back from the screen and does not ask the view to paint,
        // so leftovers of an incomplete redraw stay visible to the comparison.
        return edit_->screen()
            ->grabWindow(edit_->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Counts the pixels darker than mid-grey. The area has to lie inside the image, because
    // pixel() has no valid result outside it; the loops include bottom() and right(), which QRect
    // defines as the last row and column inside.
    int Dark(const QImage& image, const QRect& area) const {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    }
    // The row is counted from the top of the view, not of the document. With a line height of 16,
    // row 2 covers y 32 to 47.
    QRect Row(int row) const {
        return QRect(0, row * edit_->LineHeight(), edit_->ClientRect().width(),
                     edit_->LineHeight());
    }
};

TEST_F(TxtEditPaintTest, SelectionIsInvertedOverExactlyItsColumns) {
    OpenUnfocused({"abcdefgh", "second"});
    const QImage plain = Grab();
    edit_->Editor().SetCaret(2, 0, false);
    // The true extends the selection from the caret set before, so the anchor stays at column 2
    // and columns 2, 3 and 4 are selected.
    edit_->Editor().SetCaret(5, 0, true);
    edit_->clearFocus();
    const QImage selected = Grab();
    const int cw = edit_->Layout().CharWidth();
    const int lh = edit_->LineHeight();
    for (int y = 0; y < lh; ++y) {
        // Ten cells take in the eight letters and two blank cells behind them, so an inversion
        // that runs too far is caught as well.
        for (int x = 0; x < 10 * cw; ++x) {
            // The end column is exclusive: with cells 8 pixels wide, x 16 to 39 is inverted and x
            // 40 is not.
            const bool inside = x >= 2 * cw && x < 5 * cw;
            const QRgb before = plain.pixel(x, y);
            // Inverting also clears the alpha bits, so they are masked off and set again: white
            // 0xFFFFFFFF is expected to become 0xFF000000.
            const QRgb expected = inside ? (0xFF000000 | (~before & 0x00FFFFFF)) : before;
            ASSERT_EQ(selected.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(Differences(selected.copy(Row(1)), plain.copy(Row(1))), 0);  // other rows untouched
    // Collapsing the selection gives the plain picture back.
    edit_->Editor().SetCaret(5, 0, false);
    edit_->clearFocus();
    EXPECT_EQ(Differences(Grab(), plain), 0);
}

TEST_F(TxtEditPaintTest, MultiLineSelectionRunsToTheRightEdge) {
    OpenUnfocused({"abc", "", "defgh"});
    edit_->Editor().SetCaret(1, 0, false);
    edit_->Editor().SetCaret(2, 2, true);
    edit_->clearFocus();
    const QImage image = Grab();
    const int cw = edit_->Layout().CharWidth();
    const int lh = edit_->LineHeight();
    const int right = edit_->ClientRect().width() - 1;
    // The probes sit on the top pixel row of a cell, where background is expected and not a
    // letter: white means unselected, black means inverted.
    EXPECT_EQ(image.pixel(0, 0), kWhite);
    EXPECT_EQ(image.pixel(cw, 0), kBlack);
    EXPECT_EQ(image.pixel(right, 0), kBlack);  // first row to the right edge
    EXPECT_EQ(image.pixel(0, lh), kBlack);     // an empty line in between: the full width
    EXPECT_EQ(image.pixel(right, lh), kBlack);
    // The two probes are neighbours: the last pixel of column 1 is still inside the selection, the
    // first pixel of column 2 is not.
    EXPECT_EQ(image.pixel(2 * cw - 1, 2 * lh), kBlack);  // last row up to the end column
    EXPECT_EQ(image.pixel(2 * cw, 2 * lh), kWhite);
}

TEST_F(TxtEditPaintTest, EndMarkShowsJustUnderTheLastLine) {
    OpenUnfocused({"xyz", "abc"});
    const QImage image = Grab();
    const int cw = edit_->Layout().CharWidth();
    const int lh = edit_->LineHeight();
    // The two lines fill rows 0 and 1, so the mark is looked for in row 2, within the first three
    // cells.
    const QRect under(0, 2 * lh, 3 * cw, lh);
    EXPECT_GT(Dark(image, under), 0);
    // The check starts two pixels behind the third cell, which leaves the mark that much room to
    // overhang.
    EXPECT_EQ(Dark(image, QRect(3 * cw + 2, 2 * lh, 10 * cw, lh)), 0);
    const int client = edit_->ClientRect().height();
    // Everything from row 4 to the bottom of the view must be blank; row 3 is not looked at.
    EXPECT_EQ(Dark(image, QRect(0, 4 * lh, edit_->ClientRect().width(), client - 4 * lh)), 0);
    // One empty line: the mark sits just under the first row.
    OpenUnfocused({""});
    const QImage empty = Grab();
    EXPECT_GT(Dark(empty, QRect(0, lh, 3 * cw, lh)), 0);
    // Only the upper half of the text row is checked, so the mark may reach up into the lower half
    // without failing the test.
    EXPECT_EQ(Dark(empty, QRect(0, 0, edit_->ClientRect().width(), lh / 2)), 0);
}

TEST_F(TxtEditPaintTest, ALineOfTabsDrawsNothing) {
    OpenUnfocused({"\t\t\t\t\t", "x"});
    const QImage image = Grab();
    EXPECT_EQ(Dark(image, Row(0)), 0);
    // The second row proves that the picture contains text at all; a blank picture would pass the
    // check on the tabs.
    EXPECT_GT(Dark(image, Row(1)), 0);
}

TEST_F(TxtEditPaintTest, EveryByteHasAVisibleCell) {
    constexpr int kPerLine = 16;  // bytes per line, each followed by a space
    for (const bool dos : {false, true}) {
        // Every byte but the blanks: tab, space and the no-break space (0xA0
        // in code page 1252, 0xFF in 437).
        const int noBreakSpace = dos ? 0xFF : 0xA0;
        std::vector<int> bytes;
        // Carriage return and line feed stay in the list, so inside a line they too are expected
        // to show as characters.
        for (int b = 1; b < 256; ++b)
            if (b != '\t' && b != ' ' && b != noBreakSpace)
                bytes.push_back(b);
        // Rounds up so that a part-filled last line gets its place: 252 bytes give (252 + 15) / 16
        // = 16 lines, the last with 12 bytes.
        std::vector<std::string> lines((bytes.size() + kPerLine - 1) / kPerLine);
        for (size_t i = 0; i < bytes.size(); ++i) {
            lines[i / kPerLine].push_back(static_cast<char>(bytes[i]));
            // The blank cell takes up any overhang of a wide character, which could otherwise
            // darken the next byte's cell and hide that it draws nothing.
            lines[i / kPerLine].push_back(' ');
        }
        OpenUnfocused(lines);
        edit_->SetDosMode(dos);
        const QImage image = Grab();
        const int lh = edit_->LineHeight();
        const int cw = edit_->Layout().CharWidth();
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int row = static_cast<int>(i / kPerLine);
            // Doubling skips the spaces: byte index 20 is in row 1, at column (20 % 16) * 2 = 8.
            const int col = static_cast<int>(i % kPerLine) * 2;
            EXPECT_GT(Dark(image, QRect(col * cw, row * lh, cw, lh)), 0)
                << "byte " << bytes[i] << " dos " << dos;
        }
    }
}

TEST_F(TxtEditPaintTest, PartialRedrawsAddUpToAFullRepaint) {
    std::vector<std::string> lines;
    // Indents of 0 to 6 tabs make neighbouring lines differ, so a row left at the wrong place
    // after a scroll does not look right by chance.
    for (int i = 0; i < 80; ++i)
        lines.push_back(std::string(static_cast<size_t>(i % 7), '\t') + "line " +
                        std::to_string(i) + " with some text");
    OpenUnfocused(lines);
    // Checks the starting picture first, so that a difference already there is not blamed on the
    // first step.
    ASSERT_EQ(Differences(Screen(), Grab()), 0);
    // The steps run in this order on one document, and each starts from the selection, scroll
    // position and text the one before left behind. Moving or removing a step changes what the
    // later ones exercise.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"shift down", [this] { Keys(Qt::Key_Down, 3, Qt::ShiftModifier); }},
        {"shift right", [this] { Keys(Qt::Key_Right, 5, Qt::ShiftModifier); }},
        {"cross the anchor", [this] { Keys(Qt::Key_Up, 5, Qt::ShiftModifier); }},
        {"collapse", [this] { Key(Qt::Key_Right); }},
        {"type", [this] { Type("hello"); }},
        {"scroll one line",
         [this] {
             // With the view at the top, line YPage() + 1 is the first one beyond the visible
             // rows, so the caret forces the smallest vertical scroll.
             edit_->Editor().SetCaret(0, static_cast<int32_t>(edit_->Scroller().YPage() + 1),
                                      false);
         }},
        {"scroll a few lines", [this] { Keys(Qt::Key_Down, 3); }},
        {"select across the scroll", [this] { Keys(Qt::Key_Up, 6, Qt::ShiftModifier); }},
        {"enter", [this] { Key(Qt::Key_Return); }},
        {"backspace joins", [this] { Keys(Qt::Key_Backspace, 2); }},
        {"page down", [this] { Key(Qt::Key_PageDown); }},
        {"scroll right",
         [this] {
             Key(Qt::Key_End);
             Type(QString(60, QChar('w')));
         }},
        {"home scrolls back", [this] { Key(Qt::Key_Home); }},
        {"ctrl y", [this] { Key(Qt::Key_Y, Qt::ControlModifier); }},
        {"undo", [this] { edit_->Editor().Undo(); }},
        {"ctrl end", [this] { Key(Qt::Key_End, Qt::ControlModifier); }},
        {"mouse selection",
         [this] {
             // The drag goes down past the pressed cell and then back above it, so the selection
             // first grows and then flips to the other side of its anchor.
             Mouse(QEvent::MouseButtonPress, Cell(3, 4));
             Mouse(QEvent::MouseMove, Cell(7, 9));
             Mouse(QEvent::MouseMove, Cell(1, 2));
             Mouse(QEvent::MouseButtonRelease, Cell(1, 2));
         }},
        {"copy and paste",
         [this] {
             edit_->CopySelection();
             Key(Qt::Key_Down);
             edit_->PasteFrom(ClipboardMode::Clipboard, true);
         }},
        {"upper case", [this] { edit_->Editor().ConvertText(3, true); }},
        {"indent", [this] { Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"scroll bar line down", [this] { edit_->ScrollBy(0, 1); }},
        {"scroll bar right", [this] { edit_->ScrollBy(3, 0); }},
        {"cut", [this] { edit_->CutSelection(); }},
        {"overwrite",
         [this] {
             Key(Qt::Key_Insert);
             Type("over");
             // The second Insert switches back, so that the mode does not leak out of this step.
             Key(Qt::Key_Insert);
         }},
    };
    for (const auto& [name, act] : steps) {
        act();
        edit_->clearFocus();
        // The assertion ends the test at the first bad step, since leftovers on the screen would
        // make later steps fail too.
        ASSERT_EQ(Differences(Screen(), Grab()), 0) << name;
    }
}

TEST_F(TxtEditTest, CaretShapeFollowsTheMode) {
    Open({"x", "        "});
    edit_->activateWindow();
    edit_->setFocus();
    // Focus arrives through the event loop and the window system may refuse it, hence the check
    // and the skip that follow.
    QApplication::processEvents();
    if (!edit_->hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    const int cw = edit_->Layout().CharWidth();
    // Half-way down the second row, which holds only spaces, so a black pixel there can come from
    // the caret alone.
    const int y = edit_->LineHeight() + edit_->LineHeight() / 2;
    struct Case {
        bool Insert;
        int Width;
    } cases[] = {{true, 2}, {false, cw}};
    // The four probes pin both edges of the caret. With cells 8 pixels wide, insert mode must
    // blacken x 24 and 25 but not 23 or 26; overwrite mode fills x 24 to 31 and leaves 32 white.
    for (const Case& c : cases) {
        edit_->Editor().SetInsertMode(c.Insert);
        edit_->Editor().SetCaret(3, 1, false);
        const QImage image = edit_->grab().toImage();
        EXPECT_EQ(image.pixel(3 * cw - 1, y), kWhite) << c.Insert;
        EXPECT_EQ(image.pixel(3 * cw, y), kBlack) << c.Insert;
        EXPECT_EQ(image.pixel(3 * cw + c.Width - 1, y), kBlack) << c.Insert;
        EXPECT_EQ(image.pixel(3 * cw + c.Width, y), kWhite) << c.Insert;
    }
    edit_->clearFocus();
    EXPECT_EQ(edit_->grab().toImage().pixel(3 * cw, y), kWhite);  // no focus, no caret
}

TEST_F(TxtEditPaintTest, RandomEditsAndMovesKeepTheScreenExact) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(std::string(static_cast<size_t>(i % 3), ' ') + "row " + std::to_string(i) +
                        "\tx");
    OpenUnfocused(lines);
    struct Step {
        int Key;
        Qt::KeyboardModifiers Mods;
        const char* Text;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, ""},      {Qt::Key_Down, Qt::ShiftModifier, ""},
        {Qt::Key_Right, Qt::ShiftModifier, ""},  {Qt::Key_Left, Qt::ControlModifier, ""},
        {Qt::Key_Up, Qt::NoModifier, ""},        {0, Qt::NoModifier, "k"},
        {Qt::Key_Tab, Qt::NoModifier, "\t"},     {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Backspace, Qt::NoModifier, ""}, {Qt::Key_Delete, Qt::NoModifier, ""},
        {Qt::Key_End, Qt::NoModifier, ""},       {Qt::Key_PageDown, Qt::ShiftModifier, ""},
        {Qt::Key_PageUp, Qt::NoModifier, ""},    {Qt::Key_Y, Qt::ControlModifier, ""},
        {Qt::Key_T, Qt::ControlModifier, ""},    {Qt::Key_N, Qt::ControlModifier, ""},
    };
    constexpr int kSteps = 150;
    // The fixed seed repeats the same sequence in each run, so a reported step number can be
    // reproduced.
    uint32_t seed = 12345;
    for (int i = 0; i < kSteps; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, and the generator relies on that.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps: the lowest four, enough to
        // pick one of the 16 entries, would cycle every 16 steps. The shift takes higher bits
        // instead.
        const Step& s = steps[(seed >> 16) % (sizeof(steps) / sizeof(steps[0]))];
        Key(s.Key, s.Mods, QString::fromLatin1(s.Text));
        // Undo runs after steps 24, 49 and so on up to 149, six times in all. Its result is
        // ignored, as there may be nothing to undo.
        if (i % 25 == 24)
            edit_->Editor().Undo();
        ASSERT_EQ(Differences(Screen(), Grab()), 0) << "step " << i;
    }
}

}  // namespace
