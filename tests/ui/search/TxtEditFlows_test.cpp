// The text flows against the real text control through its adapter: the
// selection it shows, the replacements it makes and Esc typed into it.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "DialogDriver.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchFlows.h"
#include "text/LineStore.h"
#include "textview/CancelRequest.h"
#include "textview/TxtEdit.h"
#include "textview/TxtEditSearchTarget.h"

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
        store = Store(lines);
        edit = std::make_unique<TxtEdit>(nullptr, QRect(0, 0, 400, 300), store.get(),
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
    std::unique_ptr<LineStore> store;
    std::unique_ptr<TxtEdit> edit;
    std::unique_ptr<TxtEditSearchTarget> target;
};

TEST_F(TxtEditFlowTest, SearchSelectsTheMatchesInTheControl) {
    Make({"find me", "and find me again"});
    script.Then(Fill("me", nullptr, false));
    EXPECT_EQ(flows.Search(*target), FlowResult::Done);
    EXPECT_TRUE(edit->HasSelection());
    EXPECT_EQ(edit->SelectionRange().FromCol, 5);
    EXPECT_EQ(edit->CaretCol(), 7);
    EXPECT_EQ(flows.SearchNext(*target), FlowResult::Done);
    EXPECT_EQ(edit->CaretLine(), 1);
    EXPECT_EQ(edit->SelectionRange().FromCol, 9);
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

}  // namespace
