// The font dialog: starts from a logical-font record and writes the choice
// back into it, with the size limits and the fixed-pitch restriction of the
// hexadecimal view.
#pragma once

#include "platform/ui/DialogLook.h"
#include "platform/ui/FontRecord.h"

class QWidget;

inline constexpr int kDlgFont = 414;
// Point sizes offered: fixed-pitch (hexadecimal mode) and any font.
inline constexpr int kFixedMinPoints = 8;
inline constexpr int kFixedMaxPoints = 24;
inline constexpr int kAnyMinPoints = 4;
inline constexpr int kAnyMaxPoints = 48;

struct FontRequest {
    QWidget* owner = nullptr;
    bool fixedOnly = false;     // fixed-pitch fonts of 8 to 24 points only
    bool printerFonts = false;  // list the printer's fonts too (the same here)
    HelpCallback onHelp;
};

// Runs the font dialog ("Tarn Quillet: Choose Font ...") through RunModal on
// font; on OK writes the chosen font into it and returns true. A size outside
// the limits is refused with a message and the dialog stays open. Cancel
// leaves font unchanged.
bool FontDialog(const FontRequest& request, LogFontRecord& font);
