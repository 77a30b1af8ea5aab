// The text flows against the real text control through its adapter: the
// selection it shows, the replacements it makes and Esc typed into it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QScrollBar>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ui/ViewNotify.h"

#include "DialogDriver.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchFlows.h"
#include "support/TempDir.h"
#include "text/EditOps.h"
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

DialogScript::Step Fill(const char* find, const char* repl, bool confirm, bool regex = false) {
    return [=](QDialog& d) {
        auto& dialog = dynamic_cast<SearchDialog&>(d);
        ReplaceComboText(dialog.FindCombo(), QString::fromLatin1(find));
        QCheckBox* regexBox = Control<QCheckBox>(d, kCtlRegex);
        if (regexBox->isChecked() != regex) {
            ToggleWithSpace(regexBox);
        }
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

// What perl -lp makes of the lines with the program, one line each; none
// when perl cannot be run.
std::optional<std::vector<std::string>> Perl(const std::vector<std::string>& lines,
                                             const std::string& program) {
    if (std::system("perl -e 1 >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    TempDir dir("scrivo-perl");
    std::ofstream(dir.File("p.pl")) << program << "\n";
    {
        std::ofstream in(dir.File("in"), std::ios::binary);
        for (const std::string& line : lines) {
            in << line << "\n";
        }
    }
    const std::string command =
        "perl -lp '" + dir.File("p.pl") + "' '" + dir.File("in") + "' > '" + dir.File("out") + "'";
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream out(dir.File("out"), std::ios::binary);
    std::vector<std::string> result;
    for (std::string line; std::getline(out, line);) {
        result.push_back(line);
    }
    return result;
}

class TxtEditFlowTest : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& lines) {
        // A control made before goes first: it watches its document.
        target.reset();
        edit.reset();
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

std::vector<std::string> Lines(const LineStore& store) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < store.Count(); ++i) {
        lines.push_back(TextOf(store, i));
    }
    return lines;
}

// A regular expression found forward and backward, Search Next going on
// from each match, also past empty matches, to "not found".
TEST_F(TxtEditFlowTest, RegularExpressionSearchAndSearchNextWalkTheMatches) {
    Make({"int a = 10;", "long b = 200;", "x = 3"});
    struct Case {
        const char* pattern;
        bool backward;
        std::vector<TextRange> selections;  // of each match in turn
    };
    const Case kCases[] = {
        {"\\d+", false, {{0, 0, 8, 10}, {1, 1, 9, 12}, {2, 2, 4, 5}}},
        // Backward a match is the one with the last start: \b keeps it whole.
        {"\\b\\d+", true, {{2, 2, 4, 5}, {1, 1, 9, 12}, {0, 0, 8, 10}}},
        {"^", false, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}}},
        {"(?<=\\s)\\w(?=\\s)", true, {{1, 1, 5, 6}, {0, 0, 4, 5}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pattern);
        opts.Backward = c.backward;
        opts.FromCursor = false;
        script.Then(Fill(c.pattern, nullptr, false, true));
        const size_t boxes = script.boxes.size();
        EXPECT_EQ(flows.Search(*target), FlowResult::Done);
        for (size_t k = 0; k < c.selections.size(); ++k) {
            if (k > 0) {
                EXPECT_EQ(flows.SearchNext(*target), FlowResult::Done) << k;
            }
            TextRange sel = edit->Caret().Selection();
            if (sel.Empty()) {
                sel = TextRange{edit->Caret().Line(), edit->Caret().Line(), edit->Caret().Col(),
                                edit->Caret().Col()};
            }
            const TextRange& want = c.selections[k];
            EXPECT_EQ(std::min(sel.FromLine, sel.ToLine), want.FromLine) << k;
            EXPECT_EQ(std::min(sel.FromCol, sel.ToCol), want.FromCol) << k;
            EXPECT_EQ(std::max(sel.FromCol, sel.ToCol), want.ToCol) << k;
        }
        EXPECT_EQ(flows.SearchNext(*target), FlowResult::NotFound);
        EXPECT_EQ(script.boxes.size(), boxes + 1);
    }
}

// Replace all with groups: every line as perl's s///g makes it, and one Undo
// gives the whole document back.
TEST_F(TxtEditFlowTest, RegularExpressionReplaceAllEqualsPerlAndUndoesInOneStep) {
    const std::vector<std::string> original = {
        "width=10 height=20", "", "no pairs here", "depth=3", "a=1b=2 c==3 x9y", "tail=7"};
    struct Case {
        const char* pattern;
        const char* repl;
        const char* perl;
        int64_t count;
    };
    const Case kCases[] = {
        {"(\\w+)=(\\d+)", "$2<-\\1", "s#(\\w+)=(\\d+)#$2<-$1#g", 6},
        {"\\b", "|", "s#\\b#|#g", 34},
        {"(?<=\\d)(?=[a-z])", " ", "s#(?<=\\d)(?=[a-z])# #g", 2},
        {"x*", "-", "s#x*#-#g", 65},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pattern);
        Make(original);
        script.Then(Fill(c.pattern, c.repl, false, true));
        EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
        const std::vector<std::string> replaced = Lines(*store);
        if (const auto perl = Perl(original, c.perl)) {
            EXPECT_EQ(replaced, *perl);
        }
        EXPECT_EQ(flows.Replacements(), c.count);
        EXPECT_TRUE(edit->IsModified());
        EXPECT_TRUE(edit->Editor().Undo());
        EXPECT_EQ(Lines(*store), original);
    }
}

// Memory running out in a replace of every match leaves the text replaced
// or as it was, never a match taken out without its replacement; above one
// undo level the history's one step takes the replacement back and Redo
// makes it again.
TEST_F(TxtEditFlowTest, RegularExpressionReplaceAllOutOfMemoryLeavesTheTextWhole) {
    const std::vector<std::string> original = {"width=10 height=20", "depth=3", "tail=7"};
    const std::vector<std::string> replaced = {"10<-width 20<-height", "3<-depth", "7<-tail"};
    for (const int levels : {1, 50}) {
        for (int allowed = -1; allowed < 12; ++allowed) {
            SCOPED_TRACE(::testing::Message() << levels << " levels, fails after " << allowed);
            Make(original);
            doc->SetUndoLimits(levels, size_t{1} << 20);
            script.Then(Fill("(\\w+)=(\\d+)", "$2<-\\1", false, true));
            FailOneEditAllocationAfterForTesting(allowed);
            flows.Replace(*target);
            FailEditAllocationsAfterForTesting(-1);
            const std::vector<std::string> now = Lines(*store);
            EXPECT_TRUE(now == original || now == replaced) << ::testing::PrintToString(now);
            if (levels > 1 && now == replaced) {
                EXPECT_TRUE(edit->Editor().Undo());
                EXPECT_EQ(Lines(*store), original);
                EXPECT_TRUE(edit->Editor().Redo());
                EXPECT_EQ(Lines(*store), replaced);
            }
        }
    }
}

// With confirmation each match is selected in full where it stands after
// the replacements before it on its line.
TEST_F(TxtEditFlowTest, RegularExpressionConfirmationSelectsEachMatchWhereItStands) {
    Make({"a1 b22 c333"});
    std::vector<std::string> asked;
    const auto answer = [&](int id) {
        return [&, id](QDialog& d) {
            asked.push_back(edit->Editor().SelectionBytes());
            Control<QPushButton>(d, id)->click();
            return d.result();
        };
    };
    script.Then(Fill("[a-z](\\d+)", "<\\1>", true, true));
    script.Then(answer(kCtlYes));
    script.Then(answer(kCtlNo));
    script.Then(answer(kCtlYes));
    EXPECT_EQ(flows.Replace(*target), FlowResult::Done);
    EXPECT_EQ(TextOf(*store, 0), "<1> b22 <333>");
    EXPECT_EQ(asked, (std::vector<std::string>{"a1", "b22", "c333"}));
    EXPECT_EQ(flows.Replacements(), 2);
}

// Catastrophic backtracking on a 32,000-character line: the search and the
// replace say "pattern too complex" within the limits and change nothing,
// also when matches were found on the lines before.
TEST_F(TxtEditFlowTest, ACatastrophicPatternSaysTooComplexAndChangesNothing) {
    const std::string longLine =
        "x" + std::string(static_cast<size_t>(MaxLineLength) - 2, 'a') + "!";
    for (const char* pattern : {"(a|aa)+[bc]", "a{0,3000}a{0,3000}[bc]"}) {
        SCOPED_TRACE(pattern);
        Make({"aab", longLine, "ab"});
        edit->Editor().SetCaret(0, 1, false);
        opts.FromCursor = true;
        script.Then(Fill(pattern, nullptr, false, true));
        EXPECT_EQ(flows.Search(*target), FlowResult::TooComplex);
        ASSERT_FALSE(script.boxes.empty());
        EXPECT_EQ(script.boxes.back().text.toStdString(), "\npattern too complex");
        EXPECT_EQ(script.boxes.back().caption.toStdString(), "Tarn Quillet: Search ...");

        opts.FromCursor = false;
        script.Then(Fill(pattern, "z", false, true));
        EXPECT_EQ(flows.Replace(*target), FlowResult::TooComplex);
        EXPECT_EQ(script.boxes.back().text.toStdString(), "\npattern too complex");
        EXPECT_EQ(script.boxes.back().caption.toStdString(), "Tarn Quillet: Replace ...");
        EXPECT_EQ(flows.Replacements(), 0);
        EXPECT_FALSE(edit->IsModified());
        EXPECT_EQ(TextOf(*store, 0), "aab");
        EXPECT_EQ(TextOf(*store, 1), longLine);
    }
}

}  // namespace
