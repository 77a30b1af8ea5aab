// The open and save dialogs on the toolkit's own (non-native) file dialog,
// with the program's caption, filters, Hex-M. box and Help.
#include "settings/ui/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolkitSettings.h"

namespace {

// Runs the toolkit's file dialog under the program's own rules for accepting a name. RunFileDialog
// builds an EditorFileDialog from the request, and its constructor starts in the current directory
// with the file type and wildcard pattern left in Memory(). OK leads to accept(), which either
// changes what is listed, asks or refuses, or stores a full path and closes. Only after such a
// close does RunFileDialog record the file type and move the process to the chosen directory,
// where the next dialog starts. FileDialog wraps the same run in an integer result.
constexpr char kAllFilesName[] = "All Files";
constexpr char kAllFilesSpec[] = "*.*";
constexpr char kEverySpec[] = "*";
constexpr char kAnyExtension[] = ".*";
// The toolkit's file dialog names its model so.
constexpr char kFileSystemModelName[] = "qt_filesystem_model";
// The file list grows with its columns up to this share of the screen.
constexpr int kMostOfTheScreen = 90;
constexpr int kPercent = 100;
constexpr int kFallbackScreen = 1024;

// Shared by open and save dialogs for the whole run. The two fields are written at different
// moments: pattern as soon as one is typed, even if the dialog is then cancelled, filterIndex only
// after a file was chosen.
struct FileDialogMemory {
    QString pattern;      // typed wildcard pattern, empty when none
    int filterIndex = 0;  // file type chosen last
};

FileDialogMemory& Memory() {
    static FileDialogMemory memory;
    return memory;
}

// The specifications of a pattern as the toolkit matches them: a
// specification ending in ".*" also stands for the names without a dot.
QStringList QtSpecs(const QString& pattern) {
    QStringList fileSpecs;
    const QStringList parts =
        pattern.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString fileSpec = part.trimmed();
        if (fileSpec.isEmpty())
            continue;
        // Replaced rather than added to, since "*" already matches names with and without a dot.
        if (fileSpec == QLatin1String(kAllFilesSpec) || fileSpec == QLatin1String(kEverySpec)) {
            fileSpecs << QString::fromLatin1(kEverySpec);
            continue;
        }
        fileSpecs << fileSpec;
        // sizeof counts the terminating zero, so one is taken off and the two characters ".*" are
        // cut.
        if (fileSpec.endsWith(QLatin1String(kAnyExtension)))
            fileSpecs << fileSpec.chopped(static_cast<qsizetype>(sizeof(kAnyExtension) - 1));
    }
    // A pattern such as "*;*.*" yields "*" twice, because both forms map to it.
    fileSpecs.removeDuplicates();
    return fileSpecs;
}

// Open shares the final return with any value outside the named purposes, so every path returns a
// context.
int HelpContextOf(FileDialogPurpose purpose) {
    switch (purpose) {
        case FileDialogPurpose::Insert:
            return kHelpContextInsert;
        case FileDialogPurpose::SaveAs:
            return kHelpContextSaveAs;
        case FileDialogPurpose::BlockSave:
            return kHelpContextBlockSave;
        case FileDialogPurpose::Open:
            break;
    }
    return kHelpContextOpen;
}

// The file dialog with the checks of the old one: it decides itself what OK
// does, so no box of the toolkit's own bypasses the program's message boxes.
class EditorFileDialog : public QFileDialog {
public:
    // The steps depend on each other: the findChild calls need the widgets of the non-native
    // dialog, the accept mode decides which button AddButtons finds, and FitColumnsToContents
    // needs model_.
    explicit EditorFileDialog(const FileDlgRequest& request)
        : QFileDialog(request.owner),
          save_(request.save),
          mustExist_(!request.save && (request.mustExist || request.hexMode)) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setOption(QFileDialog::HideNameFilterDetails);
        setObjectName(DialogName(kDlgFile));
        setWindowTitle(request.title.left(kMaxFileDialogTitle));
        setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Every name is let through to accept(), which applies the rules.
        setFileMode(QFileDialog::AnyFile);
        // RunFileDialog makes the chosen file's directory the current one, so this dialog opens
        // where the last accepted one ended.
        setDirectory(QDir::currentPath());

        QStringList names;
        for (const FileFilter& filter : request.filters)
            names << QtNameFilter(filter);
        if (names.isEmpty())
            names << QtNameFilter({kAllFilesName, kAllFilesSpec});
        setNameFilters(names);
        // The index may come from a dialog with a longer list: 4 remembered from five types is out
        // of range for two, and names.at() must not get it, so the first type is taken.
        if (Memory().filterIndex >= names.size())
            Memory().filterIndex = 0;
        selectNameFilter(names.at(Memory().filterIndex));

        // The toolkit's object names are looked up before the renaming below, after which they
        // would no longer be found. A child that is not found leaves a null pointer, which later
        // uses test for.
        edit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        types_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        model_ = findChild<QFileSystemModel*>(QLatin1String(kFileSystemModelName));
        if (edit_)
            edit_->setObjectName(ControlName(kCtlFileName));
        // The activated signal comes only from the user's choice, so selectNameFilter above does
        // not clear the remembered pattern.
        if (types_) {
            types_->setObjectName(ControlName(kCtlFileTypes));
            // Picking a file type, even the same one, forgets the pattern.
            connect(types_, &QComboBox::activated, this, [] { Memory().pattern.clear(); });
        }

        AddHexModeBox(request);
        AddButtons(request);
        FitColumnsToContents();
        ApplyDialogLook(*this);

        // This comes after selectNameFilter, which sets the name filters of the list; ShowPattern
        // has to replace them, not be replaced.
        if (save_) {
            if (!request.fileName.empty())
                selectFile(QString::fromLocal8Bit(request.fileName));
        } else if (!Memory().pattern.isEmpty()) {
            ShowPattern(Memory().pattern);
        }
    }

    const QString& Chosen() const { return chosen_; }
    bool HexChecked() const { return showHex_ && hexBox_ && hexBox_->isChecked(); }
    int FilterIndex() const { return types_ ? types_->currentIndex() : 0; }

    // Tests run from what keeps the dialog open to what closes it: empty text, wildcard,
    // directory, missing parent directory, then the save or open rule. Each early return leaves
    // the dialog up for another try.
    void accept() override {
        const QString typed = edit_ ? edit_->text().trimmed() : QString();
        if (typed.isEmpty())
            return;
        const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
        const QString last = typed.mid(slash + 1);
        const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
        if (last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?'))) {
            if (slash >= 0)
                setDirectory(QDir::cleanPath(directory().absoluteFilePath(typed.left(slash + 1))));
            Memory().pattern = last;
            ShowPattern(last);
            return;
        }
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(path);
            // Needs no null test: typed text can only have come from edit_.
            edit_->clear();
            return;
        }
        const QString name = info.fileName();
        // Checked for both modes, so a save into a directory that does not exist is refused before
        // the replace question could arise.
        if (!QFileInfo(info.path()).isDir()) {
            Tell(name + QStringLiteral("\nPath does not exist.\nPlease verify the correct path was "
                                       "given."),
                 kMbOk | kMbIconExclamation);
            return;
        }
        if (save_) {
            if (info.exists() &&
                Tell(name + QStringLiteral(" already exists.\nDo you want to replace it?"),
                     kMbYesNo | kMbIconExclamation) != kIdYes)
                return;
        } else if (!info.exists()) {
            if (mustExist_) {
                Tell(name + QStringLiteral("\nFile not found.\nPlease verify the correct file "
                                           "name was given."),
                     kMbOk | kMbIconExclamation);
                return;
            }
            if (Tell(name + QStringLiteral("\nThis file does not exist.\nCreate the file?"),
                     kMbYesNo | kMbIconQuestion) != kIdYes)
                return;
        }
        // Set only here, so a non-empty chosen_ means that every check passed. QDialog::accept is
        // called directly because QFileDialog::accept would apply the toolkit's own checks.
        chosen_ = path;
        QDialog::accept();
    }

private:
    int Tell(const QString& text, unsigned flags) {
        return MessageBoxFor(this, text, windowTitle(), flags);
    }

    // Lists the names that match pattern and shows it in the name field.
    void ShowPattern(const QString& pattern) {
        if (model_)
            model_->setNameFilters(QtSpecs(pattern));
        if (edit_)
            edit_->setText(pattern);
    }

    // The detail list shows every size, type and date whole: its columns
    // take the width of their contents, and the list asks for the width of
    // all of them (up to most of the screen), which the dialog then has.
    void FitColumnsToContents() {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (tree == nullptr || model_ == nullptr)
            return;
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Runs on each load or change of the model, since the contents and so the column widths
        // are not known earlier. The minimum width only grows: a later directory with short names
        // does not shrink the dialog.
        const auto fit = [this, tree, header] {
            header->resizeSections(QHeaderView::ResizeToContents);
            const int frame =
                tree->frameWidth() * 2 + tree->verticalScrollBar()->sizeHint().width();
            // The explicit this-> is needed because the local variable hides the member function
            // of the same name, even in its own initializer.
            const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry()
                                                           : QRect(0, 0, kFallbackScreen, 0);
            // Multiplied before dividing, as 90 / 100 in integers would be 0; a screen 1920 wide
            // gives 1728.
            const int most = screen.width() * kMostOfTheScreen / kPercent;
            const int wanted = std::min(header->length() + frame, most);
            if (wanted > tree->minimumWidth())
                tree->setMinimumWidth(wanted);
        };
        connect(model_, &QFileSystemModel::directoryLoaded, this, fit);
        connect(model_, &QAbstractItemModel::dataChanged, this, fit);
    }

    // The box is built for every dialog but its frame is shown only for an open dialog that asks
    // for it; a hidden box starts unchecked and HexChecked() reports false.
    void AddHexModeBox(const FileDlgRequest& request) {
        showHex_ = !request.save && request.showHexMode;
        auto* frame = new QFrame;
        frame->setObjectName(ControlName(kCtlHexModeFrame));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        hexBox_ = new QCheckBox(QStringLiteral("Hex-&M."), frame);
        hexBox_->setObjectName(ControlName(kCtlHexModeBox));
        hexBox_->setChecked(showHex_ && request.hexMode);
        auto* frameLayout = new QHBoxLayout(frame);
        frameLayout->addWidget(hexBox_);
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            // rowCount() is one past the last row, so the frame gets a new row of its own below
            // the toolkit's controls.
            const int lastColumn = grid->columnCount() - 1;
            grid->addWidget(frame, grid->rowCount(), lastColumn, Qt::AlignRight);
        }
        frame->setVisible(showHex_);
    }

    void AddButtons(const FileDlgRequest& request) {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!box)
            return;
        // The standard button follows the accept mode, so asking for the other one would return
        // null.
        if (QPushButton* ok = box->button(save_ ? QDialogButtonBox::Save : QDialogButtonBox::Open))
            ok->setObjectName(ControlName(kCtlOk));
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setObjectName(ControlName(kCtlCancel));
        QPushButton* help = box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
        help->setObjectName(ControlName(kCtlHelp));
        ConnectHelp(*this, help, request.onHelp, HelpContextOf(request.purpose));
    }

    bool save_;
    // Fixed from the request when the dialog is built; ticking or clearing Hex-M. later does not
    // change it.
    bool mustExist_;
    bool showHex_ = false;
    QLineEdit* edit_ = nullptr;
    QComboBox* types_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QCheckBox* hexBox_ = nullptr;
    QString chosen_;
};

}  // namespace

// {"C files", "*.c;*.h"} becomes "C files (*.c *.h)", the form from which the toolkit takes its
// patterns.
QString QtNameFilter(const FileFilter& filter) {
    return QString::fromLocal8Bit(filter.first) + QStringLiteral(" (") +
           QtSpecs(QString::fromLocal8Bit(filter.second)).join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::optional<FileChoice> RunFileDialog(const FileDlgRequest& request) {
    KeepToolkitSettingsInMemory();
    EditorFileDialog dialog(request);
    if (RunModal(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty())
        return std::nullopt;
    // Not reached on cancel, so a type picked in a cancelled dialog is not remembered.
    Memory().filterIndex = dialog.FilterIndex();
    // As the old dialogs did, the directory of the chosen file becomes the
    // current one, which the settings keep at exit.
    QDir::setCurrent(QFileInfo(dialog.Chosen()).path());
    return FileChoice{dialog.Chosen().toLocal8Bit().toStdString(), dialog.HexChecked()};
}

// Both chosen results are non-zero, so a caller can test for cancel alone and look at the sign for
// Hex-M.
int FileDialog(FileDlgRequest& request) {
    const std::optional<FileChoice> choice = RunFileDialog(request);
    if (!choice)
        return kFileDialogCancelled;
    request.fileName = choice->path;
    return choice->hexMode ? kFileDialogChosenHex : kFileDialogChosen;
}

QString RememberedPattern() {
    return Memory().pattern;
}

int RememberedFilterIndex() {
    return Memory().filterIndex;
}

// A dialog already built keeps the pattern it shows, since the memory is read only while one is
// constructed.
void ResetFileDialogMemory() {
    Memory() = FileDialogMemory{};
}
