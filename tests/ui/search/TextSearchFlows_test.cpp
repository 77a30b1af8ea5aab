// The text-mode flows: Search, Search Next and Replace over a stand-in view,
// with the dialogs answered by real keys and the boxes recorded.
#include "search/ui/SearchFlows.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "DialogDriver.h"
#include "TestTargets.h"
#include "platform/Charset.h"
#include "platform/ui/Beep.h"
#include "platform/ui/WaitCursor.h"
#include "search/ui/ConfirmReplaceDialog.h"
#include "search/ui/SearchDialog.h"

namespace {

// A search or replace dialog step: checks the dialog, sets the boxes listed,
// types the texts (null keeps what is shown) and presses Enter.
struct DialogInput {
    // An empty string is not null: Answer({""}) clears the box, while Answer({}) leaves the text
    // the dialog proposes.
    const char* find = nullptr;
    const char* replace = nullptr;
    uint16_t flags = 0;  // S_FL bits the boxes must show when the dialog closes
    // While this is false, flags is ignored and the check boxes stay as the dialog opened them.
    bool setFlags = false;
};

// The step runs later, when the dialog is up. It holds a copy of input but only a pointer to
// shownFind, so that string must still exist when the flow is called.
DialogScript::Step Answer(DialogInput input, std::string* shownFind = nullptr) {
    return [input, shownFind](QDialog& d) {
        auto* dialog = dynamic_cast<SearchDialog*>(&d);
        if (!dialog) {
            ADD_FAILURE() << "expected a search dialog, got " << d.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        // Read before anything is typed, so the caller gets the text the flow put into the box,
        // not the test's own input.
        if (shownFind) {
            *shownFind = dialog->FindCombo()->currentText().toStdString();
        }
        if (input.find) {
            ReplaceComboText(dialog->FindCombo(), QString::fromLatin1(input.find));
        }
        if (input.replace) {
            ReplaceComboText(dialog->ReplaceCombo(), QString::fromLatin1(input.replace));
        }
        if (input.setFlags) {
            // The two arrays are read in parallel, so an id and its bit must keep the same index.
            // kCtlHexOrConfirm stands twice because the two kinds of dialog give that one box a
            // different meaning.
            const int ids[] = {kCtlFromCursor,   kCtlBackward,    kCtlCaseSensitive,
                               kCtlWholeWords,   kCtlAsciiChars,  kCtlSelectedText,
                               kCtlHexOrConfirm, kCtlHexOrConfirm};
            const uint16_t bits[] = {kOptFromCursor,     kOptBackward,   kOptCaseSensitive,
                                     kOptWholeWords,     kOptAsciiChars, kOptSelectedText,
                                     kOptConfirmReplace, kOptHexString};
            for (size_t i = 0; i < std::size(ids); ++i) {
                // Picks the meaning that fits the dialog. In a Replace dialog the kOptHexString
                // entry gives true != false and is skipped; in a Search dialog the
                // kOptConfirmReplace entry gives false != true and is skipped. Without this the
                // second entry could undo what the first one set. Boxes with an id of their own
                // are not skipped.
                const bool replaceBox = bits[i] == kOptConfirmReplace;
                if ((dialog->Kind() == SearchDialogKind::Replace) != replaceBox &&
                    ids[i] == kCtlHexOrConfirm) {
                    continue;
                }
                QCheckBox* box = Control<QCheckBox>(*dialog, ids[i]);
                // The box is toggled only where it differs from the wanted bit, so the end state
                // is the same whatever an earlier dialog left in the options.
                if (box->isChecked() != ((input.flags & bits[i]) != 0)) {
                    ToggleWithSpace(box);
                }
            }
        }
        return PressEnter(*dialog);
    };
}

// A confirmation step answered with a key: Enter (the default "&Y"), Escape,
// or a click on "&N" (mnemonics need a real keyboard focus chain).
enum class Confirm { EnterYes, ClickNo, ClickCancel, Escape };

// This overload answers the confirmation. A given view must outlive the step, as only its address
// is kept.
DialogScript::Step Answer(Confirm how, StoreTextTarget* view = nullptr) {
    return [how, view](QDialog& d) {
        if (d.objectName() != DialogObjectName(kDlgConfirmReplace)) {
            ADD_FAILURE() << "expected the confirmation, got " << d.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        // Taken while the question is still open, because the answer goes on to replace or move
        // the selection. Without a view nothing is recorded.
        if (view) {
            view->confirmSelections.emplace_back(view->SelStart(), view->SelEnd());
        }
        switch (how) {
            case Confirm::EnterYes:
                return PressEnter(d);
            case Confirm::Escape:
                return PressEscape(d);
            case Confirm::ClickNo:
                // click() returns nothing, so the answer is read from the dialog once the button's
                // handler has run.
                Control<QPushButton>(d, kCtlNo)->click();
                return d.result();
            case Confirm::ClickCancel:
                Control<QPushButton>(d, kCtlCancel)->click();
                return d.result();
        }
        // Reached only for a value outside the enumerators; it gives the lambda a result on that
        // path too.
        return static_cast<int>(QDialog::Rejected);
    };
}

// One SearchFlows works on the options and histories declared before it, so what one dialog stores
// is there for the next call in the same test. Those members must stay above flows, which is built
// from them and has to be destroyed first.
class TextFlowTest : public ::testing::Test {
protected:
    SearchOpts opts;
    SearchHistories histories;
    QWidget owner;
    SearchFlows flows{opts, histories, &owner, {}};
    DialogScript script;

    // Expects the box to be the only one recorded in the test so far. The ASSERT protects the
    // index below it, but it leaves only this helper; the calling test goes on.
    void ExpectNotFoundBox(const char* caption) {
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text.toStdString(), "\nText string not found !");
        EXPECT_EQ(script.boxes[0].caption.toStdString(), caption);
        EXPECT_EQ(script.boxes[0].Icon(), kMbIconExclamation);
        EXPECT_EQ(script.boxes[0].Buttons(), kMbOk);
        EXPECT_EQ(script.boxes[0].owner, &owner);
    }
};

TEST_F(TextFlowTest, SearchThenSearchNextThenNotFoundWithoutWrapping) {
    StoreTextTarget view({"one word here", "and", "the word again"});
    script.Then(Answer({"word"}));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{0, 4}));
    EXPECT_EQ(view.SelEnd(), (TargetPos{0, 8}));
    // After a forward match the caret stands at its end, which lets Search Next go on behind the
    // match instead of finding it again.
    EXPECT_EQ(view.Caret(), (TargetPos{0, 8}));
    EXPECT_EQ(flows.SearchNext(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{2, 4}));
    // Checked before the failing call, so the box examined afterwards can only come from that
    // call.
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(flows.CanSearchNext(view));
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);
    ExpectNotFoundBox("Tarn Quillet: Search ...");
    // A single dialog in the record shows that both Search Next calls reused the stored text
    // without asking.
    EXPECT_EQ(script.dialogs, (std::vector<std::string>{"dlg401"}));
    EXPECT_TRUE(flows.CanSearchNext(view));  // a failing search again keeps the searcher
    // The wait cursor must be released on the failing path as well as on the successful ones.
    EXPECT_EQ(WaitCursor::ActiveCount(), 0);
}

TEST_F(TextFlowTest, BackwardFromTheEndFindsTheLastOccurrenceAndContinuesBeforeIt) {
    StoreTextTarget view({"ab ab", "xx ab yy"});
    // kOptFromCursor is not set, so the search starts at the end of the text, although the caret
    // of the new view has not been moved there.
    script.Then(Answer({"ab", nullptr, kOptBackward, true}));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{1, 3}));
    EXPECT_EQ(view.Caret(), (TargetPos{1, 3}));  // on the match's first character
    EXPECT_EQ(flows.SearchNext(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{0, 3}));
    EXPECT_EQ(flows.SearchNext(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{0, 0}));
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);
}

TEST_F(TextFlowTest, OptionsOfTheDialogReachTheSearch) {
    struct Case {
        const char* name;
        std::vector<std::string> text;
        const char* find;
        uint16_t flags;
        TargetPos caret;
        std::optional<TargetPos> match;  // start of the selected match
    };
    // The caret cases turn on whole matches. From column 1 the first "cat" (0 to 3) has already
    // begun, so the match is at 4. Backward from column 6 the second "cat" (4 to 7) reaches past
    // the caret, so the match is at 0. Without kOptFromCursor the caret at column 5 is ignored.
    const Case cases[] = {
        {"case folded", {"x NEEDLE"}, "needle", 0, {}, TargetPos{0, 2}},
        {"case sensitive", {"x NEEDLE"}, "needle", kOptCaseSensitive, {}, std::nullopt},
        {"whole words", {"concat cat"}, "cat", kOptWholeWords, {}, TargetPos{0, 7}},
        {"from cursor", {"cat cat cat"}, "cat", kOptFromCursor, {0, 1}, TargetPos{0, 4}},
        {"from start", {"cat cat cat"}, "cat", 0, {0, 5}, TargetPos{0, 0}},
        {"from cursor backward",
         {"cat cat cat"},
         "cat",
         kOptFromCursor | kOptBackward,
         {0, 6},
         TargetPos{0, 0}},
    };
    // The fixture's options live through the whole loop, so each case passes its flags with
    // setFlags true; otherwise kOptCaseSensitive from the second case would still be set in the
    // third. Note the argument order: SetCaret takes the column first, while TargetPos is written
    // line first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTextTarget view(c.text);
        view.SetCaret(c.caret.col, c.caret.line, false);
        view.SetCaret(c.caret.col, c.caret.line, false);
        // A script of its own makes the box count below start at zero for each case.
        DialogScript local;
        local.Then(Answer({c.find, nullptr, c.flags, true}));
        const FlowResult result = flows.Search(view);
        // Enter must have written the boxes back into the options. The mask limits the comparison
        // to the low six bits.
        EXPECT_EQ(opts.PackFlags() & 0x3F, c.flags);
        if (c.match) {
            EXPECT_EQ(result, FlowResult::Done);
            EXPECT_EQ(view.SelStart(), *c.match);
        } else {
            EXPECT_EQ(result, FlowResult::NotFound);
            EXPECT_EQ(local.boxes.size(), 1u);
        }
    }
}

TEST_F(TextFlowTest, SelectedTextSearchesOnlyTheSelectionAndRemovesIt) {
    std::vector<std::string> lines = {"key 0", "key 1", "none", "a key", "none", "b", "key 6"};
    StoreTextTarget view(lines);
    view.Select({2, 0}, {5, 1});
    script.Then(Answer({"key", nullptr, kOptSelectedText, true}));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(view.SelStart(), (TargetPos{3, 2}));
    EXPECT_EQ(flows.SearchNext(view), FlowResult::NotFound);  // key 6 lies beyond the selection

    // Without a selection nothing is searched at all.
    StoreTextTarget plain(lines);
    DialogScript again;
    again.Then(Answer({"key", nullptr, kOptSelectedText, true}));
    EXPECT_EQ(flows.Search(plain), FlowResult::NotFound);
    EXPECT_EQ(again.boxes.size(), 1u);
    // The refused search leaves no searcher behind, so Search Next is not offered, unlike after a
    // search that found something first.
    EXPECT_EQ(plain.Searcher(), nullptr);
    EXPECT_FALSE(flows.CanSearchNext(plain));
}

TEST_F(TextFlowTest, TheWordAtTheCaretBecomesTheTextToFind) {
    StoreTextTarget view({"alpha  beta_2 gamma"});
    opts.SetFindText("previous");
    std::string shown;
    // Column 9 lies inside "beta_2", which covers columns 7 to 12. The whole word is taken, with
    // its underscore and digit, and it wins over the "previous" stored above.
    view.SetCaret(9, 0, false);
    script.Then(Answer({}, &shown));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(shown, "beta_2");
    EXPECT_EQ(view.SelStart(), (TargetPos{0, 7}));

    // On a blank the previous text stays.
    view.SetCaret(5, 0, false);
    // The text kept is now "beta_2": the first dialog stored it in the options when it was closed
    // with Enter.
    script.Then(Answer({}, &shown));
    flows.Search(view);
    EXPECT_EQ(shown, "beta_2");
}

TEST_F(TextFlowTest, DosModeSearchesTheDosFormOfTheTypedText) {
    // The document holds DOS text: 0x84 is a-umlaut there.
    StoreTextTarget view({"gr\x84n und blau"});
    view.SetDosMode(true);
    view.SetCaret(1, 0, false);
    std::string shown;
    // Nothing is typed and no box is touched, so both the text and the AsciiChars option checked
    // below come from the view's DOS mode and the word at the caret.
    script.Then(Answer({}, &shown));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_EQ(shown, "gr\xC3\xA4n");  // the word as the Windows set shows it
    EXPECT_TRUE(opts.AsciiChars);
    // The options keep the Windows form, 0xE4, while the view holds 0x84. The match below can only
    // be found if the search converts the text back to its DOS form.
    EXPECT_STREQ(opts.FindText, "gr\xE4n");
    EXPECT_EQ(view.SelStart(), (TargetPos{0, 0}));
    EXPECT_EQ(view.SelEnd(), (TargetPos{0, 4}));

    // A text typed before, with the caret off a word, is not converted again.
    view.SetCaret(4, 0, false);
    // Column 4 is the blank after the four-byte word, so the stored text is proposed. It is
    // already in the Windows form, and converting it a second time would change the 0xE4 byte.
    script.Then(Answer({}, &shown));
    EXPECT_EQ(flows.Search(view), FlowResult::Done);
    EXPECT_STREQ(opts.FindText, "gr\xE4n");
}

TEST_F(TextFlowTest, EmptyDocumentOrEmptyTextBeepsWithoutADialog) {
    StoreTextTarget empty({""});
    // The counter runs on across calls, so the test compares with its value at the start: three
    // refusals must add exactly three beeps.
    const int beeps = BeepCount();
    EXPECT_EQ(flows.Search(empty), FlowResult::Refused);
    EXPECT_EQ(flows.Replace(empty), FlowResult::Refused);
    StoreTextTarget view({"text"});
    // Search Next shows no dialog in which a text could be entered, so with no stored text it has
    // to refuse even though the document has content.
    opts.FindText[0] = '\0';
    EXPECT_EQ(flows.SearchNext(view), FlowResult::Refused);
    EXPECT_EQ(BeepCount(), beeps + 3);
    EXPECT_TRUE(script.dialogs.empty());
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(TextFlowTest, CancelledOrEmptyDialogDoesNothing) {
    StoreTextTarget view({"abc abc"});
    script.Then([](QDialog& d) { return PressEscape(d); });
    EXPECT_EQ(flows.Search(view), FlowResult::Cancelled);
    // Enter on an emptied box counts as a cancel: no message appears and no searcher is created.
    script.Then(Answer({""}));
    EXPECT_EQ(flows.Search(view), FlowResult::Cancelled);
    script.Then([](QDialog& d) { return PressEscape(d); });
    EXPECT_EQ(flows.Replace(view), FlowResult::Cancelled);
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(view.Searcher(), nullptr);
    EXPECT_EQ(view.Text(0), "abc abc");
}

// ---- Replace

TEST_F(TextFlowTest, ReplaceAllResumesBehindEachReplacement) {
    struct Case {
        const char* name;
        std::vector<std::string> text;
        const char* find;
        const char* repl;
        uint16_t flags;
        std::vector<std::string> expected;
        int64_t count;
    };
    // Each row fails if the loop resumes in the wrong place. In "aaaa" the first replacement
    // leaves "a" + "aa"; going on at column 1 gives "aa" after 2 replacements, while starting
    // again at column 0 would find a third match. In the growing row, resuming inside the inserted
    // "aa" would match the new text without end.
    const Case cases[] = {
        {"aa by a", {"aaaa"}, "aa", "a", 0, {"aa"}, 2},
        {"backward x by yy", {"x x x"}, "x", "yy", kOptBackward, {"yy yy yy"}, 3},
        {"growing forward", {"a a", "a"}, "a", "aa", 0, {"aa aa", "aa"}, 3},
        {"deleting", {"x-y-z"}, "-", "", 0, {"xyz"}, 2},
        {"whole words", {"cat concat cat"}, "cat", "dog", kOptWholeWords, {"dog concat dog"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTextTarget view(c.text);
        DialogScript local;
        local.Then(Answer({c.find, c.repl, c.flags, true}));
        EXPECT_EQ(flows.Replace(view), FlowResult::Done);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(view.Text(static_cast<int32_t>(i)), c.expected[i]);
        }
        EXPECT_EQ(flows.Replacements(), c.count);
        EXPECT_GE(view.pumps, c.count);  // the window was served after each replacement
        // Only the replace dialog was opened, so no confirmation was asked for.
        EXPECT_EQ(local.dialogs, (std::vector<std::string>{"dlg403"}));
        EXPECT_TRUE(view.modified);
    }
}

TEST_F(TextFlowTest, ConfirmationAnswersYesNoAndCancel) {
    StoreTextTarget view({"cat cat", "cat cat cat"});
    // One step follows for each of the five matches, in text order. No leaves its match and moves
    // on; Cancel ends the loop but keeps the two replacements made, and the flow still reports
    // Done.
    script.Then(Answer({"cat", "dog", kOptConfirmReplace, true}));
    script.Then(Answer(Confirm::EnterYes, &view));
    script.Then(Answer(Confirm::ClickNo, &view));
    script.Then(Answer(Confirm::EnterYes, &view));
    script.Then(Answer(Confirm::ClickNo, &view));
    script.Then(Answer(Confirm::ClickCancel, &view));
    EXPECT_EQ(flows.Replace(view), FlowResult::Done);
    EXPECT_EQ(view.Text(0), "dog cat");
    EXPECT_EQ(view.Text(1), "dog cat cat");
    EXPECT_EQ(flows.Replacements(), 2);
    // An unused step would mean that the loop ended before it had asked every question.
    EXPECT_EQ(script.PendingSteps(), 0u);
    // Each question was asked with its match selected.
    const std::vector<std::pair<TargetPos, TargetPos>> asked = {
        {{0, 0}, {0, 3}}, {{0, 4}, {0, 7}}, {{1, 0}, {1, 3}}, {{1, 4}, {1, 7}}, {{1, 8}, {1, 11}}};
    // "dog" is as long as "cat", so the later matches on a line keep their original columns.
    EXPECT_EQ(view.confirmSelections, asked);
    EXPECT_EQ(view.pumps, 0);  // with confirmation the loop does not pump
}

TEST_F(TextFlowTest, EscapeInTheConfirmationEndsTheLoopAndBackwardNoSkipsCleanly) {
    StoreTextTarget view({"ab ab ab"});
    // Backward the questions come at columns 6, 3 and 0. No keeps the last "ab", Yes turns the
    // middle one into "X", and Escape leaves the first.
    script.Then(Answer({"ab", "X", kOptConfirmReplace | kOptBackward, true}));
    script.Then(Answer(Confirm::ClickNo));
    script.Then(Answer(Confirm::EnterYes));
    script.Then(Answer(Confirm::Escape));
    EXPECT_EQ(flows.Replace(view), FlowResult::Done);
    EXPECT_EQ(view.Text(0), "ab X ab");
    EXPECT_EQ(script.PendingSteps(), 0u);
}

TEST_F(TextFlowTest, ConfirmationDialogTextsAndPlacement) {
    ConfirmReplaceDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName().toStdString(), "dlg405");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Tarn Quillet: Replace ...");
    std::vector<std::string> labels;
    // The text labels are looked up by what they say, so neither their ids nor their order matter
    // here.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        labels.push_back(label->text().toStdString());
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Replace this"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "string ?"), labels.end());
    EXPECT_NE(Control<QLabel>(dialog, kCtlConfirmBitmap), nullptr);
    EXPECT_EQ(Control<QPushButton>(dialog, kCtlYes)->text().toStdString(), "&Y");
    EXPECT_EQ(Control<QPushButton>(dialog, kCtlNo)->text().toStdString(), "&N");
    EXPECT_EQ(Control<QPushButton>(dialog, kCtlCancel)->text().toStdString(), "Cancel");
    // The confirmation steps that press Enter rely on this button being the default.
    EXPECT_TRUE(Control<QPushButton>(dialog, kCtlYes)->isDefault());

    // The corner opposite the caret, in a 400 x 300 client with a 100 x 50 dialog.
    struct Case {
        QPoint caret;
        QPoint expected;
    };
    // The far corner is client size minus dialog size: 400 - 100 = 300 across and 300 - 50 = 250
    // down. Each axis is decided alone, so a caret at the top right gives x 0 and y 250.
    const Case cases[] = {
        {{10, 10}, {300, 250}},    // caret top left: dialog bottom right
        {{200, 150}, {300, 250}},  // exactly the middle counts as the left and top half
        {{390, 10}, {0, 250}},    {{10, 290}, {300, 0}}, {{390, 290}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfirmPlacement({400, 300}, {100, 50}, c.caret), c.expected)
            << c.caret.x() << "," << c.caret.y();
    }
}

// The dialog has no edit field: the answers' letters act without Alt, in
// either case, and Esc answers Cancel; other letters and Ctrl+Y do nothing.
TEST_F(TextFlowTest, ConfirmationDialogAnswersPlainLetterKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        int result;  // -1: the dialog stays open
    };
    const Case cases[] = {
        {Qt::Key_Y, Qt::NoModifier, "y", kIdYes},
        {Qt::Key_Y, Qt::ShiftModifier, "Y", kIdYes},
        {Qt::Key_N, Qt::NoModifier, "n", kIdNo},
        {Qt::Key_N, Qt::ShiftModifier, "N", kIdNo},
        {Qt::Key_Escape, Qt::NoModifier, "", kIdCancel},
        {Qt::Key_X, Qt::NoModifier, "x", -1},
        {Qt::Key_Y, Qt::ControlModifier, "", -1},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh dialog, since a closed one keeps its result and stays hidden.
        ConfirmReplaceDialog dialog(nullptr);
        // A new QDialog starts with result 0, the same value as Rejected. Starting from -1 makes
        // an ignored key distinguishable from one that closed the dialog.
        dialog.setResult(-1);
        // show() returns at once, where exec() would block before the key could be sent.
        dialog.show();
        SendKey(FocusIn(dialog), c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.result(), c.result) << c.key << " " << c.text;
        EXPECT_EQ(dialog.isVisible(), c.result == -1) << c.key;
    }
}

TEST_F(TextFlowTest, EscapeTypedDuringReplaceAllStopsIt) {
    StoreTextTarget view({"a a a a a a"});
    // The key is posted from inside the dialog step because by then the command has begun; a
    // cancel request from before it is dropped, as the next test shows.
    script.Then([&view](QDialog& d) {
        // The key waits in the queue until the loop lets messages through.
        QCoreApplication::postEvent(&view.Widget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                                  QStringLiteral("\x1b")));
        return Answer({"a", "b", 0, true})(d);
    });
    EXPECT_EQ(flows.Replace(view), FlowResult::Done);
    // The first replacement is made before the loop lets the key through, so exactly one of the
    // six matches is changed.
    EXPECT_EQ(flows.Replacements(), 1);
    EXPECT_EQ(view.Text(0), "b a a a a a");
    EXPECT_FALSE(view.IsCancelRequested());  // the loop cleared what it acted on
}

TEST_F(TextFlowTest, AnEscapeFromBeforeTheCommandIsForgotten) {
    StoreTextTarget view({"a a a"});
    // Sets the request directly, as if Esc had been handled earlier. If the flow did not clear it
    // at the start, the loop would stop before "b b b" was complete.
    view.Widget().cancel = true;
    script.Then(Answer({"a", "b", 0, true}));
    EXPECT_EQ(flows.Replace(view), FlowResult::Done);
    EXPECT_EQ(view.Text(0), "b b b");
}

TEST_F(TextFlowTest, ReplaceNotFoundShowsTheReplaceCaption) {
    StoreTextTarget view({"nothing here"});
    script.Then(Answer({"zzz", "y"}));
    EXPECT_EQ(flows.Replace(view), FlowResult::NotFound);
    // The box has the same text as for a search; only the caption tells which command failed.
    ExpectNotFoundBox("Tarn Quillet: Replace ...");
    EXPECT_EQ(view.Text(0), "nothing here");
}

TEST_F(TextFlowTest, DosModeReplacesWithTheDosFormOfBothTexts) {
    StoreTextTarget view({"M\x84rz M\x84rz"});  // DOS a-umlaut
    view.SetDosMode(true);
    view.SetCaret(4, 0, false);  // on the blank: the typed text counts
    // Typed in the Windows set: a-umlaut, and u-umlaut as the replacement.
    script.Then(Answer({"M\xE4rz", "\xFC", kOptAsciiChars, true}));
    EXPECT_EQ(flows.Replace(view), FlowResult::Done);
    // The expected byte comes from the conversion table instead of being written out, so the check
    // follows the same mapping as the rest of the program.
    const char dosU = static_cast<char>(AnsiToOem(0xFC));
    // Both four-byte words shrink to one byte each and the blank between them stays, which shows
    // that the find text and the replacement were both converted.
    EXPECT_EQ(view.Text(0), std::string(1, dosU) + " " + std::string(1, dosU));
}

TEST_F(TextFlowTest, ModeSwitchForgetsAHexString) {
    opts.SetFindText("4D 5A");
    // With HexString off the same characters are ordinary text and must survive the call.
    opts.HexString = false;
    SearchFlows::ForgetHexString(opts);
    EXPECT_STREQ(opts.FindText, "4D 5A");
    opts.HexString = true;
    // Filled by hand so that the check below can show that the second buffer is emptied together
    // with FindText.
    std::strcpy(opts.FindTextOem, "4D 5A");
    SearchFlows::ForgetHexString(opts);
    EXPECT_STREQ(opts.FindText, "");
    EXPECT_STREQ(opts.FindTextOem, "");
}

}  // namespace
