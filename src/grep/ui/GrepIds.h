// The fixed numbers of the global search's windows: dialogs, controls and
// the help request codes, and the caption they share.
#pragma once

#include <QString>

#include "editor/ui/ResourceIds.h"
#include "editor/ui/Resources.h"

// The controls' object names are made by ControlName (and the dialogs' by
// DialogName) of the editor's dialogs; the shared buttons (OK 1, Cancel 2,
// "&Help" 998) keep their numbers.

inline constexpr int kDlgGrep = 410;
inline constexpr int kDlgGrepProgress = 411;

// Grep dialog (410).
inline constexpr int kCtlGrepText = 301;
inline constexpr int kCtlGrepSpec = 302;
inline constexpr int kCtlGrepDrives = 303;
inline constexpr int kCtlGrepPath = 304;
inline constexpr int kCtlGrepFiles = 305;
inline constexpr int kCtlGrepDirs = 306;
inline constexpr int kCtlGrepFilesLabel = 104;
inline constexpr int kCtlGrepDirsLabel = 106;
inline constexpr int kCtlGrepSubdirs = 310;
inline constexpr int kCtlGrepFilesOnly = 311;
inline constexpr int kCtlGrepFilesAndText = 312;
inline constexpr int kCtlGrepRun = 320;
inline constexpr int kCtlGrepCase = 247;
inline constexpr int kCtlGrepWords = 248;
inline constexpr int kCtlGrepAscii = 249;
inline constexpr int kCtlGrepRegex = 313;  // "Re&gular expression"

// Progress dialog (411).
inline constexpr int kCtlProgressSelected = 101;
inline constexpr int kCtlProgressMatches = 102;
inline constexpr int kCtlProgressMatchesLabel = 103;

// Results window: the list and its four buttons.
inline constexpr int kCtlResultsList = 100;
inline constexpr int kCtlResultsCopy = 101;
inline constexpr int kCtlResultsOpen = 102;
inline constexpr int kCtlResultsHelp = 103;
inline constexpr int kCtlResultsClose = 104;

// What "&Help" asks the main window for: UM_HELPREQUEST 1032 with a context.
inline constexpr int kGrepHelpRequest = 1032;
inline constexpr int kGrepHelpDialog = 1001;
inline constexpr int kGrepHelpResults = 1002;

// What the results window tells the main window (UM_GREPNOTIFY codes).
inline constexpr int kGrepNotifyOpenFile = 1021;
inline constexpr int kGrepNotifyWindowGone = 1023;
inline constexpr int kGrepNotifyListTooLarge = 1024;

// "Tarn Quillet: Grep ...", the caption of the dialogs and message boxes.
inline QString GrepCaption() {
    return LoadResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapGrep);
}
