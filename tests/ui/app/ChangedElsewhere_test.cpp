// A document's file changed by another program: Save asks before it
// overwrites (Yes writes, No keeps the document unsaved), and activating the
// window offers the reload once for each change, a modified document's with
// the warning that its edits are lost.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/MainWin.h"
#include "hex/ui/HexEdit.h"
#include "textview/ui/TxtEdit.h"
#include "ui/app/AppFixture.h"

namespace {

// Runs a real main window on notes.txt and rewrites that file behind its back with WriteFile, then
// triggers the check by the save command or by moving activation away and back. Questions collect
// in boxes, and each reply is taken from the front of answers, so a test queues its reply before
// the step that asks and counts boxes afterwards. The count is cumulative until boxes is cleared,
// which is how a repeated or missing question shows up. Tests that loop end their instance with
// StopLast before the next round starts one on the same file.
class ChangedElsewhereTest : public AppTest {
protected:
    // Activates another window and then the editor's again.
    void Reactivate(MainWin* win) {
        other_.show();
        other_.activateWindow();
        // The editor has to lose activation first: if it were still active, Activate would return
        // at once and no new activation would reach it. Events are pumped for at most 50 rounds.
        for (int i = 0; i < 50 && QApplication::activeWindow() != &other_; ++i) {
            QApplication::processEvents();
        }
        Activate(win);
        ui::Settle();
    }

private:
    QWidget other_;
};

constexpr const char* kOverwriteQuestion =
    "File notes.txt\nwas changed by another program !\n\nOverwrite it ?";
constexpr const char* kOtherText = "written by another program\r\n";

TEST_F(ChangedElsewhereTest, SaveAsksBeforeItOverwritesAnotherProgramsChange) {
    struct Case {
        int answer;
        const char* fileAfter;
        bool modifiedAfter;
    };
    // Typing x at the start turns mine into xmine. No leaves the other program's text on disk and
    // the document modified; Yes writes xmine and clears the modified state.
    for (const Case& c : {Case{kIdNo, kOtherText, true}, Case{kIdYes, "xmine\r\n", false}}) {
        const std::string file = WriteFile("notes.txt", "mine\r\n");
        boxes.clear();
        MainWin* win = Start({file});
        Activate(win);
        ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
        WriteFile("notes.txt", kOtherText);
        // One reply for one question; with the queue empty, the fixture would answer kIdOk.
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
    // The second save is the real check: it would ask if the window took its own first write for a
    // foreign one. The caret moves on after a, so b lands behind it and the file becomes abmine.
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
    answers = {kIdNo};
    reactivate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File notes.txt\nwas changed by another program !\n\nReload it ?");
    EXPECT_EQ(Line(win, 0), "mine");
    // No file change and no queued reply here, so a repeated question would raise the count to 2.
    reactivate();
    EXPECT_EQ(boxes.size(), 1u) << "declined: not asked again for the same change";

    // A further write counts as a new change, so the question returns although the previous one
    // was declined.
    WriteFile("notes.txt", "third version\r\n");
    answers = {kIdYes};
    reactivate();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Line(win, 0), "third version");
    EXPECT_EQ(win->CurrentFileName(), file);
}

// A modified document hears of each change once; No (the default) keeps the
// edits and leaves the question before Save as it was, Yes reloads.
TEST_F(ChangedElsewhereTest, ActivationOffersAModifiedDocumentsReloadOnceForEachChange) {
    constexpr const char* kReloadQuestion =
        "File notes.txt\nwas changed by another program !\n\nReload it and lose your changes ?";
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex mode" : "text mode");
        boxes.clear();
        const std::string file = WriteFile("notes.txt", "mine\r\n");
        MainWin* win = Start({file});
        Activate(win);
        if (hex) {
            win->Command(kCmdHexMode);
            // Changes the byte in the document directly, m to M, so hex mode has an unsaved edit
            // without any key input.
            ASSERT_EQ(win->HexView()->Doc().SetByte(0, 'M'), SetByteResult::Done);
        } else {
            ui::Key(win->TextView(), 0, Qt::NoModifier, "z");
        }
        Reactivate(win);
        EXPECT_TRUE(boxes.empty()) << "nothing changed yet";

        WriteFile("notes.txt", kOtherText);
        answers = {kIdNo};
        Reactivate(win);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kReloadQuestion);
        EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Open file ...");
        EXPECT_EQ(boxes[0].Buttons(), kMbYesNo);
        EXPECT_TRUE(boxes[0].SecondIsDefault()) << "Enter keeps the edits";
        EXPECT_TRUE(hex ? win->HexView()->IsModified() : win->TextView()->IsModified());
        Reactivate(win);
        EXPECT_EQ(boxes.size(), 1u) << "said once for this change";

        // Declining the reload does not accept the file's new state: Save still asks, and No
        // leaves the other program's text in place.
        answers = {kIdNo};
        win->Command(kCmdSave);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, kOverwriteQuestion);
        EXPECT_EQ(ReadAll(file), kOtherText);

        WriteFile("notes.txt", "third version\r\n");
        answers = {kIdYes};
        Reactivate(win);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].text, kReloadQuestion);
        EXPECT_FALSE(hex ? win->HexView()->IsModified() : win->TextView()->IsModified());
        if (hex) {
            // The first byte of the third version, not the edited M, shows that the hex document
            // was read again.
            EXPECT_EQ(win->HexView()->Doc().ValueAt(0), 't');
        } else {
            EXPECT_EQ(Line(win, 0), "third version");
        }
        // Yes to the reload drops the edits without writing anything to the file.
        EXPECT_EQ(ReadAll(file), "third version\r\n");
        StopLast();
    }
}

}  // namespace
