// The print dialog (412).
#include "print/ui/PrintDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/Resources.h"
#include "hex/DumpLine.h"
#include "hex/HexAddressText.h"
#include "platform/NumberText.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/PageSetupDialog.h"
#include "print/ui/PrintDialogIds.h"
#include "print/ui/PrintRun.h"
#include "settings/ui/PrinterSetup.h"

namespace {

// Nine digits give at most 999999999, which fits a 32-bit line number.
constexpr int kBoundFieldMax = 9;
constexpr int kRangeCount = 5;
// The index of a label is the value of its PrintRange, so both must keep the same order.
constexpr const char* kRangeLabels[kRangeCount] = {
    "&Current screen", "&Whole file", "&Selected lines",
    "From a&ddr.:   To address:", "From &line:    To line:"};

// The ranges that need the two entry fields; SelectRange shows the fields and accept reads them by
// this one test.
bool HasBounds(PrintRange range) {
    return range == PrintRange::AddressRange || range == PrintRange::LineRange;
}

}  // namespace

// Choices are made on range_, a copy, and reach the caller's options only in accept. options and
// page are held by reference and must outlive the dialog. The remembered range may come from the
// other mode, so it is first mapped to one whose button is visible here.
PrintDialog::PrintDialog(QWidget* owner, PrintOptions& options, PageSetup& page,
                         HelpCallback onHelp)
    : QDialog(owner),
      options_(options),
      page_(page),
      onHelp_(std::move(onHelp)),
      range_(options.range) {
    const bool hex = options.hexMode;
    // Text mode hides the current screen button, so the initial range of a run turns into the
    // whole file.
    if (!hex && range_ == PrintRange::CurrentScreen) {
        range_ = PrintRange::WholeFile;
    }
    setObjectName(DialogName(kDlgPrint));
    setWindowTitle(ResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapPrint));

    auto* printerFrame = new QFrame(this);
    printerFrame->setFrameShape(QFrame::Panel);
    printerFrame->setFrameShadow(QFrame::Sunken);
    auto* printerLayout = new QVBoxLayout(printerFrame);
    printer_ = new QLabel(printerFrame);
    printer_->setObjectName(ControlName(kCtlPrinterName));
    printer_->setTextFormat(Qt::PlainText);
    printerLayout->addWidget(printer_);

    auto* rangeLayout = new QGridLayout;
    QRadioButton* buttons[kRangeCount] = {};
    for (int i = 0; i < kRangeCount; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(kRangeLabels[i]), this);
        buttons[i]->setObjectName(ControlName(kCtlRangeScreen + i));
        const auto range = static_cast<PrintRange>(i);
        // clicked comes from the user's action and not from setChecked, so checking the initial
        // button below does not call SelectRange; the constructor does that itself at its end.
        connect(buttons[i], &QRadioButton::clicked, this,
                [this, range] { SelectRange(range, true); });
    }
    from_ = new QLineEdit(this);
    from_->setObjectName(ControlName(kCtlRangeFrom));
    to_ = new QLineEdit(this);
    to_->setObjectName(ControlName(kCtlRangeTo));
    rangeLayout->addWidget(buttons[0], 0, 0, 1, 3);
    rangeLayout->addWidget(buttons[1], 1, 0, 1, 3);
    rangeLayout->addWidget(buttons[2], 2, 0, 1, 3);
    // The address and line buttons share one place; one of them is hidden.
    rangeLayout->addWidget(buttons[3], 3, 0, 1, 3);
    rangeLayout->addWidget(buttons[4], 3, 0, 1, 3);
    rangeLayout->addWidget(from_, 4, 1);
    rangeLayout->addWidget(to_, 4, 2);

    draft_ = new QCheckBox(QStringLiteral("Draft &font"), this);
    draft_->setObjectName(ControlName(kCtlDraftFont));
    draft_->setChecked(options.draftFont);

    if (hex) {
        buttons[static_cast<int>(PrintRange::LineRange)]->hide();
        // Shown without a prefix, as ReadBound expects it: 255 appears as "FF".
        from_->setText(QString::number(options.fromAddress, 16).toUpper());
        to_->setText(QString::number(options.toAddress, 16).toUpper());
        // Line and address ranges stand for each other across the modes; otherwise a hidden button
        // would be the checked one.
        if (range_ == PrintRange::LineRange) {
            range_ = PrintRange::AddressRange;
        }
    } else {
        buttons[static_cast<int>(PrintRange::AddressRange)]->hide();
        buttons[static_cast<int>(PrintRange::CurrentScreen)]->hide();
        // Lines count from 1, so a 0 means that no range has been entered yet and the fields stay
        // empty.
        if (options.fromLine != 0 && options.toLine != 0) {
            from_->setText(QString::number(options.fromLine));
            to_->setText(QString::number(options.toLine));
        }
        if (range_ == PrintRange::AddressRange) {
            range_ = PrintRange::LineRange;
        }
    }
    buttons[static_cast<int>(range_)]->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(ControlName(kCtlOk));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PrintDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlName(kCtlCancel));
    connect(cancel, &QPushButton::clicked, this, &PrintDialog::reject);
    auto* printerButton = new QPushButton(QStringLiteral("&Printer..."), this);
    printerButton->setObjectName(ControlName(kCtlPrinterButton));
    // The label is refreshed only when the setup reports success, but this dialog is made the
    // active window again either way.
    connect(printerButton, &QPushButton::clicked, this, [this] {
        if (PrinterSetup(this, onHelp_)) {
            ShowPrinter();
        }
        activateWindow();
    });
    auto* pageButton = new QPushButton(QStringLiteral("P&age..."), this);
    pageButton->setObjectName(ControlName(kCtlPageButton));
    connect(pageButton, &QPushButton::clicked, this, [this] {
        // The page setup works on the caller's record itself, so what it stores remains even when
        // the print dialog is then cancelled.
        PageSetupDialog pageSetup(this, page_, onHelp_);
        RunModal(pageSetup);
    });
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(ControlName(kCtlHelp));
    ConnectHelp(*this, help, onHelp_, kPrintDialogHelp);
    // Push buttons in a dialog are auto-default and would take Enter while they have the focus;
    // without that, Enter still goes to Ok.
    for (QPushButton* button : {cancel, printerButton, pageButton, help}) {
        button->setAutoDefault(false);
    }

    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral(" Printer:"), this));
    fields->addWidget(printerFrame);
    fields->addLayout(rangeLayout);
    fields->addWidget(draft_);
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, printerButton, pageButton, help}) {
        buttonColumn->addWidget(button);
    }
    buttonColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttonColumn);

    ShowPrinter();
    // Must follow the creation of both fields, whose visibility it sets. Passing false leaves the
    // initial focus alone, as the user has not clicked a range yet.
    SelectRange(range_, false);
    ApplyDialogLook(*this);
}

// An empty label leaves the text as it was: blank on the first call, the earlier printer's label
// later on.
void PrintDialog::ShowPrinter() {
    const QString label = PrinterLabel(SetUpPrinter());
    if (!label.isEmpty()) {
        printer_->setText(label);
    }
}

// Called for the initial range and for each click. Hidden fields keep their text, so switching
// away from a bounded range and back loses nothing typed.
void PrintDialog::SelectRange(PrintRange range, bool focusBounds) {
    range_ = range;
    const bool bounds = HasBounds(range);
    from_->setVisible(bounds);
    to_->setVisible(bounds);
    if (bounds && focusBounds) {
        from_->setFocus();
    }
}

// Reads one field in the base of the current mode and writes value only on success. On failure it
// beeps and selects the text for retyping, and the caller must keep the dialog open. Characters
// past the limit are ignored: in text mode "1234567890" is read as 123456789.
bool PrintDialog::ReadBound(QLineEdit* field, int64_t minimum, int64_t& value) const {
    // An address is read as "$" and the text: its hexadecimal digits.
    const std::optional<int64_t> number =
        options_.hexMode
            ? ParseHexAddress(field->text().left(kMaxAddressDigits).toStdString())
            : std::optional<int64_t>(ParseInt32(field->text().left(kBoundFieldMax).toStdString()));
    if (!number || *number < minimum) {
        StandardBeep();
        field->setFocus();
        field->selectAll();
        return false;
    }
    value = *number;
    return true;
}

// Both bounds are read into locals before anything is stored, so a bad second field leaves the
// options untouched. For the other ranges the fields are not read and the earlier bounds stay.
void PrintDialog::accept() {
    if (HasBounds(range_)) {
        const bool hex = options_.hexMode;
        int64_t first = 0;
        int64_t last = 0;
        if (!ReadBound(from_, hex ? 0 : 1, first)) {
            return;
        }
        // The end may not lie before the start: with 5 as the first line, 4 is refused and 5
        // accepted. For a start address of 0 the lowest end accepted is 1.
        if (!ReadBound(to_, std::max<int64_t>(first, 1), last)) {
            return;
        }
        if (hex) {
            options_.fromAddress = first;
            options_.toAddress = last;
        } else {
            // The cast loses nothing, since ReadBound takes at most nine characters in text mode.
            options_.fromLine = static_cast<int32_t>(first);
            options_.toLine = static_cast<int32_t>(last);
        }
    }
    options_.draftFont = draft_->isChecked();
    options_.range = range_;
    QDialog::accept();
}

// Cancelling drops the range and its bounds but still keeps the draft font choice for the next
// time.
void PrintDialog::reject() {
    options_.draftFont = draft_->isChecked();
    QDialog::reject();
}
