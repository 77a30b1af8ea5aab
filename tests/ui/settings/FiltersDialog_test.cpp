// The file filters dialog 406 and its entry dialog 407, answered through
// the modal dialog hook.
#include "settings/ui/FiltersDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "DialogScript.h"

namespace {

using Filters = std::vector<FileFilter>;

// Every test but NineFiltersGrayAdd starts from a copy of this list, and several compare the
// result with it. Each pair is name first, pattern second. In the dialog it makes three lines,
// because an empty one follows the filters: rows 0 and 1 are filters, row 2 is the empty line.
const Filters kTwo{{"All Files", "*.*"}, {"Text", "*.txt;*.doc"}};

QListWidget* List(QDialog& dialog) {
    return Control<QListWidget>(dialog, kCtlFilterList);
}

// The result includes the empty last line, so a list of n filters gives n + 1 strings.
QStringList Lines(QDialog& dialog) {
    QStringList lines;
    for (int row = 0; row < List(dialog)->count(); ++row)
        lines << List(dialog)->item(row)->text();
    return lines;
}

// A step of dialog 407 that types filter and name and presses button.
DialogScript::Step Enter(const QString& filter, const QString& name, int button = kCtlOk) {
    // Captures by value, because the step runs only when dialog 407 opens, after the strings
    // passed to Enter may be gone.
    return [=](QDialog& entry) {
        Control<QLineEdit>(entry, kCtlEntryFilter)->setText(filter);
        Control<QLineEdit>(entry, kCtlEntryName)->setText(name);
        return Press(entry, button);
    };
}

TEST(FiltersDialog, ShowsEveryFilterAndAnEmptyLastLine) {
    Filters filters = kTwo;
    DialogScript script;
    script.Then(kDlgFilters, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: File filters ..."));
        // A line is the name, a tab and the pattern. The last, empty QString is the line that lets
        // Add append at the end.
        EXPECT_EQ(Lines(dialog), (QStringList{QStringLiteral("All Files\t*.*"),
                                              QStringLiteral("Text\t*.txt;*.doc"), QString()}));
        EXPECT_EQ(List(dialog)->currentRow(), 0);
        EXPECT_TRUE(Control<QPushButton>(dialog, kCtlFilterDelete)->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(dialog, kCtlFilterAdd)->isEnabled());
        EXPECT_EQ(Control<QPushButton>(dialog, kCtlFilterAdd)->text(), QStringLiteral("&Add ..."));
        // Row 2 is the empty line, which has no filter to delete, so the button must turn gray as
        // soon as the selection reaches it.
        List(dialog)->setCurrentRow(2);
        EXPECT_FALSE(Control<QPushButton>(dialog, kCtlFilterDelete)->isEnabled());
        // Delete on the empty line does nothing and asks nothing.
        Press(dialog, kCtlFilterDelete);
        EXPECT_EQ(List(dialog)->count(), 3);
        return Press(dialog, kCtlOk);
    });
    // OK without a change keeps the list as it was.
    EXPECT_FALSE(FiltersDialog(nullptr, filters));
    // The false result and the untouched list belong together: OK alone does not count as a
    // change.
    EXPECT_EQ(filters, kTwo);
}

// The script lists its steps in the order the dialogs open. The first step is still running when
// its two Add presses open dialog 407, and each press uses up the next entry step. Rows go from 3
// to 4 to 5.
TEST(FiltersDialog, AddsBeforeTheSelectionWithCommasMadeSemicolons) {
    Filters filters = kTwo;
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  List(dialog)->setCurrentRow(1);
                  Press(dialog, kCtlFilterAdd);
                  // The new line takes row 1 and stays selected, while "Text" moves down to row 2
                  // and the empty line to row 3.
                  EXPECT_EQ(List(dialog)->currentRow(), 1);
                  EXPECT_EQ(List(dialog)->item(1)->text(),
                            QStringLiteral("*.c,*.h\t*.c;*.h"));  // no name: the text itself
                  // Selecting the empty line is the way to append: inserting before row 3 puts
                  // "Pascal" after "Text" and leaves the empty line last, at row 4.
                  List(dialog)->setCurrentRow(3);                 // the empty line
                  Press(dialog, kCtlFilterAdd);
                  // Only commas are rewritten. The space after the semicolon is kept as typed.
                  EXPECT_EQ(List(dialog)->item(3)->text(), QStringLiteral("Pascal\t*.pas; *.inc"));
                  EXPECT_EQ(List(dialog)->count(), 5);
                  return Press(dialog, kCtlOk);
              })
        .Then(kDlgFilterEntry,
              [](QDialog& entry) {
                  EXPECT_EQ(entry.windowTitle(), QStringLiteral("Enter new file filter ..."));
                  EXPECT_TRUE(Control<QLineEdit>(entry, kCtlEntryFilter)->text().isEmpty());
                  // QLineEdit cuts off longer text at maxLength, so texts in these tests must stay
                  // within 34 and 29 characters to arrive whole.
                  EXPECT_EQ(Control<QLineEdit>(entry, kCtlEntryFilter)->maxLength(), 34);
                  EXPECT_EQ(Control<QLineEdit>(entry, kCtlEntryName)->maxLength(), 29);
                  // Enter only builds a step, so it is called at once with the dialog that is
                  // already open.
                  return Enter(QStringLiteral("*.c,*.h"), QString())(entry);
              })
        .Then(kDlgFilterEntry, Enter(QStringLiteral("*.pas; *.inc"), QStringLiteral("Pascal")));
    EXPECT_TRUE(FiltersDialog(nullptr, filters));
    // The name left empty became the typed text with its comma, "*.c,*.h", while the pattern
    // beside it has the semicolon. The conversion applies to the pattern alone.
    EXPECT_EQ(filters, (Filters{{"All Files", "*.*"},
                                {"*.c,*.h", "*.c;*.h"},
                                {"Text", "*.txt;*.doc"},
                                {"Pascal", "*.pas; *.inc"}}));
}

TEST(FiltersDialog, RefusesABadFilterWithTheWarning) {
    struct BadEntry {
        const char* filter;
        const char* name;
    };
    // A bad pattern, and characters the settings file could not keep.
    const BadEntry bad[] = {
        {"src/*.c", "Sources"}, {"", "Nothing"}, {"..", ""}, {"*.txt", "a@b"}, {"*.@@", "At"}};
    // Each entry gets a fresh list and a fresh script, so the count of boxes below is that of one
    // entry. The "*.txt" entry has a good pattern, which shows that a bad name is enough for a
    // refusal.
    for (const BadEntry& entry : bad) {
        Filters filters = kTwo;
        DialogScript script;
        script
            .Then(kDlgFilters,
                  [](QDialog& dialog) {
                      Press(dialog, kCtlFilterAdd);
                      // Still two filters and the empty line: the refused entry was not inserted.
                      EXPECT_EQ(List(dialog)->count(), 3);
                      return Press(dialog, kCtlOk);
                  })
            .Then(kDlgFilterEntry,
                  Enter(QString::fromLatin1(entry.filter), QString::fromLatin1(entry.name)))
            .Answer(kIdOk);
        EXPECT_FALSE(FiltersDialog(nullptr, filters)) << entry.filter;
        EXPECT_EQ(filters, kTwo);
        // ASSERT rather than EXPECT, because the lines below read boxes[0], which must exist.
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text, QStringLiteral("\nThis filter is not correct !"));
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Tarn Quillet: File filters ..."));
        EXPECT_EQ(script.boxes[0].Icon(), kMbIconExclamation);
        EXPECT_EQ(script.boxes[0].Buttons(), kMbOk);
    }
}

// The typed pattern is a good one, so only the Cancel button can be the reason that nothing is
// added. No box is expected, hence no Answer in the script.
TEST(FiltersDialog, CancelOfTheEntryAddsNothing) {
    Filters filters = kTwo;
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  Press(dialog, kCtlFilterAdd);
                  EXPECT_EQ(List(dialog)->count(), 3);
                  return Press(dialog, kCtlOk);
              })
        .Then(kDlgFilterEntry, Enter(QStringLiteral("*.pas"), QString(), kCtlCancel));
    EXPECT_FALSE(FiltersDialog(nullptr, filters));
    EXPECT_EQ(filters, kTwo);
}

TEST(FiltersDialog, DeletesAfterTheQuestion) {
    Filters filters = kTwo;
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  List(dialog)->setCurrentRow(1);
                  // The answers are used in the order they were added. After No the line stays
                  // selected, so the second press asks about the same filter.
                  Press(dialog, kCtlFilterDelete);  // answered No
                  EXPECT_EQ(List(dialog)->count(), 3);
                  Press(dialog, kCtlFilterDelete);  // answered Yes
                  EXPECT_EQ(Lines(dialog),
                            (QStringList{QStringLiteral("All Files\t*.*"), QString()}));
                  // The deleted filter was the last one. The selection goes to the filter before
                  // it, not to the empty line that moved up to row 1.
                  EXPECT_EQ(List(dialog)->currentRow(), 0);
                  return Press(dialog, kCtlOk);
              })
        .Answer(kIdNo)
        .Answer(kIdYes);
    EXPECT_TRUE(FiltersDialog(nullptr, filters));
    EXPECT_EQ(filters, (Filters{{"All Files", "*.*"}}));
    ASSERT_EQ(script.boxes.size(), 2u);
    // The question shows the selected line with five spaces between name and pattern where the
    // list has a tab.
    EXPECT_EQ(script.boxes[0].text,
              QStringLiteral("\r\nText     *.txt;*.doc\r\n\r\nDelete this entry ?"));
    EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Tarn Quillet: File filters ..."));
    EXPECT_EQ(script.boxes[0].Buttons(), kMbYesNo);
    EXPECT_EQ(script.boxes[0].Icon(), kMbIconQuestion);
}

// The dialog opens with row 0 selected. The first Delete removes "All Files" and the second
// removes "Text" without a new selection, so the selection has to land on a remaining filter in
// between.
TEST(FiltersDialog, DeletingEveryFilterGivesAnEmptyList) {
    Filters filters = kTwo;
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  Press(dialog, kCtlFilterDelete);
                  Press(dialog, kCtlFilterDelete);
                  // Only the empty line is left, and it cannot be deleted.
                  EXPECT_EQ(List(dialog)->count(), 1);
                  EXPECT_FALSE(Control<QPushButton>(dialog, kCtlFilterDelete)->isEnabled());
                  return Press(dialog, kCtlOk);
              })
        .Answer(kIdYes)
        .Answer(kIdYes);
    EXPECT_TRUE(FiltersDialog(nullptr, filters));
    EXPECT_TRUE(filters.empty());
}

TEST(FiltersDialog, NineFiltersGrayAdd) {
    Filters filters;
    // Fills the list to one below the limit, F1 to F8, so that a single Add reaches it.
    for (int i = 1; i <= kMaxFilters - 1; ++i)
        filters.emplace_back("F" + std::to_string(i), "*.f" + std::to_string(i));
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  auto* add = Control<QPushButton>(dialog, kCtlFilterAdd);
                  EXPECT_TRUE(add->isEnabled());
                  Press(dialog, kCtlFilterAdd);
                  // Nine filters and the empty line make ten rows. The empty line does not count
                  // towards the limit.
                  EXPECT_EQ(List(dialog)->count(), kMaxFilters + 1);
                  EXPECT_FALSE(add->isEnabled());
                  // The new F9 went in before row 0 and is selected, so this deletes it and brings
                  // the count back under the limit.
                  Press(dialog, kCtlFilterDelete);
                  EXPECT_TRUE(add->isEnabled());
                  return Press(dialog, kCtlOk);
              })
        .Then(kDlgFilterEntry, Enter(QStringLiteral("*.f9"), QStringLiteral("F9")))
        .Answer(kIdYes);
    // The list ends with the same F1 to F8 it began with, yet the result is true: it reports that
    // something was edited, not that the contents differ.
    EXPECT_TRUE(FiltersDialog(nullptr, filters));
    EXPECT_EQ(filters.size(), static_cast<size_t>(kMaxFilters - 1));
    EXPECT_EQ(filters.front().first, "F1");  // the added line was selected and deleted
    EXPECT_EQ(filters.back().first, "F8");
}

TEST(FiltersDialog, EscapeKeepsTheListAfterChanges) {
    Filters filters = kTwo;
    DialogScript script;
    script
        .Then(kDlgFilters,
              [](QDialog& dialog) {
                  Press(dialog, kCtlFilterAdd);
                  Press(dialog, kCtlFilterDelete);
                  // Escape in a QDialog ends in reject(), so this stands for the key.
                  dialog.reject();
                  return dialog.result();
              })
        .Then(kDlgFilterEntry, Enter(QStringLiteral("*.pas"), QStringLiteral("Pascal")))
        .Answer(kIdYes);
    // The same add and delete followed by OK gives true in NineFiltersGrayAdd. Here the rejection
    // makes it false, and the caller's list is left as it was.
    EXPECT_FALSE(FiltersDialog(nullptr, filters));
    EXPECT_EQ(filters, kTwo);
}

TEST(FiltersDialog, HelpAsksForItsContextAndStaysOpen) {
    Filters filters = kTwo;
    std::vector<int> contexts;
    DialogScript script;
    script.Then(kDlgFilters, [](QDialog& dialog) {
        Press(dialog, kCtlHelp);
        // The result of an open dialog is 0, which equals Rejected, until it is accepted. Help
        // must not accept it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The dialog has no Cancel button, so Escape is what discards changes.
        EXPECT_EQ(dialog.findChild<QPushButton*>(ControlName(kCtlCancel)), nullptr);
        return Press(dialog, kCtlOk);
    });
    EXPECT_FALSE(
        FiltersDialog(nullptr, filters, [&contexts](int context) { contexts.push_back(context); }));
    // Exactly one context: pressing OK afterwards must not ask for help again.
    EXPECT_EQ(contexts, std::vector<int>{kHelpContextFilters});
}

}  // namespace
