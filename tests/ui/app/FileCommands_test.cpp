// The document file commands in text mode with every answer of their
// questions: New, Open, Insert File, Save, Save As, Block Save As, the
// recent files and the close query, checked on the document, the title,
// the file name, the recent-file list and the files on disk.
#include <QComboBox>

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "app/FileMessages.h"
#include "platform/ui/Beep.h"
#include "ui/app/AppFixture.h"

namespace {

// A path counts as missing whenever stat fails, whatever the reason. No file is opened or created
// by the check, so it can be used on names that must not exist.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Each test queues its replies before it runs a command: answers holds the buttons for message
// boxes, dialogAnswers the actions for file dialogs. A dialog that finds no queued answer is
// cancelled. Afterwards the test reads what was shown from boxes, dialogTitles and shownHex.
class FileCommandsTest : public AppTest {
protected:
    // Each character goes out as its own key event with key code 0, so only the event's text says
    // what to insert. Bytes are mapped one by one as Latin-1, so a multi-byte UTF-8 character
    // would arrive as several wrong ones: keep the text ASCII.
    static void Type(MainWin* win, const char* text) {
        for (const char* p = text; *p != 0; ++p) {
            ui::Key(win->TextView(), 0, Qt::NoModifier, QString(QChar::fromLatin1(*p)));
        }
    }

    // The two blanks after the colon belong to the expected title. The path is shown in full, not
    // just its last part.
    static QString Title(const std::string& path) {
        return QString::fromStdString("Tarn Quillet:  " + path);
    }

    // Ids without an action are skipped, so the length of the result is the number of recent
    // entries the text menu really has, and an empty list gives no labels.
    static QStringList RecentLabels(MainWin* win) {
        QStringList labels;
        for (int c = kCmdRecentFirst; c <= kCmdRecentLast; ++c) {
            if (QAction* action = FindCommandAction(*win->Menus().Text(), c)) {
                labels << action->text();
            }
        }
        return labels;
    }
};

// The tail starts with its own line feed, so a test puts "File " and the bare file name directly
// in front of it.
const char* const kAskSaveTail =
    "\n was changed !\nAll changes will be lost without saving.\nSave now ?";

TEST_F(FileCommandsTest, SaveOfANewDocumentAsksForANameAndCancelKeepsIt) {
    MainWin* win = StartOn({});
    Type(win, "hello");
    win->Command(kCmdSave);  // the dialog is cancelled
    // This is an assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(dialogTitles[0], "Tarn Quillet: Save file as ...");
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    EXPECT_TRUE(win->TextView()->IsModified());

    const std::string path = dir_ + "/new.txt";
    // The answer has to be queued before the command, since Command returns only after the dialog
    // has been dealt with.
    dialogAnswers = {ChooseFile(path)};
    win->Command(kCmdSave);
    // Two dialogs have been shown by now but there is one entry, so the cancelled dialog recorded
    // nothing here.
    EXPECT_EQ(shownHex, std::vector<int>{-1});  // the save dialog has no Hex-M. box
    EXPECT_EQ(ReadAll(path), "hello");
    EXPECT_EQ(win->CurrentFileName(), path);
    EXPECT_EQ(win->windowTitle(), Title(path));
    EXPECT_FALSE(win->TextView()->IsModified());
    // The size is right-aligned to eight places: seven blanks and the 5 for "hello", which is
    // saved without a line end.
    EXPECT_TRUE(win->Status().fileInfo.startsWith("       5 Bytes"));

    // Save of a named file writes it without a dialog.
    Type(win, "!");
    win->Command(kCmdSave);
    // Still the two dialogs from before, the cancelled one and the answered one.
    EXPECT_EQ(dialogTitles.size(), 2u);
    EXPECT_EQ(ReadAll(path), "hello!");
}

TEST_F(FileCommandsTest, SaveAsWritesTheNewNameAndLeavesTheOldFile) {
    const std::string path = WriteFile("a.txt", "one\r\ntwo\r\n");
    MainWin* win = StartOn({path});
    // The caret stands at the start of a freshly opened file, so the X lands in front of "one".
    Type(win, "X");
    const std::string other = dir_ + "/b.txt";
    dialogAnswers = {ChooseFile(other)};
    win->Command(kCmdSaveAs);
    // The typed X must reach the new file alone; the file first opened keeps its bytes even though
    // its document was changed.
    EXPECT_EQ(ReadAll(path), "one\r\ntwo\r\n");
    EXPECT_EQ(ReadAll(other), "Xone\r\ntwo\r\n");
    EXPECT_EQ(win->CurrentFileName(), other);
    EXPECT_EQ(win->windowTitle(), Title(other));
    EXPECT_FALSE(Exists(dir_ + "/a.~tx"));  // BAK is off
}

TEST_F(FileCommandsTest, BackupBesideTheFileOnlyWhenSavingUnderItsOwnName) {
    // The setting goes into the store before StartOn, so that the window starts with backups on.
    store.prepared.BAK = 1;
    const std::string path = WriteFile("README.TXT", "old\r\n");
    MainWin* win = StartOn({path});
    Type(win, "new ");
    win->Command(kCmdSave);
    // The backup name puts a tilde at the front of the extension and drops its last letter, so TXT
    // becomes ~TX and the case stays. The backup holds the bytes from before the save.
    EXPECT_EQ(ReadAll(dir_ + "/README.~TX"), "old\r\n");
    EXPECT_EQ(ReadAll(path), "new old\r\n");

    // Save As under another name makes no backup of either file.
    const std::string other = dir_ + "/OTHER.TXT";
    dialogAnswers = {ChooseFile(other)};
    win->Command(kCmdSaveAs);
    EXPECT_FALSE(Exists(dir_ + "/OTHER.~TX"));
    // README.TXT now holds "new old" on disk. A second backup of it would have replaced "old"
    // here, so the unchanged text shows that Save As left the backup alone.
    EXPECT_EQ(ReadAll(dir_ + "/README.~TX"), "old\r\n");
}

// File errors keep their text and add the system's reason on a line of its
// own: a full disk says so under "cannot be saved".
TEST_F(FileCommandsTest, FileErrorsAddTheSystemsReason) {
    // The message names the file without its directory, although the full path is passed in below.
    const std::string saveText =
        "full.txt\ncannot be saved !\n\nFile is in read-only mode or the drive is not ready.";
    // lastError is an errno value, where 0 means that the system gave no reason. text is the whole
    // message expected, not only its end.
    struct Case {
        FileErrorKind kind;
        int lastError;
        std::string text;
    };
    // The reasons are the C library's own English messages for the error codes, so these rows
    // depend on that wording. The row with 0 must end without an extra line feed, and the Insert
    // row must drop the reason although a code is given.
    const Case cases[] = {
        {FileErrorKind::Save, ENOSPC, saveText + "\nNo space left on device"},
        {FileErrorKind::BlockSave, EACCES, saveText + "\nPermission denied"},
        {FileErrorKind::Save, 0, saveText},
        {FileErrorKind::Insert, ENOSPC,  // not a text file: the system has nothing to add
         "full.txt\ncannot be inserted !\n\nFile is not a text file."},
    };
    for (const Case& c : cases) {
        // Without this the count below would include the boxes of the earlier cases.
        boxes.clear();
        // The function is called directly with an outcome built by hand, so no disk has to be
        // filled to see the message for one.
        ShowFileError(nullptr, dir_ + "/full.txt", c.kind,
                      FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, c.lastError));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(), c.text);
    }
}

TEST_F(FileCommandsTest, FailedSaveReportsAndKeepsNameAndChanges) {
    const std::string path = WriteFile("a.txt", "text\r\n");
    MainWin* win = StartOn({path});
    Type(win, "Z");
    // No file can be made in this directory, whoever runs the test.
    const std::string bad = "/proc/c.txt";
    dialogAnswers = {ChooseFile(bad)};
    win->Command(kCmdSaveAs);
    ASSERT_EQ(boxes.size(), 1u);
    // The system's reason follows on a line of its own.
    const std::string partText =
        "c.txt\ncannot be saved !\n\nFile is in read-only mode or the drive is not ready.\n";
    const std::string text = boxes[0].text.toStdString();
    // Only the fixed part is compared word for word, because the reason depends on what the system
    // reports for this directory. The next two checks ask for some text after it and for no
    // further line feed, so the reason is exactly one line.
    EXPECT_EQ(text.substr(0, partText.size()), partText);
    EXPECT_GT(text.size(), partText.size()) << text;
    EXPECT_EQ(text.find('\n', partText.size()), std::string::npos) << text;
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Save file ...");
    EXPECT_EQ(boxes[0].Icon(), kMbIconStop);
    // A failed Save As must leave everything as it was: name, title, the mark for unsaved changes
    // and the old file on disk. Taking over the new name before the write succeeds would break
    // this.
    EXPECT_EQ(win->CurrentFileName(), path);
    EXPECT_EQ(win->windowTitle(), Title(path));
    EXPECT_TRUE(win->TextView()->IsModified());
    EXPECT_EQ(ReadAll(path), "text\r\n");
}

TEST_F(FileCommandsTest, CloseQueryAnswers) {
    const std::string path = WriteFile("Doc.txt", "text\r\n");
    // closes is both the expected result of close() and the expected answer to whether the file
    // was recorded as recent.
    struct Case {
        int answer;
        bool closes;
        const char* onDisk;
    };
    for (const Case& c : {Case{kIdCancel, false, "text\r\n"}, Case{kIdNo, true, "text\r\n"},
                          Case{kIdYes, true, "Atext\r\n"}}) {
        // The file is written afresh in each round, so the "Atext" left by a Yes cannot reach
        // another round if the order of the cases changes.
        WriteFile("Doc.txt", "text\r\n");
        MainWin* win = StartOn({path});
        Type(win, "A");
        boxes.clear();
        answers = {c.answer};
        // QWidget::close returns false when the window refuses the close event, which is what
        // Cancel must lead to.
        EXPECT_EQ(win->close(), c.closes) << c.answer;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString("File Doc.txt") + kAskSaveTail);
        EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Close file ...");
        EXPECT_EQ(boxes[0].Buttons(), kMbYesNoCancel);
        EXPECT_EQ(boxes[0].Icon(), kMbIconQuestion);
        EXPECT_EQ(ReadAll(path), c.onDisk);
        // A close that went ahead recorded the file as the most recent one.
        EXPECT_EQ(!win->Settings().recentFiles.empty() && win->Settings().recentFiles[0] == path,
                  c.closes);
        // The window of this round is ended before the next round starts another one.
        StopLast();
    }
}

TEST_F(FileCommandsTest, YesOnANewDocumentWhoseSaveIsCancelledCancelsTheClose) {
    MainWin* win = StartOn({});
    Type(win, "x");
    answers = {kIdYes};
    // Yes leads to a save, the save needs a name, and the name dialog finds no queued answer. The
    // cancel has to travel all the way back, or the window would close and lose the text.
    EXPECT_FALSE(win->close());  // the save dialog is cancelled
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(dialogTitles.size(), 1u);
}

TEST_F(FileCommandsTest, NewAsksFirstAndGivesAnEmptyNoname) {
    const std::string path = WriteFile("a.txt", "text\r\n");
    MainWin* win = StartOn({path});
    Type(win, "q");
    answers = {kIdCancel};
    win->Command(kCmdNew);
    // After Cancel the document is still open and still changed, which is why the second New below
    // asks again and needs its own answer.
    EXPECT_EQ(win->CurrentFileName(), path);
    answers = {kIdNo};
    win->Command(kCmdNew);
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    EXPECT_EQ(win->windowTitle(), "Tarn Quillet:  [noname]");
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
    EXPECT_FALSE(win->TextView()->IsModified());
    // The file information describes a file on disk, and a new document has none.
    EXPECT_TRUE(win->Status().fileInfo.isEmpty());
    // The file is recorded when New really leaves it. The cancelled attempt adds no second entry.
    EXPECT_EQ(win->Settings().recentFiles, std::vector<std::string>{path});
}

TEST_F(FileCommandsTest, OpenTextFilesAndTheQuestionsOfOtherFiles) {
    const std::string first = WriteFile("first.txt", "first\r\n");
    // The length is given because the data has a zero byte after "ab", where a conversion from a
    // plain literal would stop. The seven bytes are a, b, zero, c, d, CR and LF.
    const std::string binary = WriteFile("data.bin", std::string("ab\0cd\r\n", 7));
    MainWin* win = StartOn({first});

    // Cancelling the dialog changes nothing; the open dialog offers Hex-M.
    win->Command(kCmdOpen);
    EXPECT_EQ(dialogTitles.back(), "Tarn Quillet: Open file ...");
    EXPECT_EQ(win->CurrentFileName(), first);

    // A binary file: No keeps the document.
    answers = {kIdNo};
    dialogAnswers = {ChooseFile(binary)};
    win->Command(kCmdOpen);
    // shownHex tells the state of the Hex-M. box when the dialog came up: -1 for no box, 0 for
    // cleared, 1 for checked. In text mode it starts cleared.
    EXPECT_EQ(shownHex, std::vector<int>{0});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "data.bin\nis not a text file !\n\nSwitch to Hex mode ?");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Open file ...");
    EXPECT_EQ(boxes[0].Buttons(), kMbYesNo);
    // The question comes after the file is chosen but before the open document is given up, so No
    // still finds the name, the text and the mode untouched.
    EXPECT_EQ(win->CurrentFileName(), first);
    EXPECT_EQ(Line(win, 0), "first");
    EXPECT_FALSE(win->HexMode());

    // Yes shows it in hexadecimal mode.
    answers = {kIdYes};
    dialogAnswers = {ChooseFile(binary)};
    win->Command(kCmdOpen);
    EXPECT_TRUE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), binary);
    EXPECT_EQ(win->windowTitle(), Title(binary));
}

TEST_F(FileCommandsTest, OpenOfAMissingNameCreatesAnEmptyFile) {
    MainWin* win = StartOn({});
    const std::string fresh = dir_ + "/fresh.txt";
    answers = {kIdYes};  // the dialog's own question before a new name
    dialogAnswers = {ChooseFile(fresh)};
    win->Command(kCmdOpen);
    // The dialog's question is the only one; opening the new name must not ask again or report an
    // error.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Exists(fresh));
    // The file is on disk with zero bytes right after the open, before any Save.
    EXPECT_EQ(ReadAll(fresh), "");
    EXPECT_EQ(win->CurrentFileName(), fresh);
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
}

TEST_F(FileCommandsTest, OpenWithHexBoxCheckedShowsTheFileInHexMode) {
    const std::string text = WriteFile("t.txt", "abc\r\n");
    MainWin* win = StartOn({});
    // The second argument sets the Hex-M. box, here checked.
    dialogAnswers = {ChooseFile(text, true)};
    win->Command(kCmdOpen);
    EXPECT_TRUE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), text);
    // A text file may be viewed in hexadecimal mode without a question; only the way from a binary
    // file to text needs one.
    EXPECT_TRUE(boxes.empty());

    // In hexadecimal mode the box starts checked and the file must exist:
    // the dialog refuses a missing name and nothing changes.
    dialogAnswers = {ChooseFile(dir_ + "/missing.bin", true)};
    win->Command(kCmdOpen);
    EXPECT_EQ(shownHex.back(), 1);
    EXPECT_EQ(win->CurrentFileName(), text);
    EXPECT_TRUE(win->HexMode());
}

// Other programs' recent-file menus read the desktop's shared list: a file
// opened, saved under a new name or opened in hex mode is named there, with
// the type of the mode it was used in.
TEST_F(FileCommandsTest, OpenedAndSavedFilesReachTheDesktopsRecentList) {
    const std::string path = WriteFile("a.txt", "one\n");
    // The file named at the start counts as opened too, so it must turn up in the desktop's list
    // like the others.
    MainWin* win = StartOn({path});
    Type(win, "X");
    const std::string other = dir_ + "/b.txt";
    dialogAnswers = {ChooseFile(other)};
    win->Command(kCmdSaveAs);
    const std::string bin = WriteFile("c.bin", std::string("\0\1", 2));
    dialogAnswers = {ChooseFile(bin, true)};
    // Save As has cleared the mark for unsaved changes, so this open asks nothing and no box
    // answer is queued.
    win->Command(kCmdOpen);
    ASSERT_TRUE(win->HexMode());

    // The list is looked up in a home directory inside the test's own directory, not in that of
    // the user running the test.
    const std::string list = ReadAll(dir_ + "/home/.local/share/recently-used.xbel");
    // Cuts out one file's entry, from its href to the closing tag, so that a type found in it
    // cannot belong to another file. A file that is not listed gives an empty string, in which the
    // searches below find nothing and fail. The path is compared as it stands, so it must hold no
    // characters that a URI would escape.
    const auto bookmark = [&](const std::string& file) {
        const size_t at = list.find("href=\"file://" + file + "\"");
        const size_t end = list.find("</bookmark>", at);
        return at == std::string::npos ? std::string() : list.substr(at, end - at);
    };
    EXPECT_NE(bookmark(path).find("text/plain"), std::string::npos) << list;
    EXPECT_NE(bookmark(other).find("text/plain"), std::string::npos) << list;
    EXPECT_NE(bookmark(bin).find("application/octet-stream"), std::string::npos) << list;
}

TEST_F(FileCommandsTest, InsertFileAtTheCaretAndItsErrors) {
    const std::string path = WriteFile("a.txt", "top\r\n");
    const std::string part = WriteFile("part.txt", "one\r\ntwo\r\n");
    const std::string binary = WriteFile("data.bin", std::string("a\0b\r\n", 5));
    MainWin* win = StartOn({path});
    dialogAnswers = {ChooseFile(part)};
    win->Command(kCmdInsertFile);
    EXPECT_EQ(dialogTitles.back(), "Tarn Quillet: Insert file ...");
    EXPECT_EQ(shownHex, std::vector<int>{-1});
    // The caret is at the very start, and part.txt ends with a line end, so its two lines come
    // before "top" and "top" keeps a line of its own.
    EXPECT_EQ(Line(win, 0), "one");
    EXPECT_EQ(Line(win, 1), "two");
    EXPECT_EQ(Line(win, 2), "top");
    EXPECT_TRUE(win->TextView()->IsModified());
    EXPECT_EQ(win->CurrentFileName(), path);

    dialogAnswers = {ChooseFile(binary)};
    win->Command(kCmdInsertFile);
    // One box in all, so the successful insert before it showed none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "data.bin\ncannot be inserted !\n\nFile is not a text file.");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Insert file ...");
}

TEST_F(FileCommandsTest, BlockSaveAsWritesTheSelectionOnly) {
    const std::string path = WriteFile("a.txt", "alpha\r\nbeta\r\ngamma\r\n");
    MainWin* win = StartOn({path});
    // The beep counter runs on through the test, so only its difference from this value means
    // anything.
    const int beeps = BeepCount();
    win->Command(kCmdBlockSaveAs);  // no selection: nothing happens
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_EQ(BeepCount(), beeps);

    win->TextView()->Editor().SetCaret(2, 0, false);
    win->TextView()->Editor().SetCaret(2, 1, true);
    const std::string block = dir_ + "/block.txt";
    dialogAnswers = {ChooseFile(block)};
    win->Command(kCmdBlockSaveAs);
    EXPECT_EQ(dialogTitles.back(), "Tarn Quillet: Save block ...");
    // Without the first two letters "alpha" leaves "pha", then comes its line end, then "be" of
    // "beta". No line end is added after the last piece.
    EXPECT_EQ(ReadAll(block), "pha\r\nbe");
    // Saving a block is not a Save As: the document keeps its own name.
    EXPECT_EQ(win->CurrentFileName(), path);

    dialogAnswers = {ChooseFile("/proc/x.txt")};
    win->Command(kCmdBlockSaveAs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Save block ...");
    EXPECT_TRUE(boxes[0].text.startsWith("x.txt\ncannot be saved !"));
}

TEST_F(FileCommandsTest, SixOpensLeaveFiveRecentEntriesWithTheirLabels) {
    std::vector<std::string> files;
    for (int i = 1; i <= 6; ++i) {
        files.push_back(WriteFile("f" + std::to_string(i) + ".txt", "x\r\n"));
    }
    MainWin* win = StartOn({files[0]});
    for (int i = 1; i < 6; ++i) {
        dialogAnswers = {ChooseFile(files[static_cast<size_t>(i)])};
        win->Command(kCmdOpen);
        // The loop stops at the first open that fails, since the order checked below depends on
        // every one of them.
        ASSERT_EQ(win->CurrentFileName(), files[static_cast<size_t>(i)]);
    }
    // f1 .. f5 were closed, most recent first.
    EXPECT_EQ(win->Settings().recentFiles,
              (std::vector<std::string>{files[4], files[3], files[2], files[1], files[0]}));
    // f1 is still in the list when it is chosen. The closed f6 goes in front and makes six
    // entries, so the oldest, f1, is dropped.
    dialogAnswers = {ChooseFile(files[0])};
    win->Command(kCmdOpen);  // closes f6: f1 drops out of the list
    EXPECT_EQ(win->Settings().recentFiles,
              (std::vector<std::string>{files[5], files[4], files[3], files[2], files[1]}));
    const QStringList labels = RecentLabels(win);
    ASSERT_EQ(labels.size(), 5);
    // The ampersand makes the digit the entry's mnemonic key, and the digits follow the order of
    // the list from 1.
    EXPECT_EQ(labels[0], QString::fromStdString("&1 " + files[5]));
    EXPECT_EQ(labels[4], QString::fromStdString("&5 " + files[1]));
    // The hex menu must carry the same entries although the window is in text mode, so that they
    // are right after a switch.
    ASSERT_NE(FindCommandAction(*win->Menus().Hex(), kCmdRecentLast), nullptr);
    EXPECT_EQ(FindCommandAction(*win->Menus().Hex(), kCmdRecentLast)->text(), labels[4]);
}

TEST_F(FileCommandsTest, ReopeningARecentFileMovesItFrontAndKeepsTheLines) {
    const std::string a = WriteFile("a.txt", "0\r\n1\r\n2\r\n3\r\n4\r\n");
    const std::string b = WriteFile("b.txt", "0\r\n1\r\n2\r\n");
    const std::string c = WriteFile("c.txt", "c\r\n");
    MainWin* win = StartOn({a});
    // The line of the caret at the moment of closing is what the list remembers: 3 for a, and 2
    // for b below.
    win->TextView()->Editor().SetCaret(0, 3, false);
    dialogAnswers = {ChooseFile(b)};
    win->Command(kCmdOpen);
    win->TextView()->Editor().SetCaret(0, 2, false);
    dialogAnswers = {ChooseFile(c)};
    win->Command(kCmdOpen);
    EXPECT_EQ(win->Settings().recentFiles, (std::vector<std::string>{b, a}));
    // The two lists run in parallel: recentLines[i] belongs to recentFiles[i], so a change to one
    // must move the other in the same way.
    EXPECT_EQ(win->Settings().recentLines, (std::vector<int32_t>{2, 3}));

    win->Command(kCmdRecentFirst + 1);  // a
    EXPECT_EQ(win->CurrentFileName(), a);
    // The caret returns to the line stored with the entry.
    EXPECT_EQ(win->TextView()->Caret().Line(), 3);
    // The file closed goes in front; the others keep their lines.
    EXPECT_EQ(win->Settings().recentFiles, (std::vector<std::string>{c, b, a}));
    EXPECT_EQ(win->Settings().recentLines, (std::vector<int32_t>{0, 2, 3}));

    // Closing the reopened file moves it to the front with its new line.
    win->TextView()->Editor().SetCaret(0, 1, false);
    // The entry is looked up before the list changes: position 0 is c now, although closing a puts
    // a in front.
    win->Command(kCmdRecentFirst);  // c
    EXPECT_EQ(win->CurrentFileName(), c);
    EXPECT_EQ(win->Settings().recentFiles, (std::vector<std::string>{a, c, b}));
    EXPECT_EQ(win->Settings().recentLines, (std::vector<int32_t>{1, 0, 2}));

    // A command past the list does nothing.
    win->Command(kCmdRecentLast);
    EXPECT_EQ(win->CurrentFileName(), c);
}

TEST_F(FileCommandsTest, HandOverClosesRecordOnlyTheFirstFile) {
    const std::string a = WriteFile("a.txt", "a\r\n");
    const std::string b = WriteFile("b.txt", "b\r\n");
    const std::string c = WriteFile("c.txt", "c\r\n");
    const std::string d = WriteFile("d.txt", "d\r\n");
    MainWin* win = StartOn({a});
    win->OpenHandedOverFile(QByteArray::fromStdString(b), false);
    win->OpenHandedOverFile(QByteArray::fromStdString(c), false);
    EXPECT_EQ(win->CurrentFileName(), c);
    // The first hand-over closes a, which is recorded. The second closes b, which is not.
    EXPECT_EQ(win->Settings().recentFiles, std::vector<std::string>{a});
    // An ordinary open records the file it replaces again.
    dialogAnswers = {ChooseFile(d)};
    win->Command(kCmdOpen);
    // Only c, the file open at that moment, is added; b stays out for good.
    EXPECT_EQ(win->Settings().recentFiles, (std::vector<std::string>{c, a}));
}

}  // namespace

namespace {

using FileFiltersTest = FileCommandsTest;

// The alias gives these tests a suite name of their own while they use the same fixture.
TEST_F(FileFiltersTest, TheDialogsOfferTheFiltersOfTheSettings) {
    store.prepared.filters = {{"Text", "*.txt"}, {"Sources", "*.c;*.h"}};
    MainWin* win = StartOn({});
    QStringList offered;
    // This answer is a function that runs while the dialog is up, so it can look inside. It fills
    // offered by reference and then cancels, which leaves the document alone. If the box is not
    // found, offered stays empty and the size check fails.
    dialogAnswers = {[&offered](QDialog& dialog) {
        if (auto* types = dialog.findChild<QComboBox*>(ControlName(kCtlFileTypes))) {
            for (int i = 0; i < types->count(); ++i) {
                offered << types->itemText(i);
            }
        }
        return static_cast<int>(QDialog::Rejected);
    }};
    win->Command(kCmdOpen);
    ASSERT_EQ(offered.size(), 2);
    // Only the start is compared, so the entry may show more than the name, such as its patterns.
    EXPECT_TRUE(offered[0].startsWith("Text"));
    EXPECT_TRUE(offered[1].startsWith("Sources"));

    // Cancelling the filters dialog keeps the list for the exit.
    win->Command(kCmdFileFilters);
    win->close();
    // The settings are read from store.written only after the window has been ended, because the
    // exit is what writes them.
    StopLast();
    EXPECT_EQ(store.written.filters, store.prepared.filters);
}

}  // namespace
