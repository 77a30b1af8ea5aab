// The end by a signal and what the next start finds: SIGTERM with unsaved
// text keeps it as the recovery copy, the next start offers it (both
// answers); a kept copy of a cut-short write is named once.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/EditorApp.h"
#include "app/SessionEnd.h"
#include "platform/KeptCopy.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "textview/ui/TxtEdit.h"
#include "ui/app/AppFixture.h"

namespace {

std::optional<std::string> RecordedName() {
    ProfileFile settings;
    settings.Load(SettingsFilePath());
    return settings.Find(kRecoverySection, kRecoveryKey);
}

using SessionEndTest = AppTest;

// Types into a document, ends the instance by SIGTERM and checks what it
// kept: the quit action ran with 128 + SIGTERM.
void EndBySignal(MainWin* win, EditorApp* app) {
    int code = -1;
    ASSERT_TRUE(app->WatchEndSignals());
    app->Session()->SetQuitAction([&code](int c) { code = c; });
    win->activateWindow();
    ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
    ASSERT_TRUE(win->TextView()->IsModified());
    ::raise(SIGTERM);
    for (int i = 0; i < 200 && code < 0; ++i) {
        ui::Settle();
    }
    EXPECT_EQ(code, 128 + SIGTERM);
}

TEST_F(SessionEndTest, SigtermKeepsTheUnsavedTextAndTheNextStartOffersIt) {
    const std::string file = WriteFile("notes.txt", "saved\r\n");
    MainWin* win = Start({file});
    EndBySignal(win, LastApp());
    EXPECT_EQ(ReadAll(RecoveryFilePath()), "xsaved\r\n") << "with the document's line end";
    EXPECT_EQ(RecordedName(), file);
    EXPECT_EQ(ReadAll(file), "saved\r\n") << "the file itself is not touched";
    StopLast();

    answers = {kIdYes};
    MainWin* next = Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "File notes.txt\nwas not saved when the program ended.\n\nOpen the recovered text ?");
    EXPECT_EQ(next->CurrentFileName(), file);
    EXPECT_EQ(Line(next, 0), "xsaved");
    EXPECT_TRUE(next->TextView()->IsModified()) << "recovered, not yet saved";
    EXPECT_FALSE(RecordedName().has_value()) << "offered once";
}

TEST_F(SessionEndTest, DecliningTheRecoveredTextKeepsTheDocumentAndAsksNoMore) {
    const std::string file = WriteFile("notes.txt", "saved\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    EndBySignal(win, LastApp());
    StopLast();

    answers = {kIdNo};
    MainWin* next = Start({other});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(next->CurrentFileName(), other);
    EXPECT_EQ(Line(next, 0), "other");
    StopLast();
    boxes.clear();
    Start({other});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessionEndTest, AnUnchangedDocumentLeavesNoRecoveryCopy) {
    const std::string file = WriteFile("notes.txt", "saved\r\n");
    Start({file});
    EXPECT_FALSE(LastApp()->Session()->KeepRecoveryCopy());
    EXPECT_FALSE(RecordedName().has_value());
}

// A kept copy left by a write cut short (its process is gone) is named at
// the next start, once; the copy itself stays for the user.
TEST_F(SessionEndTest, AKeptCopyOfACutShortWriteIsNamedOnce) {
    const pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string copy =
        SettingsDirectory() + "/" + kKeptCopyPrefix + std::to_string(dead) + "-1";
    const std::string original = dir_ + "/big.log";
    std::ofstream(copy, std::ios::binary) << "old bytes";
    std::ofstream(copy + kKeptCopyMarkerSuffix, std::ios::binary) << original;
    Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(original)));
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(copy)));
    EXPECT_EQ(ReadAll(copy), "old bytes");
    StopLast();
    boxes.clear();
    Start({});
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
