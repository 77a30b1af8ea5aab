// The information dialog (400).
#include "settings/ui/InfoDialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/ui/Resources.h"
#include "platform/Version.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"

namespace {
// Shows a modal box with logo, icon, description and version, whose result is ignored because it
// has nothing to return.
constexpr int kCtlInfoIcon = 100;
}  // namespace

void InfoDialog(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(DialogName(kDlgInfo));
    dialog.setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": Info ..."));

    auto* logo = new QLabel;
    logo->setObjectName(ControlName(kCtlInfoLogo));
    logo->setPixmap(LogoBitmap());
    auto* icon = new QLabel;
    icon->setObjectName(ControlName(kCtlInfoIcon));
    icon->setPixmap(ProgramIcon(kIconText).pixmap(kIconSize, kIconSize));
    auto* text = new QLabel(QStringLiteral("Extended Text Editor for Linux"));
    auto* version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(kProgramVersion));
    auto* close = new QPushButton(QStringLiteral("OK"));
    close->setObjectName(ControlName(kCtlInfoClose));
    close->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogOkButton));
    // Makes Enter close the box wherever the focus is.
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text);
    texts->addWidget(version);
    // The factor 1 gives spare width to the texts, so the icon keeps its place beside them.
    row->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    // Equal stretches on both sides keep the button centred.
    buttons->addStretch();
    // The labels and the button were created without a parent; joining this layout gives them to
    // the dialog, which destroys them on return.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // Must follow the layout, since until then the dialog has no children to style.
    ApplyDialogLook(dialog);
    RunModal(dialog);
}
