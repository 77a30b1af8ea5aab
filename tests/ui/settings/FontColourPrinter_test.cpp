// The font dialog's limits, the colour dialog's kept custom colours and the
// printer setup kept for the run, answered through the modal dialog hook.
#include "settings/ui/ColourDialog.h"
#include "settings/ui/FontChoice.h"
#include "settings/ui/PrinterSetup.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "DialogScript.h"

namespace {

// Both the starting record and the font that PickSize chooses use this face, so the face check
// after OK compares with the same name.
const char kMonoFace[] = "DejaVu Sans Mono";

LogFontRecord MonoRecord() {
    LogFontRecord record = DefaultLogFont();
    SetFaceName(record, kMonoFace);
    return record;
}

// The sizes the size list still offers.
std::vector<int> OfferedSizes(QDialog& dialog) {
    // Looks through every list view of the dialog, because the size list is not singled out. Rows
    // whose text is not a number, such as a family or style name, fail toInt and are left out, as
    // are hidden rows, which is how a size counts as not offered.
    std::vector<int> sizes;
    for (QListView* view : dialog.findChildren<QListView*>()) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            bool isNumber = false;
            const int points = view->model()->index(row, 0).data().toInt(&isNumber);
            if (isNumber && !view->isRowHidden(row))
                sizes.push_back(points);
        }
    }
    return sizes;
}

// A step that picks the font at points and presses OK.
DialogScript::Step PickSize(int points) {
    // The step returns what the OK press gives: Rejected while a size is refused and the dialog
    // stays open. The cast holds only for the font dialog, so use this step with kDlgFont alone.
    return [points](QDialog& dialog) {
        auto& fonts = static_cast<QFontDialog&>(dialog);
        QFont font(QString::fromLatin1(kMonoFace));
        font.setPointSize(points);
        fonts.setCurrentFont(font);
        return Press(dialog, kCtlOk);
    };
}

// One mode of the dialog with its smallest and largest size. Both limits are themselves allowed.
struct LimitCase {
    bool fixedOnly;
    int minPoints;
    int maxPoints;
};

TEST(FontDialog, KeepsTheSizeLimitsOfTheMode) {
    // Ends the test before any dialog opens unless the settings are isolated.
    ASSERT_TRUE(kIsolatedSettings);
    const LimitCase cases[] = {{true, 8, 24}, {false, 4, 48}};
    for (const LimitCase& c : cases) {
        LogFontRecord font = MonoRecord();
        DialogScript script;
        // The step may hold c by reference because FontDialog runs it within the same turn of the
        // loop. The two answers are for the two refusals. In the fixed mode the step tries 26 and
        // 7 points, both refused, and then 24.
        script
            .Then(kDlgFont,
                  [&c](QDialog& dialog) {
                      EXPECT_EQ(dialog.windowTitle(),
                                QStringLiteral("Tarn Quillet: Choose Font ..."));
                      auto& fonts = static_cast<QFontDialog&>(dialog);
                      EXPECT_EQ(fonts.testOption(QFontDialog::MonospacedFonts), c.fixedOnly);
                      const std::vector<int> sizes = OfferedSizes(dialog);
                      // Without this check an empty list would let the loop below pass without
                      // testing a single size.
                      EXPECT_FALSE(sizes.empty());
                      for (const int points : sizes) {
                          EXPECT_GE(points, c.minPoints);
                          EXPECT_LE(points, c.maxPoints);
                      }
                      // Outside the limits on either side: refused, the dialog stays.
                      EXPECT_EQ(PickSize(c.maxPoints + 2)(dialog), QDialog::Rejected);
                      EXPECT_EQ(PickSize(c.minPoints - 1)(dialog), QDialog::Rejected);
                      // The upper limit itself must be accepted, which ends the dialog with a size
                      // that the checks below can predict.
                      return PickSize(c.maxPoints)(dialog);
                  })
            .Answer(kIdOk)
            .Answer(kIdOk);
        ASSERT_TRUE(FontDialog(FontRequest{nullptr, c.fixedOnly, false, {}}, font));
        EXPECT_EQ(QString::fromLatin1(font.faceName), QString::fromLatin1(kMonoFace));
        EXPECT_LT(font.height, 0);  // a character height in pixels
        // The record holds the height in pixels, so the point size can come back slightly rounded.
        // At 96 dpi one pixel is 0.75 point, which is within the tolerance of 1.0.
        EXPECT_NEAR(QFontInfo(FontFromRecord(font)).pointSizeF(), c.maxPoints, 1.0);
        ASSERT_EQ(script.boxes.size(), 2u);
        // The first box belongs to the size above the maximum. It names both limits, so the fixed
        // mode reads "between 8 and 24 points".
        EXPECT_EQ(script.boxes[0].text, QStringLiteral("Size must be between %1 and %2 points.")
                                            .arg(c.minPoints)
                                            .arg(c.maxPoints));
        // Only the fixed mode is held to the pitch flag. In the other mode the flag is left
        // unchecked.
        if (c.fixedOnly) {
            EXPECT_TRUE(font.pitchAndFamily & kFixedPitch);
        }
    }
}

TEST(FontDialog, CancelLeavesTheRecordAndHelpSendsContext162) {
    LogFontRecord font = MonoRecord();
    // A height set by hand, so that any write to the record on Cancel would show.
    font.height = -17;
    std::vector<int> contexts;
    DialogScript script;
    script.Then(kDlgFont, [](QDialog& dialog) {
        // "AaBbYyZz" is the sample text QFontDialog shows by default. No edit field may still hold
        // it.
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            EXPECT_NE(edit->text(), QStringLiteral("AaBbYyZz"));
        Press(dialog, kCtlHelp);
        // 20 points lies within 4 to 48, so no refusal box appears and the script needs no Answer.
        // The step then returns the result of the Cancel press.
        PickSize(20)(dialog);  // would be chosen on OK ...
        return Press(dialog, kCtlCancel);
    });
    FontRequest request{nullptr, false, true, [&contexts](int c) { contexts.push_back(c); }};
    EXPECT_FALSE(FontDialog(request, font));
    EXPECT_EQ(font.height, -17);
    EXPECT_EQ(contexts, std::vector<int>{kHelpContextFont});
}

TEST(ColourDialog, ReturnsTheChoiceOrNothing) {
    // The custom colours outlive a single call, so each colour test first clears what an earlier
    // one may have left.
    ResetCustomColours();
    DialogScript script;
    script
        .Then(kDlgColour,
              [](QDialog& dialog) {
                  auto& colours = static_cast<QColorDialog&>(dialog);
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change text color ..."));
                  // The dialog must open on the colour passed in by the caller.
                  EXPECT_EQ(colours.currentColor(), QColor(10, 20, 30));
                  colours.setCurrentColor(QColor(200, 0, 0));
                  return Press(dialog, kCtlOk);
              })
        .Then(kDlgColour, [](QDialog& dialog) {
            static_cast<QColorDialog&>(dialog).setCurrentColor(Qt::green);
            return Press(dialog, kCtlCancel);
        });
    // The result is optional: a chosen colour after OK and nullopt after Cancel, so a caller can
    // tell Cancel from choosing the starting colour again.
    EXPECT_EQ(ColourDialog(nullptr, QColor(10, 20, 30), QStringLiteral("Change text color ...")),
              QColor(200, 0, 0));
    EXPECT_EQ(
        ColourDialog(nullptr, QColor(10, 20, 30), QStringLiteral("Change background color ...")),
        std::nullopt);
}

TEST(ColourDialog, KeepsTheSixteenCustomColoursAcrossCalls) {
    ResetCustomColours();
    // Whatever the toolkit remembers from elsewhere, the run starts white.
    QColorDialog::setCustomColor(0, Qt::black);
    std::vector<int> contexts;
    DialogScript script;
    script
        .Then(kDlgColour,
              [](QDialog& dialog) {
                  // Slot 0 was just set to black in the toolkit, so finding white there shows that
                  // the dialog loads its own kept colours over the toolkit's.
                  for (int i = 0; i < kCustomColourCount; ++i)
                      EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white)) << i;
                  // Every slot gets a different colour, so a swapped slot would show. Slot 15
                  // becomes (150, 105, 15), the value checked at the end.
                  for (int i = 0; i < kCustomColourCount; ++i)
                      QColorDialog::setCustomColor(i, QColor(i * 10, 255 - i * 10, i));
                  Press(dialog, kCtlHelp);
                  return Press(dialog, kCtlOk);
              })
        .Then(kDlgColour, [](QDialog& dialog) {
            // Slot 4 must be (40, 215, 4) again, although it was set to black between the two
            // calls.
            for (int i = 0; i < kCustomColourCount; ++i)
                EXPECT_EQ(QColorDialog::customColor(i), QColor(i * 10, 255 - i * 10, i)) << i;
            return Press(dialog, kCtlCancel);
        });
    ColourDialog(nullptr, Qt::red, QStringLiteral("Change color of addresses ..."),
                 [&contexts](int c) { contexts.push_back(c); });
    QColorDialog::setCustomColor(4, Qt::black);  // not through a dialog: not kept
    // This second call ends with Cancel, and the colours kept from the first must survive it.
    ColourDialog(nullptr, Qt::red, QStringLiteral("Change color of addresses ..."));
    const auto kept = CustomColours();
    EXPECT_EQ(kept[15], QColor(150, 105, 15));
    EXPECT_EQ(contexts, std::vector<int>{kHelpContextColour});
}

TEST(PrinterSetup, KeepsTheConfirmedChoiceForTheRun) {
    // The setup is kept for the whole run, so the test has to begin without one for the defaults
    // below to hold.
    ResetPrinterSetup();
    EXPECT_FALSE(HavePrinterSetup());
    std::vector<int> contexts;
    DialogScript script;
    script
        .Then(
            kDlgPrinterSetup,
            [](QDialog& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: Printer setup ..."));
                EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlDefaultPrinter)->isChecked());
                EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlPortrait)->isChecked());
                EXPECT_EQ(Control<QPushButton>(dialog, kCtlHelp)->text(), QStringLiteral("&Hilfe"));
                Press(dialog, kCtlHelp);
                Control<QRadioButton>(dialog, kCtlLandscape)->click();
                auto* paper = Control<QComboBox>(dialog, kCtlPaperSize);
                // Looks the paper up by its page size id, so the order of the entries does not
                // matter. findData gives -1 for a missing id, which would leave the box without a
                // selection.
                paper->setCurrentIndex(paper->findData(static_cast<int>(QPageSize::A5)));
                return Press(dialog, kCtlOk);
            })
        .Then(kDlgPrinterSetup, [](QDialog& dialog) {
            // The kept choice shows; changes end with Cancel.
            EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlLandscape)->isChecked());
            EXPECT_EQ(Control<QComboBox>(dialog, kCtlPaperSize)->currentData().toInt(),
                      static_cast<int>(QPageSize::A5));
            // This change must be lost with Cancel. The landscape check after the second call
            // depends on it.
            Control<QRadioButton>(dialog, kCtlPortrait)->click();
            return Press(dialog, kCtlCancel);
        });
    EXPECT_TRUE(PrinterSetup(nullptr, [&contexts](int c) { contexts.push_back(c); }));
    EXPECT_TRUE(HavePrinterSetup());
    // Orientation and paper size are read from the printer that SetUpPrinter gives, which shows
    // that the choice reaches printing and not only the dialog.
    EXPECT_EQ(SetUpPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(SetUpPrinter().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_FALSE(PrinterSetup(nullptr));
    // Still landscape: the cancelled call returned false and left the kept setup alone.
    EXPECT_EQ(SetUpPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(contexts, std::vector<int>{kHelpContextPrinterSetup});
}

TEST(PrinterSetup, OptionsOpensThePageSetupOfTheChoice) {
    ResetPrinterSetup();
    DialogScript script;
    // Which half of the test runs depends on the machine. Without a printer the Options button is
    // gray, so no page setup dialog can open and the test ends early.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Printing goes to a PDF file, which has no options.
        script.Then(kDlgPrinterSetup, [](QDialog& dialog) {
            EXPECT_FALSE(Control<QPushButton>(dialog, kCtlPrinterOptions)->isEnabled());
            return Press(dialog, kCtlOk);
        });
        EXPECT_TRUE(PrinterSetup(nullptr));
        // Drops the setup confirmed above so that later tests do not inherit it. The long path
        // does the same at its end.
        ResetPrinterSetup();
        return;
    }
    // The first step stays active while its two Options presses open the page setup dialogs, which
    // take the second and third steps in turn.
    script
        .Then(kDlgPrinterSetup,
              [](QDialog& dialog) {
                  Press(dialog, kCtlPrinterOptions);  // cancelled: nothing changes
                  EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlPortrait)->isChecked());
                  Press(dialog, kCtlPrinterOptions);
                  // The orientation set in the page setup must appear in the open printer dialog
                  // before OK is pressed.
                  EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlLandscape)->isChecked());
                  return Press(dialog, kCtlOk);
              })
        .Then(QString(),
              [](QDialog& dialog) {
                  // Confirms that Options opened a page setup dialog, which the static_cast in the
                  // next step relies on.
                  EXPECT_NE(qobject_cast<QPageSetupDialog*>(&dialog), nullptr);
                  dialog.reject();
                  return dialog.result();
              })
        .Then(QString(), [](QDialog& dialog) {
            auto& pageSetup = static_cast<QPageSetupDialog&>(dialog);
            // Changes the printer behind the page setup directly instead of using its controls.
            // Returning Accepted then makes the call count as confirmed, without pressing a
            // button.
            pageSetup.printer()->setPageOrientation(QPageLayout::Landscape);
            return static_cast<int>(QDialog::Accepted);
        });
    EXPECT_TRUE(PrinterSetup(nullptr));
    EXPECT_EQ(SetUpPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    ResetPrinterSetup();
}

}  // namespace
