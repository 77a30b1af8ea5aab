// The more options dialog 408, the conversion dialog 409 and the
// information dialog 400, answered through the modal dialog hook.
#include "settings/ui/ConvertDialog.h"
#include "settings/ui/InfoDialog.h"
#include "settings/ui/OptionsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>

#include <gtest/gtest.h>

#include <array>

#include "DialogScript.h"
#include "platform/Version.h"

namespace {

// Answers three modal dialogs from inside and checks what their callers get back. A test queues a
// callback for a dialog id with DialogScript::Then and then calls the dialog function. The
// callback inspects the controls and returns the result of Press, and the caller's return value
// and Settings are checked after that. The script has to be filled before the call, since the call
// comes back only when the dialog has been answered. For the options dialog a row of this type
// ties a box to its label and its word, so one table drives the checks of both showing and
// storing.
struct SwitchBoxCase {
    int controlId;
    const char* shownLabel;  // as the user sees it, mnemonic marks removed
    // A pointer to member names the field without an object, so one row reads the same word in
    // different Settings: words.*box.word and before.*box.word.
    int16_t Settings::*word;
};

// The 8 is part of the type: a ninth row does not compile, and taking a row out without lowering
// it leaves a zeroed row whose null member pointer the loops would follow.
const std::array<SwitchBoxCase, 8> kBoxes{{
    {kCtlBackup, "Create backup files", &Settings::BAK},
    {kCtlAlwaysCrLf, "Always write CR LF", &Settings::CRLF},
    {kCtlRestoreSize, "Window size & position", &Settings::SIZ},
    {kCtlRestoreFile, "Last file", &Settings::FIL},
    {kCtlRestoreFonts, "Fonts (name, style, size)", &Settings::FNT},
    {kCtlRestoreColours, "Colors (text & background)", &Settings::COL},
    {kCtlRestorePage, "Page setup for printing", &Settings::STP},
    {kCtlRestoreSearch, "Search & grep options", &Settings::SOP},
}};

// A label as shown: "&&" is one "&", a single "&" marks the mnemonic.
QString Shown(const QString& label) {
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // The mark is skipped and the character after it is copied unseen, so "a && b" gives "a &
        // b" and "&Last" gives "Last". A "&" at the very end has nothing to mark and is kept.
        if (label[i] == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    return shown;
}

TEST(OptionsDialog, ShowsEachSwitchWithItsLabel) {
    Settings words;
    words.BAK = 1;
    words.SIZ = 0;
    words.FIL = 5;  // any value but 0 is on
    DialogScript script;
    script.Then(kDlgOptions, [&words](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: More options ..."));
        EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
        EXPECT_EQ(dialog.style()->name().toLower(), QStringLiteral("fusion"));
        for (const SwitchBoxCase& box : kBoxes) {
            auto* check = Control<QCheckBox>(dialog, box.controlId);
            EXPECT_EQ(Shown(check->text()), QString::fromLatin1(box.shownLabel));
            // FIL is 5 and must show as checked, SIZ is 0 and must not. The control id in the
            // message tells which row failed.
            EXPECT_EQ(check->isChecked(), words.*box.word != 0) << box.controlId;
        }
        return Press(dialog, kCtlCancel);
    });
    const Settings before = words;
    EXPECT_FALSE(OptionsDialog(nullptr, words));
    // FIL is the telling word: storing its checked box would turn the 5 into 1, while BAK would
    // read 1 either way.
    EXPECT_EQ(words.FIL, before.FIL);  // Cancel stores nothing
    EXPECT_EQ(words.BAK, before.BAK);
}

TEST(OptionsDialog, OkStoresEachBoxInItsWordOnly) {
    // Each box gets a run of its own with new Settings, so a box wired to another box's word shows
    // up as two wrong words.
    for (const SwitchBoxCase& toggled : kBoxes) {
        Settings words;
        // TAB and IND have no row in kBoxes. They are set here to see that OK leaves words outside
        // the table alone.
        words.TAB = 12;
        words.IND = 0;
        const Settings before = words;
        DialogScript script;
        script.Then(kDlgOptions, [&toggled](QDialog& dialog) {
            auto* check = Control<QCheckBox>(dialog, toggled.controlId);
            // Flipping the state found, not setting a fixed one, keeps the test independent of the
            // defaults in Settings.
            check->setChecked(!check->isChecked());
            return Press(dialog, kCtlOk);
        });
        ASSERT_TRUE(OptionsDialog(nullptr, words));
        for (const SwitchBoxCase& box : kBoxes) {
            // The toggled word must be the opposite of its old state, the others their old state,
            // both written as 0 or 1: an old 0 becomes 1 if toggled and stays 0 if not.
            const int16_t expected = box.word == toggled.word ? int16_t(before.*box.word == 0)
                                                              : int16_t(before.*box.word != 0);
            EXPECT_EQ(words.*box.word, expected) << toggled.controlId << " / " << box.controlId;
        }
        EXPECT_EQ(words.TAB, 12);
        EXPECT_EQ(words.IND, 0);
    }
}

// The size above which text files stay in their file: shown ("off" for 0),
// stored on OK as set, left alone by Cancel.
TEST(OptionsDialog, TheLargeFileSizeIsShownAndStoredOnOk) {
    for (const bool ok : {true, false}) {
        Settings words;
        DialogScript script;
        script.Then(kDlgOptions, [ok](QDialog& dialog) {
            auto* size = Control<QSpinBox>(dialog, kCtlLargeFiles);
            // The number and the text are checked apart, because the box reads "off" while its
            // value is still 0.
            EXPECT_EQ(size->value(), 0);
            EXPECT_EQ(size->text(), QStringLiteral("off"));
            size->setValue(2048);
            return Press(dialog, ok ? kCtlOk : kCtlCancel);
        });
        EXPECT_EQ(OptionsDialog(nullptr, words), ok);
        EXPECT_EQ(words.LARGEMB, ok ? 2048 : 0);
    }
}

TEST(OptionsDialog, OkWritesOnesForOnSwitches) {
    Settings words;
    // STP starts at 7 and its box is not touched, so the 1 found afterwards comes from OK writing
    // the box's state and not the old number.
    words.STP = 7;
    DialogScript script;
    script.Then(kDlgOptions, [](QDialog& dialog) { return Press(dialog, kCtlOk); });
    ASSERT_TRUE(OptionsDialog(nullptr, words));
    EXPECT_EQ(words.STP, 1);
}

TEST(OptionsDialog, HelpAndF1SendContext180) {
    Settings words;
    std::vector<int> contexts;
    DialogScript script;
    script.Then(kDlgOptions, [](QDialog& dialog) {
        // The result of Help is dropped and the callback goes on, as Help must leave the dialog
        // open.
        Press(dialog, kCtlHelp);
        // The signal is emitted directly, so the check does not depend on keyboard focus in the
        // test run.
        for (QShortcut* shortcut : dialog.findChildren<QShortcut*>()) {
            if (shortcut->key() == QKeySequence(Qt::Key_F1))
                emit shortcut->activated();
        }
        return Press(dialog, kCtlCancel);
    });
    OptionsDialog(nullptr, words, [&contexts](int context) { contexts.push_back(context); });
    // One entry is from the button and one from F1. Comparing the whole list also catches a
    // request sent twice.
    EXPECT_EQ(contexts, (std::vector<int>{kHelpContextOptions, kHelpContextOptions}));
}

// The box for the selection starts as selectionExists and toggleSelected clicks it once, so
// selectedOnly is expected to be true when exactly one of the two is: false and true give true,
// true and true give false. Cancel expects no choice at all, whatever was clicked.
struct ConvertCase {
    bool selectionExists;
    bool pickWindowsToDos;
    bool toggleSelected;
    int button;
    std::optional<ConvertChoice> expected;
};

TEST(ConvertDialog, ReturnsTheDirectionAndExtent) {
    const ConvertCase cases[] = {
        {false, false, false, kCtlOk, ConvertChoice{false, false}},
        {true, false, false, kCtlOk, ConvertChoice{false, true}},
        {true, true, false, kCtlOk, ConvertChoice{true, true}},
        {true, true, true, kCtlOk, ConvertChoice{true, false}},
        {false, true, true, kCtlOk, ConvertChoice{true, true}},
        {true, true, true, kCtlCancel, std::nullopt},
    };
    for (const ConvertCase& c : cases) {
        DialogScript script;
        script.Then(kDlgConvert, [&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: Convert ..."));
            EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlDosToWindows)->isChecked());
            EXPECT_FALSE(Control<QRadioButton>(dialog, kCtlWindowsToDos)->isChecked());
            auto* selected = Control<QCheckBox>(dialog, kCtlSelectedOnly);
            EXPECT_EQ(selected->isChecked(), c.selectionExists);
            if (c.pickWindowsToDos)
                Control<QRadioButton>(dialog, kCtlWindowsToDos)->click();
            if (c.toggleSelected)
                selected->click();
            return Press(dialog, c.button);
        });
        const std::optional<ConvertChoice> choice = ConvertDialog(nullptr, c.selectionExists);
        // This has to stop the test on a mismatch, because the lines below read c.expected
        // whenever a choice came back.
        ASSERT_EQ(choice.has_value(), c.expected.has_value());
        if (choice) {
            EXPECT_EQ(choice->windowsToDos, c.expected->windowsToDos);
            EXPECT_EQ(choice->selectedOnly, c.expected->selectedOnly);
        }
    }
}

TEST(ConvertDialog, HelpSendsContext136) {
    std::vector<int> contexts;
    DialogScript script;
    script.Then(kDlgConvert, [](QDialog& dialog) {
        Press(dialog, kCtlHelp);
        return Press(dialog, kCtlCancel);
    });
    EXPECT_FALSE(ConvertDialog(nullptr, false, [&contexts](int c) { contexts.push_back(c); }));
    EXPECT_EQ(contexts, std::vector<int>{kHelpContextConvert});
}

TEST(InfoDialog, NamesThisPlatformAndTheVersionAndClosesWithItsButton) {
    // Set inside the callback, so the test also fails if the dialog never came up.
    bool closed = false;
    DialogScript script;
    script.Then(kDlgInfo, [&closed](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: Info ..."));
        EXPECT_FALSE(Control<QLabel>(dialog, kCtlInfoLogo)->pixmap().isNull());
        QStringList texts;
        // The texts of all labels are gathered first, so the test does not depend on which label
        // carries which line.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Extended Text Editor for Linux")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Version ") + QLatin1String(kProgramVersion)));
        const int result = Press(dialog, kCtlInfoClose);
        closed = result == QDialog::Accepted;
        return result;
    });
    InfoDialog(nullptr);
    EXPECT_TRUE(closed);
}

}  // namespace
