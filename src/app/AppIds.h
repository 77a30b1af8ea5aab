// The fixed numbers of the editor's main window besides the resource ids:
// private messages, view notifications and toolbar notifications.
#pragma once

#include <cstdint>

#include "platform/ChannelMessage.h"  // UM_OPENFILE, UM_PRINTFILE, UM_BKCOLORCHANGED
#include "platform/ui/ResourceIds.h"  // command, string and bitmap numbers

inline constexpr int kMinTabWidth = 2;
inline constexpr int kMaxTabWidth = 16;
inline constexpr int kRecentMenuItems = 5;

// Private messages; "sent" ones are direct calls, "posted" ones queued calls.
inline constexpr int UM_EDITNOTIFY = 1125;
inline constexpr int UM_GREPNOTIFY = 1126;
inline constexpr int UM_HELPREQUEST = 1127;

// UM_EDITNOTIFY codes (wParam) from the text and hex views.
inline constexpr int kNotifyCaret = 1011;
inline constexpr int kNotifyInsertMode = 1012;
inline constexpr int kNotifyModified = 1014;
inline constexpr int kNotifyHexAddress = 1015;
inline constexpr int kNotifyHexEditMode = 1016;
inline constexpr int kNotifyHexByte = 1017;
inline constexpr int kNotifySelection = 1018;
inline constexpr int kNotifyEmptyDoc = 1019;
inline constexpr int kNotifyClipboardText = 1020;
inline constexpr int kNotifyError = 1025;
inline constexpr int kErrorReadFailed = -1;    // value of kNotifyError
inline constexpr int kErrorCannotInsert = -2;  // value of kNotifyError

// UM_GREPNOTIFY codes.
inline constexpr int kGrepOpenFile = 1021;
inline constexpr int kGrepWindowGone = 1023;
inline constexpr int kGrepListTooLarge = 1024;

// UM_HELPREQUEST codes and the help contexts they stand for.
inline constexpr int kHelpRequestContext = 1032;
inline constexpr int kHelpRequestConvert = 1033;
inline constexpr int kHelpRequestPageSetup = 1034;
inline constexpr int kHelpRequestPrint = 1036;
inline constexpr int kHelpRequestSearch = 1037;
inline constexpr int kHelpRequestReplace = 1038;
inline constexpr int kHelpRequestFilters = 1039;
inline constexpr int kHelpRequestOptions = 1040;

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

// Results of MainWin::OpenAsText besides the longest line (0 or more).
inline constexpr int32_t kOpenShowInHex = -1;   // show the file in hexadecimal mode
inline constexpr int32_t kOpenNotLoaded = -10;  // nothing loaded (or a new text wanted in hex mode)
inline constexpr int32_t kOpenCannotOpen = -20;  // the file could not be opened
