// The conversion dialog (409): direction and extent of a DOS/Windows
// character-set conversion.
#pragma once

#include <optional>

#include "platform/ui/DialogLook.h"

class QWidget;

inline constexpr int kDlgConvert = 409;
inline constexpr int kCtlWindowsToDos = 231;
inline constexpr int kCtlDosToWindows = 232;
inline constexpr int kCtlSelectedOnly = 233;

struct ConvertChoice {
    bool windowsToDos = false;  // else DOS to Windows
    bool selectedOnly = false;
};

// Runs dialog 409 through RunModal: "&DOS -> Windows" checked at start,
// "&Selected lines only" checked when selectionExists. Nothing when
// cancelled.
std::optional<ConvertChoice> ConvertDialog(QWidget* owner, bool selectionExists,
                                           const HelpCallback& onHelp = {});
