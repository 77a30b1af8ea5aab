// The end by a signal and what the next start finds: SIGTERM with unsaved
// text keeps it as a recovery copy, the next start offers it (both
// answers), the copies of two editors each with its own name; a kept copy
// of a cut-short write is offered, put back or dropped, then gone.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "app/EditorApp.h"
#include "app/SessionEnd.h"
#include "platform/KeptCopy.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/RecoveryCopy.h"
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
    const std::vector<RecoveryCopyInfo> kept = FindRecoveryCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0].copy), "xsaved\r\n") << "with the document's line end";
    EXPECT_EQ(kept[0].original, file);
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
    EXPECT_TRUE(FindRecoveryCopies().empty()) << "offered once";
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

// A signal that ends the program while it asks about a recovered text is
// no answer, though it closes the box as No would: the copy stays for the
// next start.
TEST_F(SessionEndTest, ASignalWhileAskingKeepsTheCopyForTheNextStart) {
    const std::string file = WriteFile("notes.txt", "saved\r\n");
    MainWin* win = Start({file});
    EndBySignal(win, LastApp());
    StopLast();
    int code = -1;
    {
        const ScopedDialogHandlers endWhileAsking([&](const MessageBoxRequest&) {
            EditorApp* app = LastApp();
            app->Session()->SetQuitAction([&code](int c) { code = c; });
            EXPECT_TRUE(app->WatchEndSignals());
            ::raise(SIGTERM);
            for (int i = 0; i < 200 && code < 0; ++i) {
                ui::Settle();
            }
            return kIdNo;
        });
        Start({});
    }
    EXPECT_EQ(code, 128 + SIGTERM);
    StopLast();
    answers = {kIdYes};
    MainWin* next = Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Line(next, 0), "xsaved");
}

TEST_F(SessionEndTest, AnUnchangedDocumentLeavesNoRecoveryCopy) {
    const std::string file = WriteFile("notes.txt", "saved\r\n");
    Start({file});
    EXPECT_FALSE(LastApp()->Session()->KeepRecoveryCopy());
    EXPECT_FALSE(RecordedName().has_value());
    EXPECT_TRUE(FindRecoveryCopies().empty());
}

// Two editors of one user ended together: each keeps its own text beside
// its own file's name, and the next start offers both, one by one.
TEST_F(SessionEndTest, TwoEditorsEndedTogetherKeepEachItsOwnText) {
    const std::string one = WriteFile("one.txt", "one\n");
    const std::string two = WriteFile("two.txt", "two\n");
    // Both run, each in a session of its own as over ssh (no hand-over),
    // before either keeps its text.
    std::vector<std::pair<MainWin*, EditorApp*>> editors;
    for (const std::string& file : {one, two}) {
        const std::string run = MakeDir(std::string(NamePart(file)) + ".run");
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        MainWin* win = Start({file});
        ASSERT_NE(win, nullptr);
        editors.emplace_back(win, LastApp());
    }
    for (const auto& [win, app] : editors) {
        Activate(win);
        ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
        ASSERT_TRUE(app->Session()->KeepRecoveryCopy());
    }
    StopLast();
    StopLast();
    std::map<std::string, std::string> texts;
    for (const RecoveryCopyInfo& info : FindRecoveryCopies()) {
        texts[info.original] = ReadAll(info.copy);
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{one, "xone\n"}, {two, "xtwo\n"}}));

    // Yes to the first, then Yes to the second, dropping the first unsaved.
    answers = {kIdYes, kIdYes, kIdNo};
    MainWin* next = Start({});
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[2].text.contains(QStringLiteral("was changed")));
    EXPECT_EQ(Line(next, 0), texts[next->CurrentFileName()].substr(0, 4));
    EXPECT_TRUE(FindRecoveryCopies().empty());
}

// A kept copy left by a write cut short (its process is gone) is offered at
// the next start: Cancel keeps it for the start after, No drops it, Yes puts
// the old bytes back; either way it is then gone.
TEST_F(SessionEndTest, AKeptCopyOfACutShortWriteIsOfferedThenGone) {
    const pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string copy =
        SettingsDirectory() + "/" + kKeptCopyPrefix + std::to_string(dead) + "-1";
    const std::string original = WriteFile("big.log", "mixed new and old");
    for (const int answer : {kIdCancel, kIdNo, kIdYes}) {
        std::ofstream(copy, std::ios::binary) << "old bytes";
        std::ofstream(copy + kKeptCopyMarkerSuffix, std::ios::binary) << original;
        answers = {answer};
        boxes.clear();
        Start({});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(original)));
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(copy)));
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Put the old contents back ?")));
        EXPECT_EQ(ReadAll(original), answer == kIdYes ? "old bytes" : "mixed new and old");
        StopLast();
        boxes.clear();
        Start({});
        EXPECT_EQ(boxes.size(), answer == kIdCancel ? 1u : 0u) << "answer " << answer;
        StopLast();
    }
    EXPECT_EQ(ReadAll(copy), "");
}

}  // namespace
