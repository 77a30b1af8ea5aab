// The open and save dialogs of the file commands, with the "Hex-M." check
// box of the open dialog, run through the one modal place tests answer.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "settings/SettingsFile.h"  // FileFilter

class QWidget;

// Object names a test finds the dialog's parts by.
inline constexpr const char* kFileDialogName = "FileDialog";
inline constexpr const char* kHexCheckName = "ctl100";

struct FileDialogRequest {
    QString caption;
    std::string fileName;  // initial name (save dialog), empty for none
    const std::vector<FileFilter>* filters = nullptr;
    bool save = false;
    bool mustExist = false;
    bool showHexBox = false;
    bool hexChecked = false;
};

// Result of RunFileDialog.
inline constexpr int kFileDialogCancelled = 0;
inline constexpr int kFileDialogChosen = 1;
inline constexpr int kFileDialogChosenHex = -1;  // open dialog with Hex-M. checked

// Shows the dialog; on a choice the chosen file's full path goes to chosen.
int RunFileDialog(QWidget* owner, const FileDialogRequest& request, std::string& chosen);
