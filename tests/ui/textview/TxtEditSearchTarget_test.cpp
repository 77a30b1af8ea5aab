// The search flows on a real TxtEdit through its search target: search,
// search next and replace with and without confirmation, the dialogs and
// boxes answered through the test hooks.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

#include "TxtEditFixture.h"
#include "editor/ui/ResourceIds.h"
#include "platform/ui/Dialogs.h"
#include "search/SearchOpts.h"
#include "search/ui/ConfirmReplaceDialog.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchDialogIds.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"
#include "textview/CancelRequest.h"
#include "textview/ui/TxtEditSearchTarget.h"

namespace {

// What the test answers: the texts and option boxes of the search and
// replace dialogs, and the answers to the confirmations in turn.
struct Script {
    QString Find;
    QString Replace;
    // A set of kOpt bits; Fill() translates them into the check boxes of the dialog.
    uint16_t Flags;
    // One button id for each expected question, used up in order. A question beyond the last entry
    // fails the test.
    std::vector<int> Confirms;
};

// What a flow showed while it ran.
struct Shown {
    std::vector<QString> Find;          // the text each dialog opened with
    std::vector<TextRange> AskedAbout;  // the selection at each confirmation
    std::vector<MessageBoxRequest> Boxes;
};

class TxtEditSearchTargetTest : public TxtEditTest {
protected:
    FlowResult Run(const Script& script, FlowResult (SearchFlows::*flow)(TextSearchTarget&)) {
        // Starts each run with an empty record, so the checks after a run see only what that flow
        // showed.
        shown_ = Shown{};
        // Lives outside the handler, which captures it by reference, so the count carries on from
        // one confirmation to the next.
        size_t confirm = 0;
        // The handlers have to be in place before the flow starts, and they last until this object
        // goes out of scope at the end of Run().
        const ScopedDialogHandlers answers(
            [this](const MessageBoxRequest& box) {
                shown_.Boxes.push_back(box);
                return kIdOk;
            },
            [this, &script, &confirm](QDialog& dialog) {
                if (auto* search = qobject_cast<SearchDialog*>(&dialog)) {
                    // Read before Fill() overwrites it, because the text the dialog offered by
                    // itself is what the test wants to see.
                    shown_.Find.push_back(search->FindCombo()->currentText());
                    Fill(*search, script);
                    search->accept();
                    return static_cast<int>(QDialog::Accepted);
                }
                if (qobject_cast<ConfirmReplaceDialog*>(&dialog) != nullptr &&
                    confirm < script.Confirms.size()) {
                    // Taken while the question is open, the one moment at which the selection
                    // shows which match is being asked about.
                    shown_.AskedAbout.push_back(edit_->Caret().Selection());
                    return script.Confirms[confirm++];
                }
                ADD_FAILURE() << "unexpected dialog";
                // Cancelling lets the flow come to an end after the failure has been recorded.
                return kIdCancel;
            });
        TxtEditSearchTarget target(*edit_);
        // Calls whichever flow the test passed in. The target is new for each run but flows_
        // belongs to the fixture, which lets SearchNext go on from an earlier Search.
        return (flows_.*flow)(target);
    }

    static void Fill(SearchDialog& dialog, const Script& script) {
        dialog.FindCombo()->setEditText(script.Find);
        // The combo is null in a dialog without a replacement field, so the script's Replace text
        // is then unused.
        if (dialog.ReplaceCombo() != nullptr)
            dialog.ReplaceCombo()->setEditText(script.Replace);
        // Both kinds of dialog share the control kCtlHexOrConfirm, so the kind decides which
        // option bit its box stands for.
        const bool replace = dialog.Kind() == SearchDialogKind::Replace;
        const std::pair<int, uint16_t> boxes[] = {
            {kCtlFromCursor, kOptFromCursor},
            {kCtlBackward, kOptBackward},
            {kCtlSelectedText, kOptSelectedText},
            {kCtlCaseSensitive, kOptCaseSensitive},
            {kCtlWholeWords, kOptWholeWords},
            {kCtlHexOrConfirm, replace ? kOptConfirmReplace : kOptHexString},
        };
        // Boxes the dialog does not have are skipped. The others are set or cleared explicitly, so
        // an option remembered from an earlier run cannot stay on.
        for (const auto& [id, flag] : boxes)
            if (QCheckBox* box = dialog.Box(id))
                box->setChecked((script.Flags & flag) != 0);
    }

    Shown shown_;
    SearchOpts opts_;
    SearchHistories histories_;
    // Declared after opts_ and histories_ because it is constructed from them, and members are
    // initialised in the order of their declaration.
    SearchFlows flows_{opts_, histories_, nullptr, {}};
};

TEST_F(TxtEditSearchTargetTest, SearchThenReplaceWithConfirmation) {
    Open({"cat and cat", "dog", "a cat"});
    Key(Qt::Key_Down);  // the caret on "dog": its word is offered
    Script search{"cat", "", 0, {}};
    ASSERT_EQ(Run(search, &SearchFlows::Search), FlowResult::Done);
    ASSERT_EQ(shown_.Find.size(), 1u);
    EXPECT_EQ(shown_.Find[0], "dog");
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 0, 0, 3));
    EXPECT_EQ(Caret(), (TextPos{0, 3}));
    EXPECT_EQ(Run(search, &SearchFlows::SearchNext), FlowResult::Done);
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 8, 0, 11));
    EXPECT_EQ(Run(search, &SearchFlows::SearchNext), FlowResult::Done);
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 2, 2, 5));
    EXPECT_EQ(Run(search, &SearchFlows::SearchNext), FlowResult::NotFound);
    ASSERT_EQ(shown_.Boxes.size(), 1u);
    EXPECT_EQ(shown_.Boxes[0].caption, OperationCaption(kStrCapSearch));

    Key(Qt::Key_Home, Qt::ControlModifier);
    Script replace{"cat", "cow", kOptConfirmReplace, {kIdYes, kIdNo, kIdYes}};
    ASSERT_EQ(Run(replace, &SearchFlows::Replace), FlowResult::Done);
    EXPECT_EQ(flows_.Replacements(), 2);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"cow and cat", "dog", "a cow"}));
    // Each question was asked with its match selected.
    EXPECT_EQ(shown_.AskedAbout,
              (std::vector<TextRange>{Range(0, 0, 0, 3), Range(0, 8, 0, 11), Range(2, 2, 2, 5)}));
    EXPECT_TRUE(edit_->IsModified());
    EXPECT_TRUE(shown_.Boxes.empty());
    // The last replacement is undone.
    ASSERT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[2], "a cat");
    EXPECT_EQ(Doc()[0], "cow and cat");
}

TEST_F(TxtEditSearchTargetTest, ReplaceAllRunsToTheEnd) {
    struct Case {
        std::string Line;
        const char* Find;
        const char* Replace;
        uint16_t Flags;
        std::string After;
        int64_t Count;
    };
    // The first case shows that replaced text is not searched again: "aaaa" becomes "a" + "aa",
    // then "a" + "a", two replacements. Starting over from the front each time would end at "a"
    // after three. The last case deletes its match and leaves "Cat" alone because of its capital.
    const Case cases[] = {
        {"aaaa", "aa", "a", 0, "aa", 2},
        {"x x x", "x", "yy", kOptBackward, "yy yy yy", 3},
        {"Cat cat", "cat", "", kOptCaseSensitive, "Cat ", 1},
    };
    for (const Case& c : cases) {
        Open({c.Line});
        // Without kOptConfirmReplace no question may appear; the empty list of answers turns one
        // into a failure.
        Script replace{c.Find, c.Replace, c.Flags, {}};
        ASSERT_EQ(Run(replace, &SearchFlows::Replace), FlowResult::Done) << c.Line;
        EXPECT_EQ(Doc()[0], c.After) << c.Line;
        EXPECT_EQ(flows_.Replacements(), c.Count) << c.Line;
    }
}

TEST_F(TxtEditSearchTargetTest, EscTypedDuringReplaceAllStopsIt) {
    Open({"x x x x"});
    // Waiting in the queue, the Esc reaches the view when the loop lets the
    // messages through after its first replacement.
    QCoreApplication::postEvent(edit_.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                           Qt::NoModifier, QStringLiteral("\x1b")));
    Script replace{"x", "y", 0, {}};
    // A stopped run still counts as Done, and the replacement made before the Esc is kept.
    ASSERT_EQ(Run(replace, &SearchFlows::Replace), FlowResult::Done);
    EXPECT_EQ(flows_.Replacements(), 1);
    EXPECT_EQ(Doc()[0], "y x x x");
    // The request must be gone when the flow ends, or it could carry over into the next operation
    // that looks at it.
    EXPECT_FALSE(CancelRequested);
}

}  // namespace
