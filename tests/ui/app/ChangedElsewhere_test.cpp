// A document's file changed by another program: Save asks before it
// overwrites (Yes writes, No keeps the document unsaved), and activating the
// window offers an unmodified document's reload.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/MainWin.h"
#include "textview/ui/TxtEdit.h"
#include "ui/app/AppFixture.h"

namespace {

using ChangedElsewhereTest = AppTest;

// The question gives the bare file name, although the file is opened by its full path.
constexpr const char* kOverwriteQuestion =
    "File notes.txt\nwas changed by another program !\n\nOverwrite it ?";
constexpr const char* kOtherText = "written by another program\r\n";

TEST_F(ChangedElsewhereTest, SaveAsksBeforeItOverwritesAnotherProgramsChange) {
    struct Case {
        int answer;
        const char* fileAfter;
        bool modifiedAfter;
    };
    // With No the other program's text stays on disk and the document stays modified. With Yes the
    // "x" typed before "mine" is written and the flag is cleared.
    for (const Case& c : {Case{kIdNo, kOtherText, true}, Case{kIdYes, "xmine\r\n", false}}) {
        const std::string file = WriteFile("notes.txt", "mine\r\n");
        // The fixture collects boxes across the whole test, so each round starts its count at
        // zero.
        boxes.clear();
        MainWin* win = Start({file});
        Activate(win);
        ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
        // Written after the load and the typing, so the change on disk is one the editor has not
        // seen.
        WriteFile("notes.txt", kOtherText);
        answers = {c.answer};
        win->Command(kCmdSave);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kOverwriteQuestion);
        EXPECT_EQ(ReadAll(file), c.fileAfter);
        EXPECT_EQ(win->TextView()->IsModified(), c.modifiedAfter);
        StopLast();
    }
}

TEST_F(ChangedElsewhereTest, OurOwnSavesAreNoChangeElsewhere) {
    const std::string file = WriteFile("notes.txt", "mine\r\n");
    MainWin* win = Start({file});
    Activate(win);
    // The second save is the real check: by then the file differs from what was loaded, but only
    // through the editor's own first save.
    for (const char* typed : {"a", "b"}) {
        ui::Key(win->TextView(), 0, Qt::NoModifier, typed);
        win->Command(kCmdSave);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadAll(file), "abmine\r\n");
}

TEST_F(ChangedElsewhereTest, ActivationOffersTheReloadOfAnUnmodifiedDocument) {
    const std::string file = WriteFile("notes.txt", "mine\r\n");
    MainWin* win = Start({file});
    Activate(win);
    QWidget other;
    other.show();
    // The window has to lose the activation before it can gain it again, so another window takes
    // it first. The wait is limited to 50 rounds of event processing.
    auto reactivate = [&] {
        other.activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != &other; ++i) {
            QApplication::processEvents();
        }
        Activate(win);
        ui::Settle();
    };
    reactivate();
    EXPECT_TRUE(boxes.empty()) << "nothing changed yet";

    WriteFile("notes.txt", kOtherText);
    // One answer for one question. A further box would get the fixture's default answer and show
    // up in the count.
    answers = {kIdNo};
    reactivate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File notes.txt\nwas changed by another program !\n\nReload it ?");
    EXPECT_EQ(Line(win, 0), "mine");
    reactivate();
    EXPECT_EQ(boxes.size(), 1u) << "declined: not asked again for the same change";

    WriteFile("notes.txt", "third version\r\n");
    answers = {kIdYes};
    reactivate();
    // The count runs on from the declined question: a new change on disk is asked about once more.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Line(win, 0), "third version");
    EXPECT_EQ(win->CurrentFileName(), file);

    // A modified document is not offered a reload; its Save asks instead.
    ui::Key(win->TextView(), 0, Qt::NoModifier, "z");
    WriteFile("notes.txt", kOtherText);
    reactivate();
    EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
