// The more options dialog (408): the saving switches and the restore switches.
#pragma once

#include "platform/ui/DialogLook.h"
#include "settings/SettingsFile.h"  // Settings

class QWidget;

inline constexpr int kDlgOptions = 408;
inline constexpr int kCtlBackup = 291;
inline constexpr int kCtlRestoreSize = 292;
inline constexpr int kCtlRestoreFile = 293;
inline constexpr int kCtlRestoreFonts = 294;
inline constexpr int kCtlRestoreColours = 295;
inline constexpr int kCtlRestorePage = 296;
inline constexpr int kCtlRestoreSearch = 297;
inline constexpr int kCtlAlwaysCrLf = 298;
// The size (MiB) above which text files stay in their file (LARGEMB).
inline constexpr int kCtlLargeFiles = 299;
inline constexpr int kCtlUndoLevels = 310;

// Runs dialog 408 through RunModal: the boxes show BAK, CRLF, SIZ, FIL, FNT,
// COL, STP and SOP (checked when not 0), the spin box the undo levels UNDO
// (1 .. kMaxUndoLevels), the size box LARGEMB; on OK all eight switches are
// stored back as 0 or 1, UNDO and the size as set, and true is returned.
// Cancel changes nothing. The other words are never touched.
bool OptionsDialog(QWidget* owner, Settings& words, const HelpCallback& onHelp = {});
