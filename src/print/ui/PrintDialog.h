// The print dialog (412): the printer, the print range with its bounds and
// the draft font; from here the printer setup and the page setup open.
#pragma once

#include <QDialog>

#include "platform/ui/DialogLook.h"
#include "print/PageSetup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class PrintDialog : public QDialog {
public:
    // options.hexMode says which ranges are offered; page is what "P&age..."
    // edits. onHelp receives the help requests (1036, and 1034 from the page
    // setup dialog).
    PrintDialog(QWidget* owner, PrintOptions& options, PageSetup& page, HelpCallback onHelp);

    // Ok: the bounds of an address or line range are read and checked; a
    // bad one beeps, gets the focus and keeps the dialog open.
    void accept() override;
    // Cancel keeps the draft setting, nothing else.
    void reject() override;

    PrintRange WorkingRange() const { return range_; }

private:
    void SelectRange(PrintRange range, bool focusBounds);
    void ShowPrinter();
    // A bound of at least minimum: a line number (at most 9 characters are
    // read), or in hex mode an address of up to 16 hexadecimal digits.
    bool ReadBound(QLineEdit* field, int64_t minimum, int64_t& value) const;

    PrintOptions& options_;
    PageSetup& page_;
    HelpCallback onHelp_;
    PrintRange range_;
    QLabel* printer_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* draft_ = nullptr;
};
