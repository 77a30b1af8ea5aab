// What the editor's own dialogs share: the light-grey look, the names of
// their controls by id, and the help request that goes to the main window.
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

// The standard buttons of every dialog, with the old platform's ids.
inline constexpr int kCtlOk = 1;
inline constexpr int kCtlCancel = 2;
inline constexpr int kCtlHelp = 998;

// Help contexts of the dialogs of this folder (the main window shows them in
// the help window).
inline constexpr int kHelpContextOpen = 113;
inline constexpr int kHelpContextInsert = 114;
inline constexpr int kHelpContextSaveAs = 116;
inline constexpr int kHelpContextBlockSave = 118;
inline constexpr int kHelpContextConvert = 136;
inline constexpr int kHelpContextFont = 162;
inline constexpr int kHelpContextColour = 178;
inline constexpr int kHelpContextFilters = 179;
inline constexpr int kHelpContextOptions = 180;
inline constexpr int kHelpContextPrinterSetup = 1035;

// A dialog asks for help by calling this with the help context; it never
// knows who shows the help. An empty function makes Help do nothing.
using HelpCallback = std::function<void(int helpContext)>;

// Object names: a control is "ctl<id>", a dialog "dlg<id>", so callers and
// tests find them with findChild.
QString ControlName(int controlId);
QString DialogName(int dialogId);

// Gives the widget and every child the Fusion style with the light-grey
// face RGB(192, 192, 192) of the program's three-dimensional look; a dialog
// also gets its frame (SetDialogFrame).
void ApplyDialogLook(QWidget& widget);

// Makes a dialog a dialog window with a title and a close button only, of
// the fixed size its contents ask for and wide enough for its whole caption
// beside a window manager's buttons (some show minimise and maximise
// whatever the window asks). A dialog with a parent is transient for the
// parent's window. RunModal and the message boxes apply it too; a dialog
// already shown keeps its frame.
void SetDialogFrame(QDialog& dialog);

// Makes the help button and F1 in the dialog call onHelp with context; the
// dialog stays open. helpButton may be null (F1 only).
void ConnectHelp(QDialog& dialog, QAbstractButton* helpButton, HelpCallback onHelp, int context);

// The standard buttons of one of the editor's dialogs; cancel is null when
// the dialog has none.
struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};

enum class CancelButton { With, Without };

// Makes the OK (the default; accepts), Cancel (rejects) and Help (with F1,
// as ConnectHelp) buttons of the dialog, named by their ids; the caller lays
// them out in the dialog, which then owns them.
DialogButtons MakeOkCancelHelp(QDialog& dialog, HelpCallback onHelp, int context,
                               CancelButton cancel = CancelButton::With,
                               const QString& helpLabel = QStringLiteral("&Help"));
// Same, placed in layout in that order.
DialogButtons AddOkCancelHelp(QDialog& dialog, QBoxLayout& layout, HelpCallback onHelp,
                              int context);

// For a toolkit dialog (colours, fonts): names the OK and Cancel of its
// button box by their ids and adds a Help button to the box; F1 asks for
// help too, and is all there is when the dialog has no button box.
void AddHelpButton(QDialog& dialog, HelpCallback onHelp, int context);
