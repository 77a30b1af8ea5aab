// The search and replace dialogs: texts, ids, the boxes of each variant, the
// transfer to the options by real keys, and the histories.
#include "search/ui/SearchDialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>

#include <string>
#include <vector>

#include "DialogDriver.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ViewNotify.h"
#include "search/ui/SearchDialogIds.h"

namespace {

// Ties a check box's id and caption to the option it stands for. The member pointer lets one loop
// read or set the matching flag of whichever SearchOpts is at hand, as in opts.*box.flag.
struct BoxSpec {
    int id;
    const char* text;
    bool SearchOpts::*flag;
};

// The boxes whose caption and flag are the same in all three dialog kinds. The box
// kCtlHexOrConfirm is left out because its caption and flag depend on the kind, and kCtlRegex
// because it behaves differently in the hex search; both are tested separately.
const BoxSpec kCommonBoxes[] = {
    {kCtlFromCursor, "&From cursor", &SearchOpts::FromCursor},
    {kCtlBackward, "&Backward", &SearchOpts::Backward},
    {kCtlSelectedText, "&Selected text", &SearchOpts::SelectedText},
    {kCtlCaseSensitive, "&Case sensitive", &SearchOpts::CaseSensitive},
    {kCtlWholeWords, "&Whole words only", &SearchOpts::WholeWords},
    {kCtlAsciiChars, "&ASCII chars", &SearchOpts::AsciiChars},
};

// Gathers the text of each label at any depth below the dialog, with the ampersands of the
// shortcuts kept. The order is that of the widget tree, so callers search the result instead of
// indexing it.
std::vector<std::string> Labels(QWidget& dialog) {
    std::vector<std::string> texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.push_back(label->text().toStdString());
    }
    return texts;
}

// GoogleTest builds a new fixture for each test, so options, histories and help codes start from
// their defaults. Within one test they are shared by all its dialogs, and a test that loops has to
// reset what the previous round stored.
class SearchDialogTest : public ::testing::Test {
protected:
    SearchOpts opts;
    SearchHistories histories;
    std::vector<int> helpCodes;
    // The returned callable captures this fixture, so a dialog given it must not outlive the test
    // body. The dialogs here are locals, which keeps that rule.
    HelpRequester Help() {
        return [this](int code) { helpCodes.push_back(code); };
    }
};

// Builds each dialog kind once from the table and compares its widgets with the row. The dialog is
// not shown here, so the boxes are checked with isHidden(): isVisible() would be false for the
// children of an unshown window even when they were not hidden themselves.
TEST_F(SearchDialogTest, EachVariantHasItsCaptionTextsAndBoxes) {
    struct Case {
        SearchDialogKind kind;
        const char* objectName;
        const char* caption;
        bool selectedShown;
        // Concerns the box with the id kCtlHexOrConfirm. It exists in all three kinds, and its
        // caption is compared even in the text search, where the box is hidden.
        bool box251Shown;
        const char* box251Text;
        bool replaceCombo;
    };
    // The text and hex searches share object name and caption and differ in what they hide: the
    // text search hides the hex box, the hex search hides "Selected text". The replace dialog
    // shows both boxes and gives the shared id another caption.
    const Case cases[] = {
        {SearchDialogKind::TextSearch, "dlg401", "Tarn Quillet: Search ...", true, false,
         "Text is He&x string", false},
        {SearchDialogKind::HexSearch, "dlg401", "Tarn Quillet: Search ...", false, true,
         "Text is He&x string", false},
        {SearchDialogKind::Replace, "dlg403", "Tarn Quillet: Replace ...", true, true,
         "C&onfirm replacing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName + std::string(" ") + c.box251Text);
        SearchDialog dialog(nullptr, c.kind, opts, histories, Help());
        EXPECT_EQ(dialog.objectName().toStdString(), c.objectName);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        const std::vector<std::string> labels = Labels(dialog);
        EXPECT_NE(std::find(labels.begin(), labels.end(), "&Text to find:"), labels.end());
        EXPECT_NE(std::find(labels.begin(), labels.end(), " Options:"), labels.end());
        // Compares presence with the expected presence, so a stray "Replace with" label in a
        // search dialog fails just as a missing one in the replace dialog does.
        EXPECT_EQ(std::find(labels.begin(), labels.end(), "&Replace with:") != labels.end(),
                  c.replaceCombo);
        for (const BoxSpec& box : kCommonBoxes) {
            QCheckBox* widget = Control<QCheckBox>(dialog, box.id);
            // ASSERT leaves the test at once, which keeps the lines below from using a null
            // widget.
            ASSERT_NE(widget, nullptr) << box.id;
            EXPECT_EQ(widget->text().toStdString(), box.text);
            // For five of the six boxes the left side of the || is true, so they must be shown in
            // each kind; only "Selected text" follows the table.
            EXPECT_EQ(!widget->isHidden(), box.id != kCtlSelectedText || c.selectedShown) << box.id;
        }
        QCheckBox* box251 = Control<QCheckBox>(dialog, kCtlHexOrConfirm);
        ASSERT_NE(box251, nullptr);
        EXPECT_EQ(box251->text().toStdString(), c.box251Text);
        EXPECT_EQ(!box251->isHidden(), c.box251Shown);
        QComboBox* find = Control<QComboBox>(dialog, kCtlFindText);
        ASSERT_NE(find, nullptr);
        EXPECT_TRUE(find->isEditable());
        EXPECT_EQ(find->lineEdit()->maxLength(), kFindTextMaxChars);
        QComboBox* repl = Control<QComboBox>(dialog, kCtlReplaceText);
        // In the two search kinds the lookup has to give null: the replacement field must be
        // absent, not just hidden.
        EXPECT_EQ(repl != nullptr, c.replaceCombo);
        if (repl) {
            EXPECT_EQ(repl->lineEdit()->maxLength(), kFindTextMaxChars);
        }
        EXPECT_EQ(Control<QPushButton>(dialog, kCtlOk)->text().toStdString(), "OK");
        EXPECT_EQ(Control<QPushButton>(dialog, kCtlCancel)->text().toStdString(), "Cancel");
        EXPECT_EQ(Control<QPushButton>(dialog, kCtlHelp)->text().toStdString(), "&Help");
    }
}

TEST_F(SearchDialogTest, BoxesShowTheFlagsOfEveryPackedWord) {
    // 0x00 and 0xFF clear and set the whole low byte. 0x55 and 0xAA set alternate bits, so flags
    // packed in neighbouring bits differ and a box tied to its neighbour's flag would show up.
    for (uint16_t word : {uint16_t{0x00}, uint16_t{0xFF}, uint16_t{0x55}, uint16_t{0xAA}}) {
        SCOPED_TRACE(word);
        opts.UnpackFlags(word);
        SearchDialog search(nullptr, SearchDialogKind::TextSearch, opts, histories, Help());
        SearchDialog replace(nullptr, SearchDialogKind::Replace, opts, histories, Help());
        for (const BoxSpec& box : kCommonBoxes) {
            EXPECT_EQ(Control<QCheckBox>(search, box.id)->isChecked(), opts.*box.flag) << box.id;
            EXPECT_EQ(Control<QCheckBox>(replace, box.id)->isChecked(), opts.*box.flag) << box.id;
        }
        // One control id, two meanings: HexString in the search dialog and ConfirmReplace in the
        // replace dialog. The text search hides this box, but its state still has to follow the
        // flag.
        EXPECT_EQ(Control<QCheckBox>(search, kCtlHexOrConfirm)->isChecked(), opts.HexString);
        EXPECT_EQ(Control<QCheckBox>(replace, kCtlHexOrConfirm)->isChecked(), opts.ConfirmReplace);
    }
}

// Each box toggled with the space bar, then Enter: exactly its flag changes,
// and the other dialog's own flag (ConfirmReplace or HexString) stays.
TEST_F(SearchDialogTest, SpaceOnABoxAndEnterStoreThatFlagOnly) {
    for (SearchDialogKind kind :
         {SearchDialogKind::TextSearch, SearchDialogKind::HexSearch, SearchDialogKind::Replace}) {
        std::vector<std::pair<int, bool SearchOpts::*>> boxes;
        for (const BoxSpec& box : kCommonBoxes) {
            boxes.emplace_back(box.id, box.flag);
        }
        // Adds the shared box with the flag it carries in this kind. Two rounds work on a box that
        // is hidden in its dialog, this one in the text search and "Selected text" in the hex
        // search; they are expected to store their flag as well.
        boxes.emplace_back(kCtlHexOrConfirm, kind == SearchDialogKind::Replace
                                                 ? &SearchOpts::ConfirmReplace
                                                 : &SearchOpts::HexString);
        for (const auto& [id, flag] : boxes) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + "/" + std::to_string(id));
            SearchOpts before;
            before.UnpackFlags(0x00);
            // Some text is needed, because OK with an empty find field does not count as success.
            before.SetFindText("x");
            // Starts each round from cleared flags, since the round before left its own flag set
            // in opts.
            opts = before;
            SearchDialog dialog(nullptr, kind, opts, histories, Help());
            ToggleWithSpace(Control<QCheckBox>(dialog, id));
            EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
            EXPECT_TRUE(dialog.Succeeded());
            // The expected options are the starting ones plus the one flag. Comparing the packed
            // words catches a change to any other flag in the word as well.
            SearchOpts expected = before;
            expected.*flag = true;
            EXPECT_EQ(opts.PackFlags(), expected.PackFlags());
        }
    }
}

// Runs two dialogs on the same options: the first is changed and cancelled, the second is changed
// and accepted. The inner block destroys the first dialog before the checks, so they also cover
// anything its destruction might store.
TEST_F(SearchDialogTest, TypedTextsAreStoredAndEscapeChangesNothing) {
    opts.SetFindText("old");
    opts.SetReplaceText("older");
    {
        SearchDialog dialog(nullptr, SearchDialogKind::Replace, opts, histories, Help());
        EXPECT_EQ(dialog.FindCombo()->currentText().toStdString(), "old");
        EXPECT_EQ(dialog.ReplaceCombo()->currentText().toStdString(), "older");
        ReplaceComboText(dialog.FindCombo(), QStringLiteral("needle"));
        ReplaceComboText(dialog.ReplaceCombo(), QStringLiteral("pin"));
        // Changes a flag besides the texts, so that the cancel is tested for both kinds of option.
        ToggleWithSpace(Control<QCheckBox>(dialog, kCtlBackward));
        EXPECT_EQ(PressEscape(dialog), QDialog::Rejected);
        EXPECT_FALSE(dialog.Succeeded());
    }
    EXPECT_STREQ(opts.FindText, "old");
    EXPECT_STREQ(opts.ReplaceText, "older");
    EXPECT_FALSE(opts.Backward);
    EXPECT_EQ(histories.Count(SearchHistories::Kind::FindTexts), 0);

    SearchDialog dialog(nullptr, SearchDialogKind::Replace, opts, histories, Help());
    ReplaceComboText(dialog.FindCombo(),
                     QString::fromUtf8("n\xC3\xA4hte"));  // an a-umlaut: one ANSI byte
    ReplaceComboText(dialog.ReplaceCombo(), QStringLiteral("pin"));
    EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
    // The two UTF-8 bytes C3 A4 typed above are one character and must be stored as the single
    // byte E4. The escape ends before the h, which is not a hex digit.
    EXPECT_STREQ(opts.FindText, "n\xE4hte");
    EXPECT_STREQ(opts.ReplaceText, "pin");
}

// The fields hold code page 1252 text: a character it cannot hold is refused
// with the beep, typed or pasted, instead of being searched for as '?'.
TEST_F(SearchDialogTest, FieldsRefuseCharactersCodePage1252CannotHold) {
    SearchDialog dialog(nullptr, SearchDialogKind::Replace, opts, histories, Help());
    // Both fields go through the same steps, so the refusal has to work in the replacement field
    // as well as in the find field.
    for (QComboBox* combo : {dialog.FindCombo(), dialog.ReplaceCombo()}) {
        QLineEdit* edit = combo->lineEdit();
        edit->clear();
        // The beep counter keeps running from one field to the next, so the checks compare against
        // its value at this point.
        const int beeps = BeepCount();
        // l with stroke and a CJK letter are refused; the euro sign and
        // e-acute are code page 1252 characters.
        TypeText(edit, QString::fromUtf8("a\xC5\x82\xE2\x82\xAC\xE4\xB8\xAD"
                                         "b\xC3\xA9"));
        // The literal is split before the b because b is a hex digit: written in one piece, the
        // escape would run on and take it in.
        EXPECT_EQ(edit->text(), QString::fromUtf8("a\xE2\x82\xAC"
                                                  "b\xC3\xA9"));
        // Six characters were typed and two refused, with one beep for each refusal.
        EXPECT_EQ(BeepCount(), beeps + 2);

        // Here x and y would be acceptable, but the paste is refused as a whole: the field stays
        // as it was and there is a single beep, not one per character.
        QApplication::clipboard()->setText(QString::fromUtf8("x\xC5\x82y"));
        SendKey(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8("a\xE2\x82\xAC"
                                                  "b\xC3\xA9"));
        EXPECT_EQ(BeepCount(), beeps + 3);
        // A paste made only of acceptable characters goes in at the cursor, which stands at the
        // end after the typing.
        QApplication::clipboard()->setText(QStringLiteral("xy"));
        SendKey(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8("a\xE2\x82\xAC"
                                                  "b\xC3\xA9xy"));
    }
    EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
    // In code page 1252 the euro sign is the byte 80 and e-acute is E9, so the field's six
    // characters are stored as six bytes.
    EXPECT_STREQ(opts.FindText,
                 "a\x80"
                 "b\xE9xy");
}

// OK on an empty field still transfers the dialog to the options, unlike Escape, but Succeeded()
// reports false so that a caller does not start a search. The starting text "abc" is there to show
// that the empty text really replaces it.
TEST_F(SearchDialogTest, OkWithoutTextStoresTheFlagsButFails) {
    opts.UnpackFlags(0);
    opts.SetFindText("abc");
    SearchDialog dialog(nullptr, SearchDialogKind::TextSearch, opts, histories, Help());
    ReplaceComboText(dialog.FindCombo(), QString());
    ToggleWithSpace(Control<QCheckBox>(dialog, kCtlWholeWords));
    Control<QPushButton>(dialog, kCtlOk)->click();
    EXPECT_FALSE(dialog.Succeeded());
    EXPECT_STREQ(opts.FindText, "");
    EXPECT_TRUE(opts.WholeWords);
    // An empty find text must not become a history entry.
    EXPECT_EQ(histories.Count(SearchHistories::Kind::FindTexts), 0);
}

TEST_F(SearchDialogTest, HexStringDisablesTheTextOptionsWhileChecked) {
    // Set before the dialog is built, so the first loop checks the state on opening, before any
    // toggle has taken place.
    opts.HexString = true;
    SearchDialog dialog(nullptr, SearchDialogKind::HexSearch, opts, histories, Help());
    const int textOptions[] = {kCtlCaseSensitive, kCtlWholeWords, kCtlAsciiChars};
    for (int id : textOptions) {
        EXPECT_FALSE(Control<QCheckBox>(dialog, id)->isEnabled()) << id;
    }
    // Start point and direction mean something for a byte search too, so these two boxes stay
    // usable.
    EXPECT_TRUE(Control<QCheckBox>(dialog, kCtlFromCursor)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(dialog, kCtlBackward)->isEnabled());
    // Unchecking must enable the three boxes and checking again must disable them, which shows
    // that the state follows the box and is not fixed on opening.
    ToggleWithSpace(Control<QCheckBox>(dialog, kCtlHexOrConfirm));
    for (int id : textOptions) {
        EXPECT_TRUE(Control<QCheckBox>(dialog, id)->isEnabled()) << id;
    }
    ToggleWithSpace(Control<QCheckBox>(dialog, kCtlHexOrConfirm));
    for (int id : textOptions) {
        EXPECT_FALSE(Control<QCheckBox>(dialog, id)->isEnabled()) << id;
    }
    // Neither the text search nor the replace dialog disables anything.
    SearchDialog text(nullptr, SearchDialogKind::TextSearch, opts, histories, Help());
    SearchDialog replace(nullptr, SearchDialogKind::Replace, opts, histories, Help());
    // opts.HexString is still true here, so both dialogs open with the flag set and must leave the
    // boxes enabled all the same.
    for (int id : textOptions) {
        EXPECT_TRUE(Control<QCheckBox>(text, id)->isEnabled()) << id;
        EXPECT_TRUE(Control<QCheckBox>(replace, id)->isEnabled()) << id;
    }
}

// "Re&gular expression" in the text search and the replace dialog shows and
// stores its flag; the hex search finds literal bytes only, so there the box
// is disabled and unchecked, and OK leaves the flag as it was.
TEST_F(SearchDialogTest, TheRegularExpressionBoxCarriesItsFlagOutsideHexMode) {
    for (SearchDialogKind kind :
         {SearchDialogKind::TextSearch, SearchDialogKind::Replace, SearchDialogKind::HexSearch}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const bool hex = kind == SearchDialogKind::HexSearch;
        for (bool before : {false, true}) {
            // Clears the packed flags first, so that after Enter the regular expression bit is the
            // only one that may be set.
            opts.UnpackFlags(0);
            opts.Regex = before;
            opts.SetFindText("x");
            SearchDialog dialog(nullptr, kind, opts, histories, Help());
            QCheckBox* box = Control<QCheckBox>(dialog, kCtlRegex);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text().toStdString(), "Re&gular expression");
            EXPECT_EQ(box->isEnabled(), !hex);
            // The hex search shows the box unchecked even when the flag is set, so the box's state
            // there says nothing about the stored option.
            EXPECT_EQ(box->isChecked(), before && !hex);
            // A disabled check box ignores the key. In the hex search the flag therefore keeps its
            // old value; in the other two kinds a flag that was true is unchecked and stored as
            // false.
            ToggleWithSpace(box);
            EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
            EXPECT_EQ(opts.Regex, hex ? before : !before);
            EXPECT_EQ(opts.PackFlags() & ~kOptRegex, 0);
        }
    }
}

// An invalid pattern: the library's text and the place in a message, the
// focus back in the field with the text selected from that place, the
// dialog open and the options untouched; mended, it closes.
TEST_F(SearchDialogTest, AnInvalidPatternKeepsTheDialogOpenWithTheFieldSelected) {
    struct Case {
        SearchDialogKind kind;
        bool utf8;
        const char* typed;  // UTF-8
        int index;          // where the selection starts, in characters
        const char* libraryText;
    };
    // The second and third rows type the same text with and without UTF-8. The parenthesis is at
    // byte 2 in code page 1252 and at byte 4 in UTF-8, yet both must report 2, since the place is
    // counted in characters. In the last row, 5 is the closing brace.
    const Case kCases[] = {
        {SearchDialogKind::TextSearch, false, "a)b", 1, "unmatched closing parenthesis"},
        {SearchDialogKind::Replace, false, "\xC3\xA9\xC3\xA9)b", 2, "unmatched closing"},
        {SearchDialogKind::TextSearch, true, "\xC3\xA9\xC3\xA9)b", 2, "unmatched closing"},
        {SearchDialogKind::Replace, true, "x{2,1}y", 5, "out of order"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        // Collects the message boxes raised during this row. A new script for each row makes the
        // counts below start from zero.
        DialogScript script;
        // A full reset is needed because each row ends by accepting the mended pattern, which
        // overwrites the find text.
        opts = SearchOpts{};
        opts.Utf8 = c.utf8;
        opts.Regex = true;
        opts.SetFindText("before");
        // The accepted pattern is recorded at the end of each row, so the shared histories would
        // no longer be empty in the next one.
        SearchHistories fresh;
        SearchDialog dialog(nullptr, c.kind, opts, fresh, Help());
        ReplaceComboText(dialog.FindCombo(), QString::fromUtf8(c.typed));
        // Zero is also the value of QDialog::Rejected. The visibility check that follows is what
        // tells a dialog still open from a cancelled one.
        EXPECT_EQ(PressEnter(dialog), 0);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(script.boxes.size(), 1u);
        const std::string message = script.boxes[0].text.toStdString();
        EXPECT_NE(message.find("Regular expression error at offset " + std::to_string(c.index)),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.libraryText), std::string::npos) << message;
        QLineEdit* field = dialog.FindCombo()->lineEdit();
        // In an editable combo box the edit field and the combo act as one for the focus, so
        // either of them counts.
        EXPECT_TRUE(FocusIn(dialog) == field || FocusIn(dialog) == dialog.FindCombo());
        EXPECT_EQ(field->selectionStart(), c.index);
        // The selection runs from the reported place to the end of the text: for "a)b" with index
        // 1 it is ")b".
        EXPECT_EQ(field->selectedText(), QString::fromUtf8(c.typed).mid(c.index));
        EXPECT_STREQ(opts.FindText, "before");
        EXPECT_EQ(fresh.Count(SearchHistories::Kind::FindTexts), 0);

        // Escaping the parenthesis makes the pattern valid. The same dialog is used again, which
        // proves that the refused Enter left it in working order.
        ReplaceComboText(dialog.FindCombo(), QStringLiteral("a\\)b"));
        EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
        EXPECT_STREQ(opts.FindText, "a\\)b");
        // The count is still one, so the valid pattern raised no further message.
        EXPECT_EQ(script.boxes.size(), 1u);
    }
}

TEST_F(SearchDialogTest, HelpSendsTheRequestOfTheDialog) {
    SearchDialog search(nullptr, SearchDialogKind::HexSearch, opts, histories, Help());
    SearchDialog replace(nullptr, SearchDialogKind::Replace, opts, histories, Help());
    Control<QPushButton>(search, kCtlHelp)->click();
    Control<QPushButton>(replace, kCtlHelp)->click();
    // Both dialogs report through the same list, in the order of the clicks. Each must send its
    // own code, and the two checks after this one pin the numbers themselves.
    EXPECT_EQ(helpCodes, (std::vector<int>{kHelpRequestSearch, kHelpRequestReplace}));
    EXPECT_EQ(kHelpRequestSearch, 1037);
    EXPECT_EQ(kHelpRequestReplace, 1038);
    EXPECT_EQ(search.result(), 0);  // help leaves the dialog open
}

// Runs the replace dialog once with the texts typed and Enter pressed.
void RunReplace(SearchOpts& opts, SearchHistories& histories, const QString& find,
                const QString& repl) {
    SearchDialog dialog(nullptr, SearchDialogKind::Replace, opts, histories, {});
    ReplaceComboText(dialog.FindCombo(), find);
    ReplaceComboText(dialog.ReplaceCombo(), repl);
    PressEnter(dialog);
}

// Copies a history into a vector by ascending index, which puts the newest entry first.
std::vector<std::string> Entries(const SearchHistories& histories, SearchHistories::Kind kind) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < histories.Count(kind); ++i) {
        out.emplace_back(histories.At(kind, i));
    }
    return out;
}

// Traces four runs: the second "alpha" adds nothing, "Alpha" counts as another text because case
// matters, and its empty replacement is not recorded. That leaves three find texts but only two
// replacements.
TEST_F(SearchDialogTest, HistoriesRecordNewTextsFirstWithoutRepeatsAndShowInTheLists) {
    RunReplace(opts, histories, "alpha", "one");
    RunReplace(opts, histories, "alpha", "one");
    RunReplace(opts, histories, "Alpha", "");
    RunReplace(opts, histories, "beta", "two");
    using K = SearchHistories::Kind;
    EXPECT_EQ(Entries(histories, K::FindTexts),
              (std::vector<std::string>{"beta", "Alpha", "alpha"}));
    EXPECT_EQ(Entries(histories, K::ReplaceTexts), (std::vector<std::string>{"two", "one"}));

    // The search dialog shares the find history and leaves the replacements alone.
    SearchDialog dialog(nullptr, SearchDialogKind::TextSearch, opts, histories, {});
    // The item checks below rely on this count, so a wrong one ends the test here.
    ASSERT_EQ(dialog.FindCombo()->count(), 3);
    EXPECT_EQ(dialog.FindCombo()->itemText(0).toStdString(), "beta");
    EXPECT_EQ(dialog.FindCombo()->itemText(2).toStdString(), "alpha");
    dialog.FindCombo()->setCurrentIndex(2);  // picking an earlier text from the list
    PressEnter(dialog);
    EXPECT_STREQ(opts.FindText, "alpha");
    // Using an old entry again brings it back to the front, even though it was the oldest one.
    EXPECT_EQ(Entries(histories, K::FindTexts).front(), "alpha");
    EXPECT_EQ(histories.Count(K::ReplaceTexts), 2);
}

// An editable QComboBox comes with inline completion by default, which would extend a typed "be"
// to the listed "begin". Enter has to store just what was typed, or a short text could not be
// searched for once a longer one is in the history.
TEST_F(SearchDialogTest, APrefixOfAnEarlierTextIsTakenAsTyped) {
    histories.Add(SearchHistories::Kind::FindTexts, "begin");
    SearchDialog dialog(nullptr, SearchDialogKind::TextSearch, opts, histories, {});
    ReplaceComboText(dialog.FindCombo(), QStringLiteral("be"));
    EXPECT_EQ(PressEnter(dialog), QDialog::Accepted);
    EXPECT_STREQ(opts.FindText, "be");
}

TEST_F(SearchDialogTest, HistoryKeepsTheNewestFifty) {
    using K = SearchHistories::Kind;
    // Adds t0 to t54, five more than fit. The five oldest, t0 to t4, must fall out, leaving t54 at
    // index 0 and t5 at the last index.
    for (int i = 0; i < kHistoryMaxEntries + 5; ++i) {
        histories.Add(K::FindTexts, ("t" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(histories.Count(K::FindTexts), kHistoryMaxEntries);
    EXPECT_STREQ(histories.At(K::FindTexts, 0), "t54");
    EXPECT_STREQ(histories.At(K::FindTexts, kHistoryMaxEntries - 1), "t5");
    SearchDialog dialog(nullptr, SearchDialogKind::TextSearch, opts, histories, {});
    EXPECT_EQ(dialog.FindCombo()->count(), kHistoryMaxEntries);
}

}  // namespace
