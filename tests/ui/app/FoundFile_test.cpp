// A found file of the global search opened through the main window's target:
// the line or the bytes of the match selected, the question before a changed
// document is dropped, and files that cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "AppFixture.h"
#include "grep/GrepOpenRequest.h"
#include "grep/ui/GrepOpenTarget.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"

namespace {

// The position is a line counted from 0 for text and a byte offset for hexadecimal mode. The
// length matters for bytes only, so text requests leave it at 0.
GrepOpenRequest Found(const std::string& path, int32_t position, bool hex = false,
                      int32_t length = 0) {
    GrepOpenRequest request;
    request.fileName = path;
    request.position = position;
    request.hexMode = hex;
    request.matchLength = length;
    return request;
}

using FoundFileTest = AppTest;

TEST_F(FoundFileTest, TextMatchSelectsTheWholeLineWithTheCaretAtItsStart) {
    const std::string file = WriteFile("found.txt", "zero\r\none\r\nlast");
    MainWin* win = Start({});
    GrepOpenTarget& target = win->FoundFiles();

    ASSERT_TRUE(target.OpenFound(Found(file, 1)));
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->TextView()->Caret().Selection(), (TextRange{1, 2, 0, 0}));
    EXPECT_EQ(win->TextView()->Caret().Line(), 1);
    EXPECT_EQ(win->TextView()->Caret().Col(), 0);

    // The same file again: nothing is loaded, only the selection moves; the
    // last line is selected from its end back to column 0.
    win->TextView()->Document()->SetModified(true);
    // The document was marked as changed by hand, so loading the file again would have to ask. An
    // unchanged number of boxes shows that it was not loaded.
    const size_t asked = boxes.size();
    ASSERT_TRUE(target.OpenFound(Found(file, 2)));
    EXPECT_EQ(boxes.size(), asked);
    EXPECT_TRUE(win->TextView()->IsModified());
    // No line follows the last one, so the selection ends at column 4, the length of "last".
    EXPECT_EQ(win->TextView()->Caret().Selection(), (TextRange{2, 2, 0, 4}));
    EXPECT_EQ(win->TextView()->Caret().Col(), 0);

    EXPECT_FALSE(target.OpenFound(Found(file, 99))) << "a line the file does not have";
    // A request without a position still succeeds, as there is no line to be missing.
    EXPECT_TRUE(target.OpenFound(Found(file, GrepOpenRequest::kNoPosition)));
}

TEST_F(FoundFileTest, HexMatchSelectsTheBytesInHexMode) {
    // Two bytes, the six of "needle" and one more make nine, so the match starts at offset 2.
    const std::string file = WriteFile("found.bin", std::string("\x01\x02needle\x03", 9));
    MainWin* win = Start({});
    ASSERT_TRUE(win->FoundFiles().OpenFound(Found(file, 2, true, 6)));
    EXPECT_TRUE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), file);
    ASSERT_NE(win->HexView(), nullptr);
    EXPECT_EQ(win->HexView()->SelStart(), 2);
    // The end is the offset after the last selected byte: 2 + 6 = 8.
    EXPECT_EQ(win->HexView()->SelEnd(), 8);
}

TEST_F(FoundFileTest, ChangedDocumentAsksAndCancelKeepsIt) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    Activate(win);
    ui::Key(win->TextView(), Qt::Key_Z, Qt::NoModifier, "z");
    answers = {kIdCancel};
    // A cancelled question is reported to the caller as not opened, just like a file that is
    // missing.
    EXPECT_FALSE(win->FoundFiles().OpenFound(Found(other, 0)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "ztext");

    answers = {kIdNo};
    EXPECT_TRUE(win->FoundFiles().OpenFound(Found(other, 0)));
    EXPECT_EQ(win->CurrentFileName(), other);
}

TEST_F(FoundFileTest, FileThatCannotBeOpenedBeepsAndKeepsTheDocument) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    MainWin* win = Start({file});
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "text");
        const int beeps = BeepCount();
        EXPECT_FALSE(win->FoundFiles().OpenFound(Found(dir_ + "/gone.txt", 0, hex, 1)));
        EXPECT_EQ(BeepCount(), beeps + 1);
        EXPECT_EQ(win->CurrentFileName(), file);
        // The hex request must not leave the window in hexadecimal mode when its file cannot be
        // opened.
        EXPECT_FALSE(win->HexMode());
        EXPECT_EQ(Line(win, 0), "text");
    }
}

}  // namespace
