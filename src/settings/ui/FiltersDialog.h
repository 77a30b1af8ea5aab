// The file filters dialog (406) with its entry dialog (407): edits the
// filters the open and save dialogs offer.
#pragma once

#include <vector>

#include "platform/ui/DialogLook.h"
#include "settings/SettingsFile.h"  // FileFilter, kMaxFilters

class QWidget;

inline constexpr int kDlgFilters = 406;
inline constexpr int kCtlFilterList = 281;
inline constexpr int kCtlFilterAdd = 282;
inline constexpr int kCtlFilterDelete = 284;

inline constexpr int kDlgFilterEntry = 407;
inline constexpr int kCtlEntryFilter = 286;
inline constexpr int kCtlEntryName = 287;
inline constexpr int kEntryFilterMax = 34;
inline constexpr int kEntryNameMax = 29;

// The string of the refusal of a bad filter.

// Runs dialog 406 through RunModal on filters. "&Add ..." runs dialog 407
// (through RunModal too) and refuses a pattern that ValidPattern rejects;
// "&Delete" asks first. Returns true when the dialog ended with OK after a
// change: filters then holds the new list (possibly empty). Otherwise
// filters is left as it was, whatever was added or deleted.
bool FiltersDialog(QWidget* owner, std::vector<FileFilter>& filters,
                   const HelpCallback& onHelp = {});
