// The page setup dialog (404).
#include "print/ui/PageSetupDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editor/ui/Resources.h"
#include "platform/ui/Beep.h"
#include "print/ui/PrintDialogIds.h"
#include "search/ui/AnsiText.h"

namespace {

// Edits a PageSetup in place through a reference, so that object must outlive the dialog. The
// constructor copies templates and margins into widgets, and nothing flows back until accept() has
// parsed all three margins, so cancelling leaves the page as it was. In each heading the edit text
// is the master: typing runs SetBoxes, which derives the check marks from the text, while clicking
// a box runs BoxClicked, which rewrites the text and derives the marks again.
constexpr const char* kBoxLabels[kTemplateCodeCount] = {"Name", "Date", "Time", "Page"};
constexpr int kMarginFieldMax = 14;

QString FromAnsi(const std::string& text) {
    return AnsiToQString(text.c_str());
}

std::string ToAnsi(const QString& text) {
    // The extra byte leaves room for the terminating zero after kTemplateMax characters, the limit
    // the edit fields get through setMaxLength.
    char buffer[kTemplateMax + 1] = {};
    QStringToAnsi(text, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

PageSetupDialog::PageSetupDialog(QWidget* owner, PageSetup& page, HelpCallback onHelp)
    : QDialog(owner), page_(page) {
    setObjectName(DialogName(kDlgPageSetup));
    setWindowTitle(ResString(kStrProgramTitle) + QStringLiteral(": Page setup ..."));

    auto* headerGroup = new QGroupBox(QStringLiteral(" &Header:"), this);
    auto* footerGroup = new QGroupBox(QStringLiteral(" &Footer:"), this);
    // MakeHeading has to run first, because the layout below places the widgets it creates. They
    // start as children of the dialog, and adding them to the layout makes them children of the
    // group.
    const auto fill = [this](QGroupBox* group, Heading& heading, int textId, int boxId,
                             const std::string& tmpl) {
        MakeHeading(heading, textId, boxId, tmpl);
        auto* layout = new QGridLayout(group);
        auto* contents = new QLabel(QStringLiteral("Contents:"), group);
        contents->setBuddy(heading.text);
        layout->addWidget(contents, 0, 0);
        // The field spans as many columns as there are boxes, so it lines up with the row of
        // boxes, which also starts at column 1.
        layout->addWidget(heading.text, 0, 1, 1, kTemplateCodeCount);
        for (int i = 0; i < kTemplateCodeCount; ++i) {
            layout->addWidget(heading.boxes[i], 1, 1 + i);
        }
    };
    // Both calls come before the connects below, since the text pointers are null until then. The
    // first setText therefore reaches no handler, which is why MakeHeading calls SetBoxes itself.
    fill(headerGroup, header_, kCtlHeaderText, kCtlHeaderName, page.headerTemplate);
    fill(footerGroup, footer_, kCtlFooterText, kCtlFooterName, page.footerTemplate);
    // The group titles' mnemonics lead into their edit fields.
    connect(header_.text, &QLineEdit::textChanged, this, [this] { SetBoxes(header_); });
    connect(footer_.text, &QLineEdit::textChanged, this, [this] { SetBoxes(footer_); });

    auto* marginGroup = new QGroupBox(QStringLiteral(" &Margins:"), this);
    auto* marginLayout = new QGridLayout(marginGroup);
    // Left, top, bottom: the three arrays share this order, and accept() relies on it when it
    // stores values[0] to values[2].
    const int ids[] = {kCtlMarginLeft, kCtlMarginTop, kCtlMarginBottom};
    const char* labels[] = {"&Left:", "&Top:", "&Bottom:"};
    const uint16_t values[] = {page.leftMargin, page.topMargin, page.bottomMargin};
    for (int i = 0; i < 3; ++i) {
        auto* field = new QLineEdit(QString::fromStdString(FormatMargin(values[i])), marginGroup);
        field->setObjectName(ControlName(ids[i]));
        field->setAlignment(Qt::AlignRight);
        auto* label = new QLabel(QString::fromLatin1(labels[i]), marginGroup);
        label->setBuddy(field);
        marginLayout->addWidget(label, i, 0);
        marginLayout->addWidget(field, i, 1);
        marginLayout->addWidget(new QLabel(QStringLiteral("cm"), marginGroup), i, 2);
        margins_[i] = field;
    }

    auto* buttons = new QVBoxLayout;
    AddOkCancelHelp(*this, *buttons, std::move(onHelp), kPageSetupDialogHelp);
    buttons->addStretch();
    auto* fields = new QVBoxLayout;
    fields->addWidget(headerGroup);
    fields->addWidget(footerGroup);
    fields->addWidget(marginGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    ApplyDialogLook(*this);
    header_.text->setFocus();
}

void PageSetupDialog::MakeHeading(Heading& heading, int textId, int firstBoxId,
                                  const std::string& tmpl) {
    heading.text = new QLineEdit(this);
    heading.text->setObjectName(ControlName(textId));
    heading.text->setAlignment(Qt::AlignCenter);
    heading.text->setMaxLength(static_cast<int>(kTemplateMax));
    heading.text->setText(FromAnsi(tmpl));
    for (int i = 0; i < kTemplateCodeCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kBoxLabels[i]), this);
        // Box ids run on from firstBoxId in the order of kTemplateCodes, so the header's boxes get
        // 331 to 334.
        box->setObjectName(ControlName(firstBoxId + i));
        heading.boxes[i] = box;
        // The clicked signal comes from the user and not from setChecked, so SetBoxes cannot lead
        // back into BoxClicked. The lambda may hold heading by reference because header_ and
        // footer_ are members of the dialog.
        connect(box, &QCheckBox::clicked, this, [&heading, i] { BoxClicked(heading, i); });
    }
    SetBoxes(heading);
}

void PageSetupDialog::SetBoxes(Heading& heading) {
    const std::string text = ToAnsi(heading.text->text());
    for (int i = 0; i < kTemplateCodeCount; ++i) {
        // setChecked would send toggled; the marks follow the text silently.
        const QSignalBlocker quiet(heading.boxes[i]);
        heading.boxes[i]->setChecked(TemplateHasCode(text, kTemplateCodes[i]));
    }
}

// By the time clicked arrives the box has already changed state, so isChecked() tells what the
// user wants: add the code when set, remove it when cleared.
void PageSetupDialog::BoxClicked(Heading& heading, int index) {
    const std::string text = ToAnsi(heading.text->text());
    const char letter = kTemplateCodes[index];
    const std::string changed = heading.boxes[index]->isChecked()
                                    ? AddTemplateCode(text, letter)
                                    : RemoveTemplateCode(text, letter);
    // A changed text already runs SetBoxes through textChanged. An equal text sends no signal, and
    // the box would then keep a mark that disagrees with the template.
    heading.text->setText(FromAnsi(changed));
    SetBoxes(heading);  // also when the text did not change
}

void PageSetupDialog::accept() {
    // Margins are collected here first, so a bad bottom margin does not leave a new left and top
    // margin in page_.
    uint16_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Only the first 14 characters are parsed; anything typed after them is ignored.
        const std::optional<uint16_t> value =
            ParseMargin(margins_[i]->text().left(kMarginFieldMax).toStdString());
        if (!value) {
            StandardBeep();
            margins_[i]->setFocus();
            margins_[i]->selectAll();
            return;
        }
        values[i] = *value;
    }
    page_.headerTemplate = ToAnsi(header_.text->text());
    page_.footerTemplate = ToAnsi(footer_.text->text());
    page_.leftMargin = values[0];
    page_.topMargin = values[1];
    page_.bottomMargin = values[2];
    QDialog::accept();
}
