// The colour dialog on the toolkit's non-native colour dialog.
#include "settings/ui/ColourDialog.h"

#include <QColorDialog>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolkitSettings.h"

namespace {

// The toolkit keeps its custom colours in its own settings file between
// runs; these are the program's, all white at start and kept for this run
// only, and are handed to the toolkit around each dialog.
std::array<QColor, kCustomColourCount>& Kept() {
    static std::array<QColor, kCustomColourCount> colours = [] {
        std::array<QColor, kCustomColourCount> white;
        white.fill(QColor(Qt::white));
        return white;
    }();
    return colours;
}

}  // namespace

std::optional<QColor> ColourDialog(QWidget* owner, const QColor& initial, const QString& title,
                                   const HelpCallback& onHelp) {
    KeepToolkitSettingsInMemory();
    for (int i = 0; i < kCustomColourCount; ++i)
        QColorDialog::setCustomColor(i, Kept()[static_cast<size_t>(i)]);
    QColorDialog dialog(owner);
    dialog.setObjectName(DialogName(kDlgColour));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(initial);
    dialog.setWindowTitle(title);
    AddHelpButton(dialog, onHelp, kHelpContextColour);
    ApplyDialogLook(dialog);
    const int result = RunModal(dialog);
    // Custom colours set in a cancelled dialog stay too, as they did.
    for (int i = 0; i < kCustomColourCount; ++i)
        Kept()[static_cast<size_t>(i)] = QColorDialog::customColor(i);
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
}

std::array<QColor, kCustomColourCount> CustomColours() {
    return Kept();
}

void ResetCustomColours() {
    Kept().fill(QColor(Qt::white));
}
