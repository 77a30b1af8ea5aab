// The open and save dialogs: the program's caption and filters, the Hex-M.
// check box, the remembered wildcard pattern and filter, and Help by purpose.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DialogLook.h"
#include "settings/SettingsFile.h"  // FileFilter

class QWidget;

// Dialog template and its added controls.
inline constexpr int kDlgFile = 413;
inline constexpr int kCtlHexModeBox = 100;    // "Hex-&M." check box
inline constexpr int kCtlHexModeFrame = 101;  // its frame
inline constexpr int kCtlFileName = 1152;     // file name field
inline constexpr int kCtlFileTypes = 1136;    // file type list
inline constexpr int kMaxFileDialogTitle = 50;

// Why the caller runs the dialog; it picks the help context.
enum class FileDialogPurpose { Open = 1, Insert = 2, SaveAs = 3, BlockSave = 4 };

// Made by the caller for each open or save dialog.
struct FileDlgRequest {
    QWidget* owner = nullptr;
    bool hexMode = false;      // initial state of Hex-M. when it is shown
    bool save = false;         // save dialog; otherwise open
    bool showHexMode = false;  // open dialog: show Hex-M.
    bool mustExist = false;    // open dialog: the file must exist
    // Initial name of the save dialog (an open dialog starts with the
    // remembered pattern instead); the chosen full path after OK.
    std::string fileName;
    QString title;                    // caption, cut to 50 characters
    std::vector<FileFilter> filters;  // name and pattern pairs; empty: all files
    FileDialogPurpose purpose = FileDialogPurpose::Open;
    HelpCallback onHelp;
};

// What the user chose.
struct FileChoice {
    std::string path;      // full path, local 8-bit encoding
    bool hexMode = false;  // Hex-M. ended checked (open dialog only)
};

// Runs the open dialog, or the save dialog when request.save is set, through
// RunModal. Open: the must-exist rule when mustExist or hexMode is set, else
// a question before a name that does not exist is accepted. Save: a question
// before an existing file is replaced. A typed wildcard pattern lists the
// matching files instead of closing and is remembered for the next open
// dialog; picking a file type forgets it. Nothing when cancelled.
std::optional<FileChoice> RunFileDialog(const FileDlgRequest& request);

// The same in the old form: 0 cancelled, 1 chosen, -1 chosen with Hex-M.
// checked; the chosen path goes into request.fileName, which a cancel
// leaves as it was.
inline constexpr int kFileDialogCancelled = 0;
inline constexpr int kFileDialogChosen = 1;
inline constexpr int kFileDialogChosenHex = -1;
int FileDialog(FileDlgRequest& request);

// The pattern the next open dialog starts with (empty when none), and the
// file type chosen last (0 = the first); kept for the run.
QString RememberedPattern();
int RememberedFilterIndex();
// Forgets both, as at program start (for tests).
void ResetFileDialogMemory();

// The Qt form of a filter: "name (pattern pattern ...)" with the specifications
// of pattern, and "*.*" as "*" so that names without a dot match too.
QString QtNameFilter(const FileFilter& filter);
