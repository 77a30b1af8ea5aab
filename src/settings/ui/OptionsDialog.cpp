// The more options dialog (408).
#include "settings/ui/OptionsDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

namespace {

// A check box of the dialog and the settings word it shows.
struct SwitchBox {
    // ControlName turns this number into the widget's object name, the one link between the box
    // SwitchGroup builds and the one StoreSwitches looks up. It therefore has to be unique within
    // the dialog.
    int controlId;
    const char* label;  // "&&" shows one "&"
    // A pointer to member, not to a value: the tables stay constant, and the same row serves to
    // read the word from one Settings object and to write it back.
    int16_t Settings::*word;
};

constexpr std::array<SwitchBox, 1> kBackupBoxes{{
    {kCtlBackup, "Create &backup files", &Settings::BAK},
}};

constexpr std::array<SwitchBox, 1> kLineEndBoxes{{
    {kCtlAlwaysCrLf, "Always write C&R LF", &Settings::CRLF},
}};

// The order of the rows is the order on the screen. A new row is shown and stored without further
// code, but the array's size has to grow with it.
constexpr std::array<SwitchBox, 6> kRestoreBoxes{{
    {kCtlRestoreSize, "&Window size && position", &Settings::SIZ},
    {kCtlRestoreFile, "&Last file", &Settings::FIL},
    {kCtlRestoreFonts, "&Fonts (name, style, size)", &Settings::FNT},
    {kCtlRestoreColours, "&Colors (text && background)", &Settings::COL},
    {kCtlRestorePage, "&Page setup for printing", &Settings::STP},
    {kCtlRestoreSearch, "&Search && grep options", &Settings::SOP},
}};

template <size_t N>
QGroupBox* SwitchGroup(const char* title, const std::array<SwitchBox, N>& boxes,
                       const Settings& words) {
    auto* group = new QGroupBox(QString::fromLatin1(title));
    auto* layout = new QVBoxLayout(group);
    for (const SwitchBox& box : boxes) {
        auto* check = new QCheckBox(QString::fromLatin1(box.label));
        check->setObjectName(ControlName(box.controlId));
        // Any value but 0 shows as checked. A word holding 5 therefore comes back as 1 after OK,
        // even if the user left the box alone.
        check->setChecked(words.*box.word != 0);
        layout->addWidget(check);
    }
    return group;
}

// A box of its own for one number: its label, then its spin box, kept
// together at the left.
QGroupBox* NumberGroup(const char* title, const char* label, int controlId, int low, int high,
                       int value) {
    auto* group = new QGroupBox(QString::fromLatin1(title));
    auto* layout = new QHBoxLayout(group);
    auto* number = new QSpinBox;
    number->setObjectName(ControlName(controlId));
    number->setRange(low, high);
    // A stored value outside the range is pulled to the nearest limit: 0 undo levels show as 1,
    // and OK then stores that 1.
    number->setValue(std::clamp(value, low, high));
    auto* text = new QLabel(QString::fromLatin1(label));
    // The spin box has no text of its own, so the "&" key in the label reaches it through the
    // buddy link.
    text->setBuddy(number);
    layout->addWidget(text);
    layout->addWidget(number);
    layout->addStretch();
    return group;
}

// The undo levels: 1 is the one level that a second Undo takes back.
QGroupBox* UndoGroup(const Settings& words) {
    return NumberGroup(" Undo:", "&Undo levels:", kCtlUndoLevels, 1, kMaxUndoLevels, words.UNDO);
}

// The counterpart of SwitchGroup. The result of findChild is used unchecked, so a table passed
// here must have been given to SwitchGroup for the same dialog.
template <size_t N>
void StoreSwitches(const QDialog& dialog, const std::array<SwitchBox, N>& boxes, Settings& words) {
    for (const SwitchBox& box : boxes) {
        const auto* check = dialog.findChild<QCheckBox*>(ControlName(box.controlId));
        words.*box.word = check->isChecked() ? 1 : 0;
    }
}

// Text files above the size set open backed by their file: their lines stay
// in it until edited. 0 (off): only a file the memory cannot hold.
QGroupBox* LargeFileGroup(const Settings& words) {
    // The upper limit is the largest value an int16_t word can hold, which keeps the cast in
    // NumberOf free of loss. A negative LARGEMB shows as 0.
    QGroupBox* group = NumberGroup(" Large files:", "Read te&xt files from disk above",
                                   kCtlLargeFiles, 0, INT16_MAX, words.LARGEMB);
    // No name is needed for the search, since NumberGroup puts exactly one spin box into the
    // group.
    auto* size = group->findChild<QSpinBox*>();
    size->setSuffix(QStringLiteral(" MB"));
    // Qt shows this text in place of the number at the lowest value, here 0; value() still returns
    // 0, so storing needs no special case.
    size->setSpecialValueText(QStringLiteral("off"));
    return group;
}

// The narrowing is sound as long as the box's range fits 16 bits, so a wider range in NumberGroup
// would need a wider word too.
int16_t NumberOf(const QDialog& dialog, int controlId) {
    return static_cast<int16_t>(dialog.findChild<QSpinBox*>(ControlName(controlId))->value());
}

}  // namespace

bool OptionsDialog(QWidget* owner, Settings& words, const HelpCallback& onHelp) {
    QDialog dialog(owner);
    dialog.setObjectName(DialogName(kDlgOptions));
    dialog.setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": More options ..."));

    // This layout has no parent yet. The group boxes become children of the dialog when it joins
    // the dialog's layout below, which is also what lets findChild reach them later.
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(SwitchGroup(" Backup:", kBackupBoxes, words));
    boxes->addWidget(SwitchGroup(" Line ends:", kLineEndBoxes, words));
    boxes->addWidget(UndoGroup(words));
    boxes->addWidget(SwitchGroup(" Restore at startup:", kRestoreBoxes, words));
    boxes->addWidget(LargeFileGroup(words));
    auto* buttons = new QVBoxLayout;
    AddOkCancelHelp(dialog, *buttons, onHelp, kHelpContextOptions);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(&dialog);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);
    ApplyDialogLook(dialog);

    // The dialog is a local object, so its controls still exist after the modal run and their
    // values can be read from here on. Until this point words has only been read.
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    StoreSwitches(dialog, kBackupBoxes, words);
    StoreSwitches(dialog, kLineEndBoxes, words);
    StoreSwitches(dialog, kRestoreBoxes, words);
    words.LARGEMB = NumberOf(dialog, kCtlLargeFiles);
    words.UNDO = NumberOf(dialog, kCtlUndoLevels);
    return true;
}
