// The text flows against the real text control through its adapter: the
// selection it shows, the replacements it makes and Esc typed into it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QScrollBar>

#include "platform/ui/ViewNotify.h"

#include "DialogDriver.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchFlows.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "textview/CancelRequest.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ui/TxtEditSearchTarget.h"

namespace {

std::unique_ptr<LineStore> Store(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(16, 16);
    for (const std::string& text : lines) {
        Line line = nullptr;
        MakeLine(text.data(), text.size(), &line);
        store->Append(line);
    }
    return store;
}

std::string TextOf(const LineStore& store, int32_t i) {
    const char* s = store.Get(i);
    return s ? s : "";
}

DialogScript::Step Fill(const char* find, const char* repl, bool confirm) {
    return [=](QDialog& d) {
        auto& dialog = dynamic_cast<SearchDialog&>(d);
        ReplaceComboText(dialog.FindCombo(), QString::fromLatin1(find));
        if (repl) {
            ReplaceComboText(dialog.ReplaceCombo(), QString::fromLatin1(repl));
            QCheckBox* box = Control<QCheckBox>(d, kCtlHexOrConfirm);
            if (box->isChecked() != confirm) {
                ToggleWithSpace(box);
            }
        }
        return PressEnter(d);
    };
}

class TxtEditFlowTest : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& lines) {
        doc = TextDocument::Create(Store(lines), 0, TextTraits{});
        store = &doc->Lines();
        edit = std::make_unique<TxtEdit>(nullptr, QRect(0, 0, 400, 300), doc.get(),
                                         QFontDatabase::systemFont(QFontDatabase::FixedFont),
                                         QColor(Qt::black), QBrush(Qt::white), EditNotifier{});
        target = std::make_unique<TxtEditSearchTarget>(*edit);
        CancelRequested = false;
    }
    void TearDown() override { CancelRequested = false; }

    SearchOpts opts;
    SearchHistories histories;
    SearchFlows flows{opts, histories, nullptr, {}};
    DialogScript script;
    std::unique_ptr<TextDocument> doc;
    const LineStore* store = nullptr;
    std::unique_ptr<TxtEdit> edit;
    std::unique_ptr<TxtEditSearchTarget> target;
};

TEST_F(TxtEditFlowTest, SearchSelectsTheMatchesInTheControl) {
    Make({"find me", "and find me again"});
    script.Then(Fill("me", nullptr, false));
    EXPECT_EQ(flows.Search(*target), FlowResult::Done);
    EXPECT_TRUE(edit->HasSelection());
    EXPECT_EQ(edit->Caret().Selection().FromCol, 5);
    EXPECT_EQ(edit->Caret().Col(), 7);
    EXPECT_EQ(flows.SearchNext(*target), FlowResult::Done);
    EXPECT_EQ(edit->Caret().Line(), 1);
    EXPECT_EQ(edit->Caret().Selection().FromCol, 9);
    EXPECT_EQ(flows.SearchNext(*target), FlowResult::NotFound);
    EXPECT_EQ(script.boxes.size(), 1u);
}

TEST_F(TxtEditFlowTest, ReplaceWithConfirmationEditsTheDocument) {
    Make({"one two one", "one"});
    script.Then(Fill("one", "1", true));
    script.Then([](QDialog& d) { return PressEnter(d); });  // "&Y"
    script.Then([](QDialog& d) {
        Control<QPushButton>(d, kCtlNo)->click();
        return d.result();
    });
    script.Then([](QDialog& d) { return PressEnter(d); });
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_EQ(TextOf(*store, 0), "1 two one");
    EXPECT_EQ(TextOf(*store, 1), "1");
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(script.PendingSteps(), 0u);
}

TEST_F(TxtEditFlowTest, EscapeTypedIntoTheControlStopsReplaceAll) {
    Make({"x x x x", "x x"});
    script.Then([this](QDialog& d) {
        QCoreApplication::postEvent(edit.get(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                                  QStringLiteral("\x1b")));
        return Fill("x", "yy", false)(d);
    });
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_EQ(flows.Replacements(), 1);
    EXPECT_EQ(TextOf(*store, 0), "yy x x x");
    EXPECT_FALSE(CancelRequested);

    // Without Esc every match is replaced.
    script.Then(Fill("x", "yy", false));
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_EQ(TextOf(*store, 0), "yy yy yy yy");
    EXPECT_EQ(TextOf(*store, 1), "yy yy");
}

// A long replace-all holds back the control's display work; what it does to
// the text must not change, and the control must show the end state after.
TEST_F(TxtEditFlowTest, LargeReplaceAllEqualsAPlainReplacementAndShowsTheEnd) {
    constexpr int kLines = 30000;
    std::vector<std::string> text;
    std::vector<std::string> expected;
    int64_t matches = 0;
    for (int i = 0; i < kLines; ++i) {
        std::string line =
            i % 3 == 0 ? "no match " + std::to_string(i) : "ab " + std::to_string(i) + " abab a";
        text.push_back(line);
        for (size_t at = line.find("ab"); at != std::string::npos; at = line.find("ab", at + 3)) {
            line.replace(at, 2, "xyz");
            ++matches;
        }
        expected.push_back(line);
    }
    Make(text);
    int64_t lastCaret = 0;
    int64_t caretNotes = 0;
    edit->SetNotifier([&](int code, int64_t value) {
        if (code == kNotifyCaret) {
            lastCaret = value;
            ++caretNotes;
        }
    });
    script.Then(Fill("ab", "xyz", false));
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_EQ(flows.Replacements(), matches);
    int wrong = 0;
    for (int i = 0; i < kLines; ++i) {
        wrong += TextOf(*store, i) != expected[static_cast<size_t>(i)] ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(edit->InBatch());
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->Caret().Line(), kLines - 1);
    EXPECT_EQ(lastCaret, CaretNotifyValue(kLines, edit->Caret().Col() + 1));
    EXPECT_LT(caretNotes, matches);  // not one per replacement
    // The scroll bar was brought to the caret near the end.
    for (QScrollBar* bar : edit->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical) {
            EXPECT_GT(bar->value(), bar->maximum() / 2);
        }
    }
}

// Esc typed while a long replace-all runs (not only before it starts)
// reaches the control and stops it, with the text replaced up to there.
TEST_F(TxtEditFlowTest, EscapeTypedDuringALongReplaceAllStopsIt) {
    constexpr int kLines = 100000;
    constexpr int kPerLine = 8;
    Make(std::vector<std::string>(kLines, "x x x x x x x x"));
    bool typed = false;
    edit->SetNotifier([&](int code, int64_t) {
        // The control reports the caret before each round of messages; the
        // key is typed in a round well into the loop, past the first line.
        if (code == kNotifyCaret && edit->Caret().Line() > 0 && !typed) {
            typed = true;
            SendKey(edit.get(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        }
    });
    script.Then(Fill("x", "yy", false));
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    const int64_t done = flows.Replacements();
    EXPECT_TRUE(typed);
    EXPECT_GT(done, kPerLine);
    EXPECT_LT(done, kLines * kPerLine);
    EXPECT_FALSE(CancelRequested);
    EXPECT_FALSE(edit->InBatch());
    // Exactly the first `done` matches were replaced.
    int64_t replaced = 0;
    int64_t misplaced = 0;
    for (int i = 0; i < kLines; ++i) {
        std::string expected;
        for (int k = 0; k < kPerLine; ++k) {
            expected += (k ? " " : "") + std::string(replaced < done ? "yy" : "x");
            replaced += replaced < done ? 1 : 0;
        }
        misplaced += TextOf(*store, i) != expected ? 1 : 0;
    }
    EXPECT_EQ(misplaced, 0);
}

// Keys other than Esc typed while a replace-all runs are held back: handled
// in the middle of the loop they would move the text under it.
TEST_F(TxtEditFlowTest, KeysTypedDuringReplaceAllDoNotReachTheText) {
    constexpr int kLines = 20000;
    Make(std::vector<std::string>(kLines, "x x x x"));
    int typed = 0;
    edit->SetNotifier([&](int code, int64_t) {
        // Rounds of messages inside the loop, past its start and before its end.
        const int32_t line = edit->Caret().Line();
        if (code == kNotifyCaret && line > 0 && line < kLines - 1 && typed < 3) {
            ++typed;
            SendKey(edit.get(), Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
            SendKey(edit.get(), Qt::Key_Delete);
        }
    });
    script.Then(Fill("x", "yy", false));
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_GT(typed, 0);
    EXPECT_EQ(flows.Replacements(), kLines * 4);
    int wrong = 0;
    for (int i = 0; i < kLines; ++i) {
        wrong += TextOf(*store, i) != "yy yy yy yy" ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    // Once the loop is over the keys reach the control again.
    edit->SetNotifier(EditNotifier{});
    edit->Editor().SetCaret(0, 0, false);
    SendKey(edit.get(), Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(TextOf(*store, 0), "zyy yy yy yy");
}

}  // namespace
