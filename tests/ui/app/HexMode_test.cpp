// Hexadecimal mode in the main window: the mode switches with their
// questions, the file commands that end in or start from hexadecimal mode,
// the edit and view commands of menu 201 and the status values of the view.
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <sstream>

#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "ui/app/AppFixture.h"

namespace {

// Tests reach hexadecimal mode by the same way as a user, through the open dialog with its box
// checked, and keep the file's path in path_ to look at the disk later.
class HexModeTest : public AppTest {
protected:
    // A binary file and the window showing it in hexadecimal mode.
    MainWin* StartInHex(const std::string& name, const std::string& bytes) {
        path_ = WriteFile(name, bytes);
        MainWin* win = StartOn({});
        dialogAnswers = {ChooseFile(path_, true)};
        win->Command(kCmdOpen);
        // These are EXPECT checks because an ASSERT of Google Test returns without a value and
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(win->HexMode());
        EXPECT_EQ(win->CurrentFileName(), path_);
        return win;
    }

    // Sets the byte in the view's document directly, without keys, so it works whether or not edit
    // mode is on. The change stays pending and the file on disk keeps its byte until a save. The
    // ASSERT ends this helper only, not the calling test.
    static void Change(MainWin* win, int32_t offset, uint8_t value) {
        ASSERT_EQ(win->HexView()->Doc().SetByte(offset, value), SetByteResult::Done);
    }

    std::string path_;
};

// The length is given because of the zero byte at offset 2. Later tests count on these offsets: a,
// b, zero, then c to h at 3 to 8, CR at 9 and LF at 10.
const std::string kBinary("ab\0cdefgh\r\n", 11);

TEST_F(HexModeTest, SwitchingModesKeepsTheFileAndSwapsTheViews) {
    const std::string path = WriteFile("t.txt", "hello\r\nworld\r\n");
    MainWin* win = StartOn({path});
    win->Command(kCmdHexMode);
    ASSERT_TRUE(win->HexMode());
    ASSERT_NE(win->HexView(), nullptr);
    EXPECT_EQ(win->HexView()->objectName(), "HexEdit");
    // The size counts the line ends: 5 + 2 + 5 + 2 = 14.
    EXPECT_EQ(win->HexView()->Doc().Size(), 14);
    // A mode has only its own view, and the other pointer is null. A view pointer must therefore
    // be fetched again after every switch.
    EXPECT_EQ(win->TextView(), nullptr);
    EXPECT_EQ(win->Session().Document(), nullptr);
    EXPECT_EQ(win->Menus().Current(), win->Menus().Hex());
    EXPECT_EQ(win->CurrentFileName(), path);
    EXPECT_FALSE(ActionOf(win, kCmdEditMode)->isChecked());

    win->Command(kCmdTextMode);
    ASSERT_FALSE(win->HexMode());
    EXPECT_EQ(win->HexView(), nullptr);
    EXPECT_EQ(win->Menus().Current(), win->Menus().Text());
    // The text is loaded again from the file, since the text document was given up on the way into
    // hexadecimal mode.
    EXPECT_EQ(Line(win, 1), "world");
    EXPECT_EQ(win->CurrentFileName(), path);
    EXPECT_EQ(win->windowTitle(), QString::fromStdString("Tarn Quillet:  " + path));

    // Text Mode (new File) gives an empty noname document.
    win->Command(kCmdHexMode);
    win->Command(kCmdTextModeNew);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
    // Nothing was changed, so none of the switches had a reason to ask.
    EXPECT_TRUE(boxes.empty());
}

// The set and line end are the text's: hex mode shows the file's size and
// time alone, and text mode names them again.
TEST_F(HexModeTest, TheFileInformationOfHexModeNamesNoSetOrLineEnd) {
    const std::string path = WriteFile("t.txt", "hello\r\nworld\r\n");
    MainWin* win = StartOn({path});
    ASSERT_TRUE(win->Status().fileInfo.endsWith("UTF-8   CR LF"))
        << win->Status().fileInfo.toStdString();
    win->Command(kCmdHexMode);
    ASSERT_TRUE(win->HexMode());
    EXPECT_TRUE(win->Status().fileInfo.startsWith("      14 Bytes"))
        << win->Status().fileInfo.toStdString();
    EXPECT_FALSE(win->Status().fileInfo.contains("UTF-8"));
    EXPECT_FALSE(win->Status().fileInfo.contains("CR LF"));
    win->Command(kCmdTextMode);
    EXPECT_TRUE(win->Status().fileInfo.endsWith("UTF-8   CR LF"));
}

TEST_F(HexModeTest, HexModeAsksAboutChangedTextFirst) {
    const std::string path = WriteFile("t.txt", "hello\r\n");
    MainWin* win = StartOn({path});
    ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
    answers = {kIdCancel};
    win->Command(kCmdHexMode);
    EXPECT_FALSE(win->HexMode());
    answers = {kIdNo};
    win->Command(kCmdHexMode);
    EXPECT_TRUE(win->HexMode());
    // No drops the typed x and shows the file as it is on disk.
    EXPECT_EQ(ReadAll(path), "hello\r\n");
    // Cancel leaves the text changed, so the second command asks once more.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(HexModeTest, TextModeOfABinaryFileAsksForANewTextFile) {
    struct Case {
        int answer;
        bool hexAfter;
        const char* name;
    };
    // No stays with the binary file in hexadecimal mode; Yes leaves it for an empty text document
    // without a name.
    for (const Case& c : {Case{kIdNo, true, "data.bin"}, Case{kIdYes, false, "[noname]"}}) {
        MainWin* win = StartInHex("data.bin", kBinary);
        boxes.clear();
        answers = {c.answer};
        win->Command(kCmdTextMode);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "data.bin\nis not a text file !\n\nCreate new text file ?");
        EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Open file ...");
        EXPECT_EQ(win->HexMode(), c.hexAfter);
        EXPECT_EQ(NamePart(win->CurrentFileName()), c.name);
        StopLast();
    }
}

TEST_F(HexModeTest, OpenInHexModeWithTheBoxClearedAsksForANewTextFile) {
    const std::string other = WriteFile("other.bin", std::string("\0\1\2", 3));
    const std::string text = WriteFile("t.txt", "plain\r\n");
    MainWin* win = StartInHex("data.bin", kBinary);

    answers = {kIdNo};  // no new text file: the chosen file in hexadecimal mode
    // The box starts checked in hexadecimal mode, so false here means that the user clears it to
    // ask for text.
    dialogAnswers = {ChooseFile(other, false)};
    win->Command(kCmdOpen);
    EXPECT_TRUE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), other);
    // Three bytes tell the chosen file from the eleven of the one opened first.
    EXPECT_EQ(win->HexView()->Doc().Size(), 3);

    answers = {kIdYes};  // a new empty text document
    dialogAnswers = {ChooseFile(path_, false)};
    win->Command(kCmdOpen);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), "[noname]");

    // From text mode again: a text file with the box checked opens in hex,
    // then a text file with the box cleared goes back to text mode.
    dialogAnswers = {ChooseFile(other, true)};
    win->Command(kCmdOpen);
    ASSERT_TRUE(win->HexMode());
    dialogAnswers = {ChooseFile(text, false)};
    win->Command(kCmdOpen);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), text);
    EXPECT_EQ(Line(win, 0), "plain");
    // Only the two binary files opened with the box cleared led to a question; the binary file
    // with the box checked and the text file did not.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(HexModeTest, SaveWritesTheChangesInPlaceWithABackup) {
    store.prepared.BAK = 1;
    MainWin* win = StartInHex("DATA.BIN", kBinary);
    Change(win, 1, 'Z');
    EXPECT_TRUE(win->HexView()->IsModified());
    win->Command(kCmdSave);
    EXPECT_FALSE(win->HexView()->IsModified());
    std::string expected = kBinary;
    expected[1] = 'Z';
    EXPECT_EQ(ReadAll(path_), expected);
    // BIN becomes ~BI, and the backup holds the bytes from before the change.
    EXPECT_EQ(ReadAll(dir_ + "/DATA.~BI"), kBinary);
}

TEST_F(HexModeTest, SaveAsCopiesThenWritesTheChangesIntoTheCopy) {
    MainWin* win = StartInHex("data.bin", kBinary);
    Change(win, 0, 'Q');
    const std::string copy = dir_ + "/copy.bin";
    dialogAnswers = {ChooseFile(copy)};
    win->Command(kCmdSaveAs);
    std::string expected = kBinary;
    expected[0] = 'Q';
    EXPECT_EQ(ReadAll(copy), expected);
    // The pending change goes into the copy alone. The file first opened must keep its bytes, so
    // saving it before copying would be wrong.
    EXPECT_EQ(ReadAll(path_), kBinary);
    EXPECT_EQ(win->CurrentFileName(), copy);
    EXPECT_FALSE(win->HexView()->IsModified());

    // A copy that cannot be made keeps the name and the changes.
    Change(win, 2, 'R');
    dialogAnswers = {ChooseFile("/proc/x.bin")};
    win->Command(kCmdSaveAs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Save file ...");
    // The name changes only once the copy exists, so the window still shows the first copy, with
    // the new change pending.
    EXPECT_EQ(win->CurrentFileName(), copy);
    EXPECT_TRUE(win->HexView()->IsModified());
}

TEST_F(HexModeTest, ClosingAskedAboutPendingChanges) {
    MainWin* win = StartInHex("data.bin", kBinary);
    Change(win, 0, 'Q');
    answers = {kIdCancel};
    EXPECT_FALSE(win->close());
    answers = {kIdYes};
    EXPECT_TRUE(win->close());
    // Yes must write the pending byte before the window goes.
    EXPECT_EQ(ReadAll(path_)[0], 'Q');
    ASSERT_EQ(boxes.size(), 2u);
    // Thirteen characters cover "File " and "data.bin"; the rest of the question is left out here.
    EXPECT_EQ(boxes[1].text.left(13), "File data.bin");
}

TEST_F(HexModeTest, BlockSaveAsCopiesTheSelectionWithItsChanges) {
    MainWin* win = StartInHex("data.bin", kBinary);
    Change(win, 2, 'C');
    win->HexView()->ToggleEditMode(false);
    // The arguments are the offset and the number of bytes, so offsets 1 to 3 are selected.
    win->HexView()->ShowMatch(1, 3, false, false);
    ASSERT_TRUE(win->HexView()->HasSelection());
    const std::string block = dir_ + "/block.bin";
    dialogAnswers = {ChooseFile(block)};
    win->Command(kCmdBlockSaveAs);
    // The bytes are b, the changed C in place of the zero, and c. The block is taken from the view
    // with its pending change, not copied from the disk.
    EXPECT_EQ(ReadAll(block), "bCc");
    EXPECT_EQ(win->CurrentFileName(), path_);
    // Writing a block saves nothing of the document itself, so the change is still pending.
    EXPECT_TRUE(win->HexView()->IsModified());
}

// After "Copy as Hex Dump" the window owns the clipboard: the first time
// another program takes it, the beep sounds, once.
TEST_F(HexModeTest, ClipboardTakenFromTheHexDumpBeepsOnce) {
    MainWin* win = StartInHex("data.bin", kBinary);
    win->Command(kCmdEditMode);
    win->HexView()->ShowMatch(0, 4, false, false);
    ASSERT_TRUE(win->HexView()->HasSelection());
    const int beeps = BeepCount();
    win->Command(kCmdCopyHexDump);
    // Clipboard changes reach the window as events, so these must be handled before the beeps are
    // counted.
    ui::Settle();
    EXPECT_EQ(BeepCount(), beeps);
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    ui::Settle();
    EXPECT_EQ(BeepCount(), beeps + 1);
    // The window lost the clipboard with the text before, so this change no longer concerns it and
    // must stay silent.
    QGuiApplication::clipboard()->setText(QStringLiteral("and more"));
    ui::Settle();
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(HexModeTest, EditAndViewCommandsOfTheHexMenu) {
    MainWin* win = StartInHex("data.bin", kBinary);
    Change(win, 0, 'Q');
    Change(win, 3, 'R');
    win->Command(kCmdUndo);  // undo all
    // The one command takes back both changes, at offsets 0 and 3, wherever the cursor is.
    EXPECT_FALSE(win->HexView()->IsModified());

    win->Command(kCmdEditMode);
    EXPECT_TRUE(win->HexView()->EditMode());
    EXPECT_TRUE(ActionOf(win, kCmdEditMode)->isChecked());
    Change(win, 0, 'Q');
    // The cursor is still on the first byte, where the change was made. As it was the only one,
    // nothing is left pending.
    win->Command(kCmdUndoAtCursor);
    EXPECT_FALSE(win->HexView()->IsModified());

    const int beeps = BeepCount();
    win->Command(kCmdCopyHexDump);  // nothing selected
    EXPECT_EQ(BeepCount(), beeps + 1);
    win->Command(kCmdCopy);
    EXPECT_EQ(BeepCount(), beeps + 2);

    win->Command(kCmdShowAllChars);
    EXPECT_TRUE(win->HexView()->ShowAll());
    EXPECT_TRUE(ActionOf(win, kCmdShowAllChars)->isChecked());
    win->Command(kCmdDosMode);
    EXPECT_TRUE(win->HexView()->DosMode());
    EXPECT_TRUE(ActionOf(win, kCmdDosMode)->isChecked());

    // Text-only commands do nothing here.
    const size_t dialogs = dialogTitles.size();
    win->Command(kCmdInsertFile);
    // The count of dialogs shows that the command did nothing, as it would have opened one in text
    // mode.
    EXPECT_EQ(dialogTitles.size(), dialogs);

    // The DOS mode of each mode is its own.
    answers = {kIdYes};  // a new text file
    win->Command(kCmdTextMode);
    ASSERT_FALSE(win->HexMode());
    // DOS mode was just switched on for the hex view and must not carry over to the text view or
    // its menu.
    EXPECT_FALSE(win->TextView()->Editor().DosMode());
    EXPECT_FALSE(ActionOf(win, kCmdDosMode)->isChecked());
}

TEST_F(HexModeTest, StatusValuesComeFromTheHexView) {
    MainWin* win = StartInHex("data.bin", kBinary);
    win->Command(kCmdEditMode);
    win->Command(kCmdEndOfFile);
    // The cursor goes to the last byte, not past it: offset 10 of 11 bytes, which is the LF.
    EXPECT_EQ(win->Status().hexAddress, 10);
    EXPECT_EQ(win->Status().hexByte, '\n');
    Change(win, 0, 'Q');
    // The notification is sent by hand so that the window takes over the state of the view at a
    // known moment.
    win->EditNotify(kNotifyModified, 0);
    EXPECT_TRUE(win->Status().modified);
    win->EditNotify(kNotifyError, kErrorReadFailed);
    EXPECT_EQ(win->Status().hint, "ERROR: Cannot open / read file !");
    // An error code of 0 clears the hint, so an old message does not stay in the status values.
    win->EditNotify(kNotifyError, 0);
    EXPECT_TRUE(win->Status().hint.isEmpty());
}

TEST_F(HexModeTest, NewInHexModeIsTextModeWithANewFile) {
    MainWin* win = StartInHex("data.bin", kBinary);
    win->Command(kCmdNew);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    // The binary file is recorded when New leaves it, as with a text file.
    EXPECT_EQ(win->Settings().recentFiles, std::vector<std::string>{path_});
}

}  // namespace

namespace {

using HexModeMoreTest = HexModeTest;

TEST_F(HexModeMoreTest, RecentFileThatIsGoneReportsInHexMode) {
    const std::string other = WriteFile("other.bin", std::string("\0\1", 2));
    MainWin* win = StartInHex("data.bin", kBinary);
    dialogAnswers = {ChooseFile(other, true)};
    win->Command(kCmdOpen);
    ASSERT_EQ(win->Settings().recentFiles, std::vector<std::string>{path_});
    // The file is removed while it is still in the recent list, which is filled from names and
    // does not follow the disk.
    ASSERT_EQ(unlink(path_.c_str()), 0);
    win->Command(kCmdRecentFirst);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "data.bin\ncannot be opened !\n\nFile is deleted or access is denied.\n"
              "No such file or directory");
    // The failed open must not have closed the file shown: its name and its two bytes are still
    // there.
    EXPECT_EQ(win->CurrentFileName(), other);
    EXPECT_EQ(win->HexView()->Doc().Size(), 2);
}

}  // namespace
