// The print dialog and the page setup dialog: ranges by mode, bounds,
// margins, the template check boxes, draft on Cancel and help.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "print/PageSetup.h"
#include "print/ui/PageSetupDialog.h"
#include "print/ui/PrintDialog.h"
#include "print/ui/PrintDialogIds.h"
#include "ui/print/PrintTestSupport.h"

namespace {

// Looks a control up by the object name that ControlName builds from its id. Hidden controls are
// found too, which the mode tests need to check what a mode leaves out. The expectation does not
// end the test and callers use the pointer at once, so the id must belong to the dialog and Widget
// must match its class.
template <class Widget>
Widget* Ctl(const QWidget& dialog, int id) {
    auto* widget = dialog.findChild<Widget*>(ControlName(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

// Asking for QAbstractButton lets one helper serve push buttons, radio buttons and check boxes.
// The click runs its handlers before it returns, so results can be checked on the next line.
void Click(const QWidget& dialog, int id) {
    Ctl<QAbstractButton>(dialog, id)->click();
}

// Selecting everything first makes the insert replace the old text; an empty string therefore
// clears the field, as the line bound case with an empty end needs.
void Type(const QWidget& dialog, int id, const QString& text) {
    QLineEdit* field = Ctl<QLineEdit>(dialog, id);
    field->selectAll();
    field->insert(text);
}

// The dialog's focus once it is shown.
QWidget* FocusOf(QDialog& dialog) {
    // This is the child that last took the focus inside the dialog, even if its window is not the
    // active one, so the checks do not depend on window activation.
    return dialog.focusWidget();
}

// The dialogs work on the fixture's options and page by reference, so a test sets these before it
// builds a dialog and reads them back after Ok or Cancel.
class PrintDialogTest : public ::testing::Test {
protected:
    PrintDialogTest() {
        // An ASSERT returns from its function and cannot stand in a constructor, hence EXPECT.
        EXPECT_TRUE(kIsolatedHome);
        // Draft starts off so that a single click on its check box is a visible change.
        options.draftFont = false;
    }
    PrintOptions options;
    PageSetup page;
    std::vector<int> helps;
    // The callback holds the fixture's this pointer; the dialogs are locals of the test bodies and
    // so end before the fixture does.
    HelpCallback Help() {
        return [this](int context) { helps.push_back(context); };
    }
};

TEST_F(PrintDialogTest, TextModeOffersLinesAndTurnsScreenAndAddressesIntoThem) {
    // Neither start value exists in text mode: the current screen turns into the whole file, the
    // address range into the line range.
    for (const PrintRange start : {PrintRange::CurrentScreen, PrintRange::AddressRange}) {
        options.range = start;
        options.fromLine = 0;
        options.toLine = 7;
        PrintDialog dialog(nullptr, options, page, Help());
        dialog.show();
        EXPECT_TRUE(Ctl<QRadioButton>(dialog, kCtlRangeScreen)->isHidden());
        EXPECT_TRUE(Ctl<QRadioButton>(dialog, kCtlRangeAddresses)->isHidden());
        EXPECT_FALSE(Ctl<QRadioButton>(dialog, kCtlRangeLines)->isHidden());
        EXPECT_TRUE(Ctl<QLineEdit>(dialog, kCtlRangeFrom)->text().isEmpty());  // one bound is 0
        EXPECT_EQ(Ctl<QRadioButton>(dialog, kCtlRangeLines)->text(),
                  QStringLiteral("From &line:    To line:"));
        const bool lines = start == PrintRange::AddressRange;
        EXPECT_EQ(dialog.WorkingRange(), lines ? PrintRange::LineRange : PrintRange::WholeFile);
        EXPECT_EQ(Ctl<QRadioButton>(dialog, lines ? kCtlRangeLines : kCtlRangeWhole)->isChecked(),
                  true);
        // The bound fields show only while a range with bounds is chosen. isVisible() is true only
        // in a shown dialog, hence the show() above.
        EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlRangeFrom)->isVisible(), lines);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tarn Quillet: Print ..."));
    }
}

TEST_F(PrintDialogTest, LineBoundsAreCheckedInOrder) {
    options.range = PrintRange::LineRange;
    options.fromLine = 2;
    options.toLine = 9;
    struct Case {
        const char* from;
        const char* to;
        int refusedAt;  // 0: accepted
    };
    // The accepted row has to stay last: it stores 3 in the shared options, while each pass
    // expects a dialog that opens with 2. In the first row both numbers are valid, but 3 lies
    // before 5, so the end field is refused. Equal bounds are a range of one line.
    const Case cases[] = {
        {"5", "3", kCtlRangeTo}, {"0", "3", kCtlRangeFrom},  {"x", "3", kCtlRangeFrom},
        {"2", "", kCtlRangeTo},  {"-1", "3", kCtlRangeFrom}, {"3", "3", 0},
    };
    for (const Case& c : cases) {
        PrintDialog dialog(nullptr, options, page, Help());
        dialog.show();
        EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlRangeFrom)->text(), QStringLiteral("2"));
        Type(dialog, kCtlRangeFrom, QString::fromLatin1(c.from));
        Type(dialog, kCtlRangeTo, QString::fromLatin1(c.to));
        const int beeps = BeepCount();
        Click(dialog, kCtlOk);
        if (c.refusedAt != 0) {
            EXPECT_EQ(BeepCount(), beeps + 1) << c.from << " " << c.to;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(FocusOf(dialog), Ctl<QLineEdit>(dialog, c.refusedAt))
                << c.from << " " << c.to;
            // A refused Ok writes nothing back.
            EXPECT_EQ(options.fromLine, 2);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(options.fromLine, 3);
            EXPECT_EQ(options.toLine, 3);
        }
    }
}

TEST_F(PrintDialogTest, HexModeReadsAddressesAsHexadecimal) {
    options.hexMode = true;
    options.range = PrintRange::LineRange;  // becomes the address range
    options.fromAddress = 0x1A0;
    options.toAddress = 0xFFF;
    PrintDialog dialog(nullptr, options, page, Help());
    dialog.show();
    EXPECT_TRUE(Ctl<QRadioButton>(dialog, kCtlRangeLines)->isHidden());
    EXPECT_FALSE(Ctl<QRadioButton>(dialog, kCtlRangeScreen)->isHidden());
    EXPECT_TRUE(Ctl<QRadioButton>(dialog, kCtlRangeAddresses)->isChecked());
    EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlRangeFrom)->text(), QStringLiteral("1A0"));
    EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlRangeTo)->text(), QStringLiteral("FFF"));

    Type(dialog, kCtlRangeFrom, QStringLiteral("0"));
    Type(dialog, kCtlRangeTo, QStringLiteral("0"));
    const int beeps = BeepCount();
    Click(dialog, kCtlOk);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(FocusOf(dialog), Ctl<QLineEdit>(dialog, kCtlRangeTo));
    // Lower-case digits are read as well: 1f is 1 * 16 + 15 = 31.
    Type(dialog, kCtlRangeTo, QStringLiteral("1f"));
    Click(dialog, kCtlOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.range, PrintRange::AddressRange);
    EXPECT_EQ(options.fromAddress, 0u);
    EXPECT_EQ(options.toAddress, 31u);
}

// Addresses past 4 GiB: up to sixteen digits, at most the largest offset.
TEST_F(PrintDialogTest, HexBoundsTakeSixtyFourBitAddresses) {
    options.hexMode = true;
    options.range = PrintRange::AddressRange;
    PrintDialog dialog(nullptr, options, page, Help());
    dialog.show();
    // Hexadecimal 140000000 is 5 GiB, more than 32 bits hold. The end typed next is one above
    // INT64_MAX and is refused; the later 7fffffffffffffff is exactly INT64_MAX and passes.
    Type(dialog, kCtlRangeFrom, QStringLiteral("140000000"));
    Type(dialog, kCtlRangeTo, QStringLiteral("8000000000000000"));
    const int beeps = BeepCount();
    Click(dialog, kCtlOk);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(FocusOf(dialog), Ctl<QLineEdit>(dialog, kCtlRangeTo));
    Type(dialog, kCtlRangeTo, QStringLiteral("7fffffffffffffff"));
    Click(dialog, kCtlOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.fromAddress, 0x140000000);
    EXPECT_EQ(options.toAddress, INT64_MAX);
}

TEST_F(PrintDialogTest, RangeButtonsShowTheBoundsAndCancelKeepsOnlyDraft) {
    options.hexMode = true;
    options.range = PrintRange::WholeFile;
    PrintDialog dialog(nullptr, options, page, Help());
    dialog.show();
    QLineEdit* from = Ctl<QLineEdit>(dialog, kCtlRangeFrom);
    EXPECT_FALSE(from->isVisible());
    Click(dialog, kCtlRangeAddresses);
    EXPECT_TRUE(from->isVisible());
    // Choosing a range with bounds also moves the focus to its first field.
    EXPECT_EQ(FocusOf(dialog), from);
    Click(dialog, kCtlRangeScreen);
    EXPECT_FALSE(from->isVisible());
    // The working range follows the buttons at once, while options.range keeps its old value until
    // Ok; the check after Cancel relies on this.
    EXPECT_EQ(dialog.WorkingRange(), PrintRange::CurrentScreen);

    Click(dialog, kCtlHelp);
    EXPECT_EQ(helps, std::vector<int>{kPrintDialogHelp});
    Click(dialog, kCtlDraftFont);
    Click(dialog, kCtlCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(options.draftFont);
    EXPECT_EQ(options.range, PrintRange::WholeFile);
}

TEST_F(PrintDialogTest, PageButtonRunsThePageSetup) {
    page.headerTemplate = "old";
    // The handler stands in for the user in the nested dialog and must be in place before the Page
    // button is clicked.
    ScopedDialogHandlers answer({}, [](QDialog& pageSetup) {
        EXPECT_EQ(pageSetup.objectName(), DialogName(kDlgPageSetup));
        Type(pageSetup, kCtlHeaderText, QStringLiteral("new &P"));
        Click(pageSetup, kCtlOk);
        return pageSetup.result();
    });
    PrintDialog dialog(nullptr, options, page, Help());
    EXPECT_FALSE(Ctl<QLabel>(dialog, kCtlPrinterName)->text().isEmpty());
    Click(dialog, kCtlPageButton);
    // The new header is in page although the print dialog itself was never confirmed: the nested
    // Ok is enough.
    EXPECT_EQ(page.headerTemplate, "new &P");
}

// Takes over the fixture unchanged, to give the page setup tests a suite name of their own.
class PageSetupTest : public PrintDialogTest {};

TEST_F(PageSetupTest, MarginsAreShownWithACommaAndStoredInHundredths) {
    page.leftMargin = 250;
    struct Case {
        const char* left;
        const char* top;
        const char* bottom;
        int refusedAt;
        uint16_t stored;  // the left margin when accepted
    };
    // Comma and point both work as the decimal sign: 1,5 is stored as 150. The value 50 is still
    // accepted and becomes 5000, while 50,01 is refused. In refused rows the last column is not
    // read.
    const Case cases[] = {
        {"1,5", "0", "50", 0, 150},
        {"1.5", "0", "50", 0, 150},
        {"50,01", "0", "0", kCtlMarginLeft, 0},
        {"1", "abc", "0", kCtlMarginTop, 0},
        {"1", "1", "-2", kCtlMarginBottom, 0},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so an accepted row cannot change the 2,50 that the next
        // dialog must show.
        PageSetup edited = page;
        PageSetupDialog dialog(nullptr, edited, Help());
        dialog.show();
        EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlMarginLeft)->text(), QStringLiteral("2,50"));
        EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlMarginTop)->text(), QStringLiteral("0,00"));
        Type(dialog, kCtlMarginLeft, QString::fromLatin1(c.left));
        Type(dialog, kCtlMarginTop, QString::fromLatin1(c.top));
        Type(dialog, kCtlMarginBottom, QString::fromLatin1(c.bottom));
        const int beeps = BeepCount();
        Click(dialog, kCtlOk);
        if (c.refusedAt != 0) {
            EXPECT_EQ(BeepCount(), beeps + 1) << c.left;
            EXPECT_EQ(FocusOf(dialog), Ctl<QLineEdit>(dialog, c.refusedAt)) << c.left;
            EXPECT_EQ(edited.leftMargin, 250);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(edited.leftMargin, c.stored);
            EXPECT_EQ(edited.bottomMargin, 5000);
        }
    }
}

TEST_F(PageSetupTest, CheckBoxesFollowAndEditTheTemplates) {
    page.headerTemplate = "Page &p  &D";
    PageSetupDialog dialog(nullptr, page, Help());
    const auto box = [&dialog](int id) { return Ctl<QCheckBox>(dialog, id); };
    // The box ids of a line run on from its Name box, so an offset picks the field: 1 is the date,
    // 3 the page. A box is checked when its code occurs in the template, in either case.
    EXPECT_FALSE(box(kCtlHeaderName)->isChecked());
    EXPECT_TRUE(box(kCtlHeaderName + 1)->isChecked());  // date
    EXPECT_FALSE(box(kCtlHeaderName + 2)->isChecked());
    EXPECT_TRUE(box(kCtlHeaderName + 3)->isChecked());  // page, in lower case

    box(kCtlHeaderName + 1)->click();  // unchecking the date removes it and its spaces
    EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlHeaderText)->text(), QStringLiteral("Page &p"));
    EXPECT_FALSE(box(kCtlHeaderName + 1)->isChecked());

    // Checking a box appends two spaces and the code, even to an empty text.
    box(kCtlFooterName)->click();  // checking Name of an empty footer
    EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlFooterText)->text(), QStringLiteral("  &N"));
    EXPECT_TRUE(box(kCtlFooterName)->isChecked());

    // The typed text replaces the footer as a whole, so Name loses its check and the box at offset
    // 2, which stands for &t, gains one.
    Type(dialog, kCtlFooterText, QStringLiteral("&t"));  // typing sets the boxes again
    EXPECT_FALSE(box(kCtlFooterName)->isChecked());
    EXPECT_TRUE(box(kCtlFooterName + 2)->isChecked());
    EXPECT_EQ(Ctl<QLineEdit>(dialog, kCtlHeaderText)->maxLength(), 60);

    Click(dialog, kCtlHelp);
    EXPECT_EQ(helps, std::vector<int>{kPageSetupDialogHelp});
    Click(dialog, kCtlCancel);
    EXPECT_EQ(page.headerTemplate, "Page &p  &D");  // Cancel changes nothing
    EXPECT_EQ(page.footerTemplate, "");

    // A second dialog on the same page shows that Ok stores the typed footer as it stands, after
    // Cancel had left it empty.
    PageSetupDialog again(nullptr, page, Help());
    Type(again, kCtlFooterText, QStringLiteral("- &P -"));
    Click(again, kCtlOk);
    EXPECT_EQ(page.footerTemplate, "- &P -");
}

}  // namespace
