// The install dialog: source and destination directories with their
// lists, the menu group choice, and "Setup !" that runs one installation
// attempt (checks, copy with progress, group, final message).
#pragma once

#include "setup/SetupPlaces.h"
#include "setup/ui/CopyProgressDialog.h"
#include "setup/ui/SetupHelpWindow.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace setup {

class InstallDialog : public QDialog {
    Q_OBJECT

public:
    // backdrop (may be null) is disabled while the files are copied.
    // forEveryone installs the icon and the command link in the machine's
    // places (under /usr/local) rather than the user's.
    InstallDialog(QWidget* backdrop, bool forEveryone);
    ~InstallDialog() override;

    // The checked group choice: kGroupNew, kGroupNone or kGroupExisting.
    int GroupChoice() const;
    bool GroupsArePossible() const { return groupsPossible_; }
    SetupHelpWindow* HelpWindow() const { return help_; }
    // The copy progress dialog of the attempt running now, else null.
    CopyProgressDialog* Progress() const { return progress_; }

    // Closes the help window with the dialog.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Lists the subdirectories of dir (with the parent entry), unless
    // drivesOnly, and the mount points as drives ("[-/-]") into list; on
    // success dir goes into edit.
    bool ListDirectory(QListWidget* list, QLineEdit* edit, const QString& dir, bool drivesOnly);
    void EnterSelection(QListWidget* list, QLineEdit* edit);
    void OnGroupChoice(int choice);
    void RunSetup();
    void OpenHelp();
    void SetBackdropEnabled(bool enabled);

    QWidget* backdrop_;
    bool forEveryone_;
    QLineEdit* sourceEdit_;
    QLineEdit* destEdit_;
    QListWidget* sourceList_;
    QListWidget* destList_;
    QButtonGroup* groupChoice_;
    QLineEdit* groupName_;
    QComboBox* groupList_;
    QPointer<SetupHelpWindow> help_;
    QPointer<CopyProgressDialog> progress_;
    bool groupsPossible_ = true;
    bool centred_ = false;
};

}  // namespace setup
