// The conversion dialog (409).
#include "settings/ui/ConvertDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

// Builds a modal dialog on the stack, runs it and turns the state of its controls into a
// ConvertChoice; the conversion itself is left to the caller. The controls are created without a
// parent and get one through the layouts, so they are destroyed together with the dialog.
std::optional<ConvertChoice> ConvertDialog(QWidget* owner, bool selectionExists,
                                           const HelpCallback& onHelp) {
    QDialog dialog(owner);
    dialog.setObjectName(DialogName(kDlgConvert));
    dialog.setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": Convert ..."));

    auto* text = new QLabel(QStringLiteral(
        "Conversion of the current file or the selected lines from ASCII charset (DOS) into "
        "ANSI charset (Windows) or revers:"));
    text->setWordWrap(true);
    auto* warning = new QLabel(QStringLiteral("ATTENTION: Possible loss of data ! "));
    auto* dosToWindows = new QRadioButton(QStringLiteral("&DOS -> Windows"));
    dosToWindows->setObjectName(ControlName(kCtlDosToWindows));
    dosToWindows->setChecked(true);
    auto* windowsToDos = new QRadioButton(QStringLiteral("&Windows -> DOS"));
    windowsToDos->setObjectName(ControlName(kCtlWindowsToDos));
    auto* selectedOnly = new QCheckBox(QStringLiteral("&Selected lines only"));
    selectedOnly->setObjectName(ControlName(kCtlSelectedOnly));
    selectedOnly->setChecked(selectionExists);

    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    // Adding both radio buttons to this layout makes them children of the same group box, and Qt
    // lets only one of such siblings be checked at a time.
    groupLayout->addWidget(text);
    groupLayout->addWidget(warning);
    groupLayout->addWidget(dosToWindows);
    groupLayout->addWidget(windowsToDos);
    groupLayout->addWidget(selectedOnly);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddOkCancelHelp(dialog, *buttons, onHelp, kHelpContextConvert);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addLayout(buttons);
    ApplyDialogLook(dialog);

    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // One button tells the direction, since the two exclude each other. The controls are still
    // alive here because the dialog lasts until the function returns.
    return ConvertChoice{windowsToDos->isChecked(), selectedOnly->isChecked()};
}
