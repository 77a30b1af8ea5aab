// The grep dialog (410): the text, options, directory, files and
// subdirectories of a global search, chosen by browsing the file system.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "grep/Drives.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
struct GrepOptions;

class GrepDialog : public QDialog {
    Q_OBJECT

public:
    // Called with the help context when "&Help" is pressed.
    using HelpRequester = std::function<void(int context)>;

    // Changes to opts.directory (the home directory when that fails) and
    // fills the controls from opts. drives are the entries of the drive box.
    // The process's current directory follows the browsing while the dialog
    // is open and is restored when it closes.
    GrepDialog(QWidget* parent, GrepOptions& opts, std::vector<Drive> drives, HelpRequester help);
    ~GrepDialog() override;

    // Whether the dialog ended with "&Run"; the options, texts, histories,
    // directory and the chosen files and directories of opts are then set.
    bool Ran() const { return ran_; }

    void done(int result) override;

    // The file specification the lists show now.
    const std::string& CurrentSpec() const { return spec_; }

private:
    void Refresh(const std::string& spec);
    bool ChangeDirectory(const std::string& path);
    void SpecChosen(int index);
    void SpecEdited();
    void DriveChosen(int index);
    void PathEdited(const QString& text);
    void PathChosen(int index);
    void EnterDirectory();
    void EnterKey();
    void Run();
    // Whether the text is a regular expression the library refuses; it is
    // then reported and the dialog stays open.
    bool RefusedPattern(const std::string& text);
    void SelectDriveOfPath();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    GrepOptions& opts_;
    std::vector<Drive> drives_;
    HelpRequester help_;
    std::string startDirectory_;  // current when the dialog opened
    std::string spec_;
    std::string shownPath_;
    std::string lastDrive_;  // the drive entry last applied
    bool ran_ = false;
    bool restored_ = false;

    QComboBox* text_ = nullptr;
    QComboBox* specBox_ = nullptr;
    QComboBox* path_ = nullptr;
    QComboBox* drivesBox_ = nullptr;
    QListWidget* files_ = nullptr;
    QListWidget* dirs_ = nullptr;
    QCheckBox* case_ = nullptr;
    QCheckBox* words_ = nullptr;
    QCheckBox* ascii_ = nullptr;
    QCheckBox* subdirs_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QRadioButton* filesOnly_ = nullptr;
    QRadioButton* filesAndText_ = nullptr;
    QPushButton* run_ = nullptr;
};

// The picture of a drive kind, 16 x 9 pixels.
QPixmap DrivePicture(DriveKind kind);
