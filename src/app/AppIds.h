// The fixed numbers of the editor's main window besides the resource ids:
// private messages, view notifications and toolbar notifications.
#pragma once

#include <cstdint>

#include "editor/ui/ResourceIds.h"    // command, string and bitmap numbers
#include "platform/ChannelMessage.h"  // UM_OPENFILE, UM_PRINTFILE, UM_BKCOLORCHANGED
#include "platform/ui/ViewNotify.h"   // notifications and help requests of the views

inline constexpr int kMinTabWidth = 2;
inline constexpr int kMaxTabWidth = 16;
inline constexpr int kRecentMenuItems = 5;

// The views' codes are in platform/ui/ViewNotify.h. The grep results window
// calls GrepNotify directly with these (UM_GREPNOTIFY of old); a found file
// opens through the window's GrepOpenTarget.
inline constexpr int kGrepWindowGone = 1023;
inline constexpr int kGrepListTooLarge = 1024;

// Toolbar: control ids 501..510 (also the bitmap ids) and notification flags.
inline constexpr int kToolbarFirstId = 501;
inline constexpr int kButtonShowHint = 0x0001;
inline constexpr int kButtonClearHint = 0x0002;
inline constexpr int kButtonRun = 0x0010;
// Positions of the buttons in the toolbar, left to right.
inline constexpr int kPrintButton = 3;
inline constexpr int kCutButton = 4;
inline constexpr int kCopyButton = 5;
inline constexpr int kPasteButton = 6;
inline constexpr int kSearchButton = 7;
inline constexpr int kSearchNextButton = 8;
// Grayed while the text document is empty.
inline constexpr int kEmptyDocButtons[] = {kPrintButton, kSearchButton, kSearchNextButton};
