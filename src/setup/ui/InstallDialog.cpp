/*
 * Lets the user choose source, destination and menu group, then runs the whole installation from
 * RunSetup. ListDirectory fills a directory list and EnterSelection follows an entry of it, using
 * the directory remembered as a property of the list. RunSetup checks all input first, copies the
 * files with a progress dialog in place of this one, and only after a completed copy adds the
 * command link, the menu group and the registration file. A cancelled or failed copy brings this
 * dialog back for another try.
 */
#include "setup/ui/InstallDialog.h"

#include "grep/Drives.h"
#include "platform/Paths.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"
#include "setup/FileList.h"
#include "setup/InstallFiles.h"
#include "setup/ProgramItems.h"
#include "setup/SetupPlaces.h"
#include "setup/SetupStrings.h"
#include "setup/ui/CopyProgressDialog.h"
#include "setup/ui/MenuGroup.h"
#include "setup/ui/SetupHelpWindow.h"
#include "setup/ui/SetupIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <climits>

namespace setup {

namespace {

// Directories are full paths of this platform; the group name keeps its
// limit.
constexpr int kDirectoryChars = PATH_MAX - 1;
// Applied both to the edit field and to the name RunSetup takes from the field or the list.
constexpr int kGroupNameChars = 30;
constexpr const char* kParentEntry = "[..]";
constexpr const char* kRootDrive = "/";
// The list widget itself carries the directory it shows, since the edit field may hold something
// else the user has typed.
constexpr const char* kDirProperty = "listedDirectory";

QString Str(int id) {
    return QString::fromStdString(SetupString(id));
}

std::string Std(const QString& text) {
    return text.toStdString();
}

// The dashes tell a mount point from a subdirectory: "[-/media/usb-]" against "[docs]".
// EnterSelection takes these forms apart again, so both places must change together.
QString DriveEntry(const QString& mountPoint) {
    return QStringLiteral("[-") + mountPoint + QStringLiteral("-]");
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlName(id));
    // With auto default on, QDialog could press a button on Enter while the focus is elsewhere;
    // keyPressEvent decides that instead.
    button->setAutoDefault(false);
    return button;
}

// The final message's words on the link that puts program on the search
// path from commandDir.
QString CommandLinkNote(const std::string& program, const std::string& commandDir) {
    // The link carries the program's own file name, so that name is also the command to type. The
    // advice about PATH is added only when the directory is not on the search path yet.
    std::string note =
        FormatSetupString(kStrCommandLinked, std::string(NamePart(program)), commandDir);
    if (!OnSearchPath(commandDir)) {
        note += FormatSetupString(kStrCommandNotOnPath, commandDir);
    }
    return QString::fromStdString(note);
}

}  // namespace

// Builds the controls first and fills them afterwards, because ListDirectory writes into the lists
// and edit fields. The menu check comes before the group choice is preset, as its outcome decides
// which choices are open.
InstallDialog::InstallDialog(QWidget* backdrop, bool forEveryone)
    : QDialog(backdrop), backdrop_(backdrop), forEveryone_(forEveryone) {
    setWindowTitle(Str(kStrProduct) + QStringLiteral(": ") + Str(kStrSetupCaption));
    auto* layout = new QVBoxLayout(this);

    auto* dirs = new QGroupBox(QStringLiteral("Directories :"), this);
    auto* dirGrid = new QGridLayout(dirs);
    auto makeColumn = [&](int column, const QString& label, int editId, int listId,
                          QLineEdit*& edit, QListWidget*& list) {
        edit = new QLineEdit(dirs);
        edit->setObjectName(ControlName(editId));
        edit->setMaxLength(kDirectoryChars);
        list = new QListWidget(dirs);
        list->setObjectName(ControlName(listId));
        list->setSortingEnabled(true);
        auto* caption = new QLabel(label, dirs);
        caption->setBuddy(edit);
        dirGrid->addWidget(caption, 0, column);
        dirGrid->addWidget(edit, 1, column);
        dirGrid->addWidget(list, 2, column);
        // The handler runs long after this call has returned, so it keeps copies of the two
        // pointers.
        QListWidget* l = list;
        QLineEdit* e = edit;
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, l, e] { EnterSelection(l, e); });
    };
    makeColumn(0, QStringLiteral("&Source Drive / Directory:"), kCtlSourceEdit, kCtlSourceList,
               sourceEdit_, sourceList_);
    makeColumn(1, QStringLiteral("&Destination Drive / Directory:"), kCtlDestEdit, kCtlDestList,
               destEdit_, destList_);
    layout->addWidget(dirs);

    auto* group = new QGroupBox(QStringLiteral("Program Group:"), this);
    auto* groupGrid = new QGridLayout(group);
    // The button ids are the kGroup values themselves, so checkedId gives the choice directly.
    groupChoice_ = new QButtonGroup(this);
    auto makeRadio = [&](const QString& text, int id, int choice) {
        auto* radio = new QRadioButton(text, group);
        radio->setObjectName(ControlName(id));
        groupChoice_->addButton(radio, choice);
        return radio;
    };
    QRadioButton* newGroup =
        makeRadio(QStringLiteral("&create new group:"), kCtlNewGroup, kGroupNew);
    QRadioButton* existing = makeRadio(QStringLiteral("insert int&o existing group:"),
                                       kCtlExistingGroup, kGroupExisting);
    QRadioButton* noGroup = makeRadio(QStringLiteral("&no group"), kCtlNoGroup, kGroupNone);
    groupName_ = new QLineEdit(group);
    groupName_->setObjectName(ControlName(kCtlGroupName));
    groupName_->setMaxLength(kGroupNameChars);
    groupList_ = new QComboBox(group);
    groupList_->setObjectName(ControlName(kCtlGroupList));
    groupGrid->addWidget(newGroup, 0, 0);
    groupGrid->addWidget(new QLabel(QStringLiteral("Name:"), group), 0, 1);
    groupGrid->addWidget(groupName_, 0, 2);
    groupGrid->addWidget(existing, 1, 0);
    groupGrid->addWidget(groupList_, 1, 1, 1, 2);
    groupGrid->addWidget(noGroup, 2, 0);
    connect(groupChoice_, &QButtonGroup::idClicked, this, &InstallDialog::OnGroupChoice);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    QPushButton* setupButton = MakeButton(QStringLiteral("Se&tup !"), kCtlSetup, this);
    QPushButton* cancel = MakeButton(QStringLiteral("Cancel"), kCtlCancel, this);
    QPushButton* help = MakeButton(QStringLiteral("&Help"), kCtlHelpButton, this);
    connect(setupButton, &QPushButton::clicked, this, &InstallDialog::RunSetup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &InstallDialog::OpenHelp);
    buttons->addWidget(setupButton);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    ApplyDialogLook(*this);

    const MenuPlaces menus = CurrentMenuPlaces();
    groupsPossible_ = GroupsPossible(menus);
    if (!groupsPossible_) {
        // The backdrop owns this message because the dialog is still being built and not on the
        // screen.
        MessageBoxFor(backdrop_, Str(kStrNoMenu), Str(kStrError), kMbOk | kMbIconExclamation);
    }

    // Listing drives only leaves the edit field alone, so the installer's directory is put there
    // separately.
    ListDirectory(sourceList_, sourceEdit_, QString::fromStdString(InstallerDirectory()), true);
    sourceEdit_->setText(QString::fromStdString(InstallerDirectory()));
    const QString destination = Str(kStrDefaultDestination);
    // The default destination often does not exist before the first installation, and
    // ListDirectory creates nothing. The list then offers the drives, while the field still names
    // the destination, which RunSetup makes if its parent exists.
    if (!ListDirectory(destList_, destEdit_, destination, false)) {
        ListDirectory(destList_, destEdit_, QLatin1String(kRootDrive), true);
        destEdit_->setText(destination);
    }

    groupName_->setText(Str(kStrDefaultGroup));
    if (groupsPossible_) {
        // Checking a button from code does not emit idClicked, so OnGroupChoice does not run here
        // and the fields that do not fit the choice are disabled by hand.
        newGroup->setChecked(true);
    } else {
        noGroup->setChecked(true);
        newGroup->setEnabled(false);
        existing->setEnabled(false);
        groupName_->setEnabled(false);
    }
    groupList_->setEnabled(false);
    groupList_->addItems(ExistingGroups(menus));
    if (groupList_->count() > 0) {
        groupList_->setCurrentIndex(0);
    }
}

InstallDialog::~InstallDialog() = default;

int InstallDialog::GroupChoice() const {
    const int choice = groupChoice_->checkedId();
    // checkedId is -1 when no button is checked, which counts as no group.
    return choice < 0 ? kGroupNone : choice;
}

// Both accept and reject end up here, so the help window closes whichever way the dialog ends.
void InstallDialog::done(int result) {
    if (help_) {
        help_->close();
    }
    QDialog::done(result);
}

void InstallDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the first showing only: when RunSetup shows the dialog again after a cancelled
    // copy, it is not moved back to the middle.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            // On a 1920 by 1080 screen at the origin, a 600 by 400 dialog goes to (959 - 299, 539
            // - 199) = (660, 340).
            move(s->geometry().center() - rect().center());
        }
    }
}

void InstallDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the selected entry of a directory list; it never
        // starts the installation by itself.
        if (focusWidget() == sourceList_) {
            EnterSelection(sourceList_, sourceEdit_);
        } else if (focusWidget() == destList_) {
            EnterSelection(destList_, destEdit_);
        } else if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        }
        // Enter ends here even when nothing was opened or clicked; passed on, it would reach
        // QDialog's own handling of the default button.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Everything that can fail comes before the list is cleared, so a false result leaves the list,
// its remembered directory and the edit field as they were. With drivesOnly the directory is still
// checked and remembered, but neither its subdirectories nor its path are shown.
bool InstallDialog::ListDirectory(QListWidget* list, QLineEdit* edit, const QString& dir,
                                  bool drivesOnly) {
    const std::optional<std::string> reached = ReachDirectory(Std(dir), false);
    if (!reached) {
        return false;
    }
    const QString path = QString::fromStdString(*reached);
    QStringList entries;
    if (!drivesOnly) {
        const QDir d(path);
        if (!d.isReadable()) {
            return false;
        }
        // The root has no parent to offer.
        if (path != QLatin1String(kRootDrive)) {
            entries.push_back(QLatin1String(kParentEntry));
        }
        for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            entries.push_back(QLatin1Char('[') + sub + QLatin1Char(']'));
        }
    }
    for (const Drive& drive : SystemDrives()) {
        entries.push_back(DriveEntry(QString::fromStdString(drive.mountPoint)));
    }
    list->clear();
    list->addItems(entries);
    list->setProperty(kDirProperty, path);
    if (!drivesOnly) {
        edit->setText(path);
    }
    return true;
}

void InstallDialog::EnterSelection(QListWidget* list, QLineEdit* edit) {
    const QListWidgetItem* item = list->currentItem();
    if (item == nullptr) {
        return;
    }
    // The text is copied because ListDirectory clears the list, which deletes the item.
    const QString text = item->text();
    const QString listed = list->property(kDirProperty).toString();
    QString target;
    // The forms are tested from the most special to the general one. "[-/media/usb-]" has 14
    // characters, so mid(2, 10) gives /media/usb; "[docs]" listed under /opt has 6, so mid(1, 4)
    // gives docs and the target /opt/docs.
    if (text.startsWith(QStringLiteral("[-")) && text.endsWith(QStringLiteral("-]"))) {
        target = text.mid(2, text.size() - 4);
    } else if (text == QLatin1String(kParentEntry)) {
        // ReachDirectory, called by ListDirectory, resolves the ".." so that the field shows a
        // plain path.
        target = listed + QStringLiteral("/..");
    } else {
        target = listed + QLatin1Char('/') + text.mid(1, text.size() - 2);
    }
    if (!ListDirectory(list, edit, target, false)) {
        StandardBeep();
    }
}

void InstallDialog::OnGroupChoice(int choice) {
    groupName_->setEnabled(choice == kGroupNew);
    groupList_->setEnabled(choice == kGroupExisting);
}

void InstallDialog::OpenHelp() {
    // One help window at a time: while help_ is set, another request does nothing.
    if (help_) {
        return;
    }
    help_ = new SetupHelpWindow(this);
    help_->show();
}

void InstallDialog::SetBackdropEnabled(bool enabled) {
    if (backdrop_ == nullptr) {
        return;
    }
    if (enabled) {
        backdrop_->setEnabled(true);
        return;
    }
    // Disabling a widget disables every widget under it, the windows it owns
    // among them: the backdrop alone stops taking input, while this dialog
    // and the copy progress dialog with its Cancel keep theirs.
    QList<QWidget*> windows;
    for (QWidget* child : backdrop_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A window switched off by its own setEnabled(false) carries WA_ForceDisabled and is left
        // out, so that it does not come back on here.
        if (child->isWindow() && !child->testAttribute(Qt::WA_ForceDisabled)) {
            windows.push_back(child);
        }
    }
    backdrop_->setEnabled(false);
    // Qt allows a window to be enabled under a disabled parent, which an ordinary child widget
    // cannot be. The progress dialog belongs to this dialog and is enabled along with it.
    for (QWidget* window : windows) {
        window->setEnabled(true);
    }
}

// Up to the creation of the progress dialog each failed check returns with this dialog still open,
// so the user can correct the entry and start again.
void InstallDialog::RunSetup() {
    bool groupFailed = false;
    const auto sourceDir = ReachDirectory(Std(sourceEdit_->text()), false);
    if (!sourceDir) {
        StandardBeep();
        sourceEdit_->setFocus();
        return;
    }
    // Unlike the source, a missing destination is created here, one level deep, before the group
    // name is checked.
    const auto destDir = ReachDirectory(Std(destEdit_->text()), true);
    if (!destDir) {
        StandardBeep();
        destEdit_->setFocus();
        return;
    }
    const int choice = GroupChoice();
    QString groupName;
    if (choice != kGroupNone) {
        groupName = (choice == kGroupNew ? groupName_->text() : groupList_->currentText())
                        .left(kGroupNameChars);
        // A name of spaces alone ends up empty and is refused below; "  Editors" becomes
        // "Editors", and a new group's field shows the shortened form.
        while (groupName.startsWith(QLatin1Char(' '))) {
            groupName.remove(0, 1);
        }
        if (groupName.isEmpty()) {
            StandardBeep();
            groupChoice_->button(kGroupNew)->setFocus();
            return;
        }
        if (choice == kGroupNew) {
            groupName_->setText(groupName);
        }
    }

    const SetupPlaces places = PlacesFor(*destDir, forEveryone_);
    // The list is built before any window changes, so a missing source file is reported while
    // nothing has been copied.
    const FileListResult files = BuildFileList(*sourceDir, places);
    if (!files.ok) {
        MessageBoxFor(
            this,
            Str(kStrFilePrefix) + QString::fromStdString(files.missingSource) + Str(kStrCannotFind),
            Str(kStrError), kMbOk | kMbIconStop);
        return;
    }

    // A table may name the total to show the progress against.
    const int statedTotal = SetupNumber(kStrTotalBytes);
    // The table holds no string 500, so SetupNumber gives 0 and the total comes from the file
    // list.
    progress_ = new CopyProgressDialog(this, statedTotal > 0 ? statedTotal : files.list.totalBytes);
    progress_->show();
    hide();
    // The copy handles pending events through PollCancelled, so without this the backdrop could
    // take input in the middle of it.
    SetBackdropEnabled(false);
    progress_->activateWindow();
    const CopyAllResult copied = CopyAllFiles(*sourceDir, files.list, *progress_);
    const bool cancelled = copied.outcome == CopyOutcome::Cancelled;
    const bool completed = copied.outcome == CopyOutcome::Completed;
    if (copied.outcome == CopyOutcome::Failed) {
        // The progress dialog owns this message, so it may be deleted only after the message has
        // been answered.
        MessageBoxFor(progress_, QString::fromStdString(copied.message), Str(kStrError),
                      kMbOk | kMbIconStop);
    }
    // Each run makes a new progress dialog, which starts with no bytes done and the cancel flag
    // clear.
    delete progress_;
    const std::vector<ProgramItem> items = ProgramItems(places);
    const std::string commandDir = CommandDirectory(forEveryone_);
    // The tests before LinkCommand keep it from running after an incomplete copy or without an
    // item. An occupied name or a failed link does not fail the installation; the final message
    // just leaves the command out.
    const bool linked = completed && !items.empty() &&
                        LinkCommand(items.front().command, commandDir) == CommandLink::Made;
    if (completed && choice != kGroupNone) {
        // The entry names the icon in the icon theme; the installed file
        // itself when the theme cannot take it.
        const auto iconFile = ExpandDirKey(SetupString(kStrIconFile, kFileEntryChars), places);
        // With the destination /opt/scrivo the icon file is /opt/scrivo/scrivo.png. Once the theme
        // has taken it the entry says "scrivo", otherwise the full path; an entry that cannot be
        // expanded leaves the icon empty.
        const auto themed = iconFile ? InstallThemeIcon(*iconFile, places.systemDir) : std::nullopt;
        const std::string icon = themed ? *themed : iconFile.value_or(std::string());
        if (!CreateGroup(CurrentMenuPlaces(), groupName, items, QString::fromStdString(icon))) {
            // The files are in place by now, so setup goes on; the flag only keeps the final
            // message from naming a group that was not made.
            groupFailed = true;
            MessageBoxFor(this, Str(kStrCannotInsert) + groupName + Str(kStrCannotInsertEnd),
                          Str(kStrError), kMbOk | kMbIconExclamation);
        }
    }
    SetBackdropEnabled(true);
    // A failed copy has already shown its own message.
    if (copied.outcome != CopyOutcome::Failed) {
        QString text = Str(kStrSetupWord);
        if (cancelled) {
            text += Str(kStrWasCancelled);
        } else {
            text += Str(kStrWasSuccessful);
            if (choice == kGroupNone) {
                text += QString::fromStdString(
                    FormatSetupString(kStrStartFromDirectory, ProgramFileName()));
            } else if (!groupFailed) {
                text += QString::fromStdString(FormatSetupString(kStrStartFromGroup, Std(groupName),
                                                                 SetupString(kStrProduct)));
            }
            if (linked) {
                // After a group failure the text still ends with the line breaks of string 1005,
                // so no more are added. After either hint on starting the program it ends in
                // punctuation and needs a blank line before the note.
                if (!text.endsWith(QLatin1Char('\n'))) {
                    text += QStringLiteral("\n\n");
                }
                text += CommandLinkNote(items.front().command, commandDir);
            }
        }
        MessageBoxFor(this, text, Str(kStrInformation), kMbOk | kMbIconInformation);
    }
    if (cancelled || copied.outcome == CopyOutcome::Failed) {
        // The fields still hold what the user entered, so another attempt needs no retyping.
        show();
        return;
    }
    // Reached only after a completed copy; whether this file could be written does not change the
    // outcome.
    WriteRegistrationFile(places);
    accept();
}

}  // namespace setup
