// The printer setup dialog (416) and the printer of the run.
#include "settings/ui/PrinterSetup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

namespace {

// The sizes offered at first, in list order. Show appends another one when the printer has a size
// that is not among them.
constexpr std::array<QPageSize::PageSizeId, 7> kPaperSizes{
    QPageSize::A4, QPageSize::Letter, QPageSize::Legal,    QPageSize::A3,
    QPageSize::A5, QPageSize::B5,     QPageSize::Executive};

// The one printer of the run. The pointer stays null until SetUpPrinter is first called, and
// confirmed tells a printer that was merely created from one the user set up.
struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    bool confirmed = false;
};

// A function-local static is built on first use and destroyed only after main, which is too late
// for the printer; DropPrinter empties it earlier.
PrinterState& State() {
    static PrinterState state;
    return state;
}

// The printer must go before the application does.
void DropPrinter() {
    State().printer.reset();
    State().confirmed = false;
}

// The printer's output: the named system printer, or a PDF file when there
// is no printer at all.
void Direct(QPrinter& printer, const QString& name) {
    if (name.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // The format is set back explicitly because an earlier call may have directed this same
        // printer to a PDF file.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
}

// The choices of the dialog, read from and written to a printer.
struct PrinterChoice {
    // When false, Apply ignores printerName and asks the system for its default, so the name may
    // still hold the list's current text.
    bool specific = false;
    QString printerName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId paper = QPageSize::A4;
};

// Serves both the printer of the run and the scratch printer of Options(), so the page setup
// starts from the same settings that OK would store.
void Apply(const PrinterChoice& choice, QPrinter& printer) {
    Direct(printer, choice.specific ? choice.printerName : QPrinterInfo::defaultPrinterName());
    printer.setPageOrientation(choice.orientation);
    printer.setPageSize(QPageSize(choice.paper));
}

// While the dialog is open the choice lives only in the widgets: the constructor fills them from
// the run's printer through Current and Show, and Choice reads them back. The window does not
// change that printer's settings; PrinterSetup does so after OK.
class PrinterSetupWindow : public QDialog {
public:
    PrinterSetupWindow(QWidget* owner, const HelpCallback& onHelp) : QDialog(owner) {
        setObjectName(DialogName(kDlgPrinterSetup));
        setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": Printer setup ..."));

        const QString defaultName = QPrinterInfo::defaultPrinterName();
        defaultPrinter_ = new QRadioButton(QStringLiteral("&Default printer:"));
        defaultPrinter_->setObjectName(ControlName(kCtlDefaultPrinter));
        auto* current =
            new QLabel(defaultName.isEmpty() ? QStringLiteral("(currently a PDF file)")
                                             : QStringLiteral("(currently %1)").arg(defaultName));
        specificPrinter_ = new QRadioButton(QStringLiteral("Specific &printer:"));
        specificPrinter_->setObjectName(ControlName(kCtlSpecificPrinter));
        printers_ = new QComboBox;
        printers_->setObjectName(ControlName(kCtlPrinterList));
        printers_->addItems(QPrinterInfo::availablePrinterNames());
        // With an empty list the specific printer cannot be picked; Choice checks the count once
        // more.
        specificPrinter_->setEnabled(printers_->count() > 0);
        auto* printerGroup = new QGroupBox(QStringLiteral("Printer"));
        auto* printerLayout = new QVBoxLayout(printerGroup);
        printerLayout->addWidget(defaultPrinter_);
        printerLayout->addWidget(current);
        printerLayout->addWidget(specificPrinter_);
        printerLayout->addWidget(printers_);

        portrait_ = new QRadioButton(QStringLiteral("Po&rtrait"));
        portrait_->setObjectName(ControlName(kCtlPortrait));
        landscape_ = new QRadioButton(QStringLiteral("&Landscape"));
        landscape_->setObjectName(ControlName(kCtlLandscape));
        auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"));
        auto* orientationLayout = new QVBoxLayout(orientationGroup);
        orientationLayout->addWidget(portrait_);
        orientationLayout->addWidget(landscape_);

        paper_ = new QComboBox;
        paper_->setObjectName(ControlName(kCtlPaperSize));
        for (const QPageSize::PageSizeId id : kPaperSizes)
            paper_->addItem(QPageSize::name(id), static_cast<int>(id));
        auto* paperGroup = new QGroupBox(QStringLiteral("Paper"));
        auto* paperLayout = new QVBoxLayout(paperGroup);
        paperLayout->addWidget(paper_);

        const DialogButtons standard = MakeOkCancelHelp(
            *this, onHelp, kHelpContextPrinterSetup, CancelButton::With, QStringLiteral("&Hilfe"));
        auto* options = new QPushButton(QStringLiteral("Options..."));
        options->setObjectName(ControlName(kCtlPrinterOptions));
        // Qt makes push buttons in a dialog auto-default, so one that has the focus takes over
        // Enter; this keeps Options... out of that.
        options->setAutoDefault(false);
        connect(options, &QPushButton::clicked, this, [this] { Options(); });
        // A PDF file has no printer options of its own.
        options->setEnabled(!QPrinterInfo::availablePrinterNames().isEmpty());
        // "Options..." has no mnemonic of its own; Alt+O presses it.
        auto* altO = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_O), this);
        // Going through click() rather than calling Options() directly makes the shortcut respect
        // the button's state: a disabled button ignores click().
        connect(altO, &QShortcut::activated, options, &QPushButton::click);
        // toggled comes only when the state changes, so Show has to set the list's first state
        // itself.
        connect(specificPrinter_, &QRadioButton::toggled, printers_, &QComboBox::setEnabled);

        auto* groups = new QGridLayout;
        groups->addWidget(printerGroup, 0, 0, 1, 2);
        groups->addWidget(orientationGroup, 1, 0);
        groups->addWidget(paperGroup, 1, 1);
        auto* buttons = new QVBoxLayout;
        // The standard buttons are placed one by one so that Options... can stand between Cancel
        // and Help.
        for (QPushButton* button : {standard.ok, standard.cancel, options, standard.help})
            buttons->addWidget(button);
        buttons->addStretch();
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(groups, 1);
        layout->addLayout(buttons);

        // Has to follow the creation of the widgets, since Show writes through all six member
        // pointers. It fills in values and does not open the window.
        Show(Current());
        ApplyDialogLook(*this);
    }

    // Reads the widgets directly, so it works while the dialog runs and also after RunModal
    // returns, as long as the window object lives.
    PrinterChoice Choice() const {
        PrinterChoice choice;
        choice.specific = specificPrinter_->isChecked() && printers_->count() > 0;
        choice.printerName = printers_->currentText();
        choice.orientation =
            landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
        // The page size id was stored as item data when the entry was added, so the displayed name
        // plays no part here.
        choice.paper = static_cast<QPageSize::PageSizeId>(paper_->currentData().toInt());
        return choice;
    }

private:
    static PrinterChoice Current() {
        // Opening the dialog may be what creates the printer. That alone does not confirm a setup,
        // so Cancel still leaves confirmed as it was.
        const QPrinter& printer = SetUpPrinter();
        PrinterChoice choice;
        const QString name =
            printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
        // Specific is shown only for a confirmed printer that differs from the system default.
        // With default A, a confirmed specific A reappears as the default choice, while a
        // confirmed B reappears as specific.
        choice.specific =
            State().confirmed && !name.isEmpty() && name != QPrinterInfo::defaultPrinterName();
        choice.printerName = name;
        choice.orientation = printer.pageLayout().orientation();
        choice.paper = printer.pageLayout().pageSize().id();
        return choice;
    }

    void Show(const PrinterChoice& choice) {
        // The two buttons exclude each other, and Qt ignores unchecking the checked one of such a
        // pair. Setting both works because the call that passes true switches the other off.
        specificPrinter_->setChecked(choice.specific);
        defaultPrinter_->setChecked(!choice.specific);
        // Needed besides the toggled connection: on the first call with the default printer the
        // specific button stays unchecked, no signal comes, and the list would remain enabled.
        printers_->setEnabled(choice.specific);
        const int at = printers_->findText(choice.printerName);
        // A name that is not in the list, such as the empty one of PDF output, leaves the current
        // entry selected.
        if (at >= 0)
            printers_->setCurrentIndex(at);
        landscape_->setChecked(choice.orientation == QPageLayout::Landscape);
        portrait_->setChecked(choice.orientation != QPageLayout::Landscape);
        int paper = paper_->findData(static_cast<int>(choice.paper));
        // A size outside the list is appended so that it can be shown and read back. With the
        // seven standard entries at 0 to 6, A6 becomes entry 7, and a later call finds it there.
        if (paper < 0) {
            paper_->addItem(QPageSize::name(choice.paper), static_cast<int>(choice.paper));
            paper = paper_->count() - 1;
        }
        paper_->setCurrentIndex(paper);
    }

    // The page setup of the chosen printer, on a scratch printer so that
    // Cancel of this dialog still keeps the earlier setup.
    void Options() {
        QPrinter scratch(QPrinter::HighResolution);
        Apply(Choice(), scratch);
        QPageSetupDialog pageSetup(&scratch, this);
        if (RunModal(pageSetup) != QDialog::Accepted)
            return;
        // Starts from the widgets again and takes over just orientation and paper, so the printer
        // selected in this dialog stays selected whatever the page setup did to the scratch
        // printer.
        PrinterChoice choice = Choice();
        choice.orientation = scratch.pageLayout().orientation();
        choice.paper = scratch.pageLayout().pageSize().id();
        Show(choice);
    }

    QRadioButton* defaultPrinter_ = nullptr;
    QRadioButton* specificPrinter_ = nullptr;
    QComboBox* printers_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QComboBox* paper_ = nullptr;
};

}  // namespace

QPrinter& SetUpPrinter() {
    PrinterState& state = State();
    if (!state.printer) {
        state.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Direct(*state.printer, QPrinterInfo::defaultPrinterName());
        // Qt runs the routine while the application object is being destroyed. A printer created
        // after a reset registers it again; the extra run meets a null pointer and changes
        // nothing.
        qAddPostRoutine(DropPrinter);
    }
    return *state.printer;
}

bool HavePrinterSetup() {
    return State().confirmed;
}

bool PrinterSetup(QWidget* owner, const HelpCallback& onHelp) {
    PrinterSetupWindow window(owner, onHelp);
    if (RunModal(window) != QDialog::Accepted)
        return false;
    // Choice must be read while the window still exists. The shared printer is written only on
    // this path, after OK.
    Apply(window.Choice(), SetUpPrinter());
    State().confirmed = true;
    return true;
}

void ResetPrinterSetup() {
    DropPrinter();
}
