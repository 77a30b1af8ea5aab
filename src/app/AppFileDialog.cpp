// The file dialogs: a toolkit file dialog (never the desktop's own, so the
// check box can be added and tests can answer it) with the program's filters.
#include "app/AppFileDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QStringList>

#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"

namespace {

// "*.*" matches every name here, with or without a dot.
QString QtPattern(const std::string& pattern) {
    // Turns the program's semicolon list into the blank-separated list Qt expects: "*.c; *.h;"
    // becomes "*.c *.h". Empty parts, as after a trailing semicolon, are dropped.
    QStringList parts;
    for (const QString& part : QString::fromLocal8Bit(pattern.c_str()).split(QLatin1Char(';'))) {
        const QString spec = part.trimmed();
        if (!spec.isEmpty()) {
            parts << (spec == QStringLiteral("*.*") ? QStringLiteral("*") : spec);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// A null list and an empty one both end in the catch-all entry, so the dialog has at least one
// filter.
QStringList NameFilters(const std::vector<FileFilter>* filters) {
    QStringList list;
    if (filters != nullptr) {
        for (const FileFilter& filter : *filters) {
            // Qt takes the patterns from the parentheses: the pair "C Files", "*.c;*.h" becomes "C
            // Files (*.c *.h)".
            list << QString::fromLocal8Bit(filter.first.c_str()) + QStringLiteral(" (") +
                        QtPattern(filter.second) + QStringLiteral(")");
        }
    }
    if (list.isEmpty()) {
        list << QStringLiteral("All Files (*)");
    }
    return list;
}

}  // namespace

int RunFileDialog(QWidget* owner, const FileDialogRequest& request, std::string& chosen) {
    QFileDialog dialog(owner, request.caption);
    dialog.setObjectName(QString::fromLatin1(kFileDialogName));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open with mustExist insists on an existing file; a save or any other open also
    // accepts a new name.
    dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile
                                                          : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(request.filters));
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromLocal8Bit(request.fileName.c_str()));
    }
    QCheckBox* hexBox = nullptr;
    if (request.showHexBox && !request.save) {
        hexBox = new QCheckBox(QStringLiteral("Hex-&M."), &dialog);
        hexBox->setObjectName(QString::fromLatin1(kHexCheckName));
        hexBox->setChecked(request.hexChecked);
        // Qt's own dialog is laid out in a grid, which is why the native one is switched off
        // above. Using rowCount() as the row puts the box in a new row below the rest, across all
        // columns.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            grid->addWidget(hexBox, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (RunModal(dialog) != QDialog::Accepted) {
        return kFileDialogCancelled;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) {
        return kFileDialogCancelled;
    }
    // The earlier cancel returns leave chosen untouched; from here on it is overwritten, and a
    // path that expands to nothing counts as cancelled.
    chosen = ExpandPath(files.front().toLocal8Bit().toStdString());
    if (chosen.empty()) {
        return kFileDialogCancelled;
    }
    // The hex result is -1, so callers must test for a choice with "not 0", not with "greater than
    // 0".
    return hexBox != nullptr && hexBox->isChecked() ? kFileDialogChosenHex : kFileDialogChosen;
}
