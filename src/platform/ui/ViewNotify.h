// The codes the views and dialogs send to the window that owns them: edit
// notifications of the text and hex views and the dialogs' help requests.
#pragma once

// The views call their owner directly with these codes (the edit
// notification, UM_EDITNOTIFY, and the help request, UM_HELPREQUEST, of old).

// Edit notification codes from the text and hex views.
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
inline constexpr int kErrorCannotUndo = -3;    // value of kNotifyError: no memory to undo or redo

// Help request codes and the help contexts they stand for.
inline constexpr int kHelpRequestContext = 1032;
inline constexpr int kHelpRequestConvert = 1033;
inline constexpr int kHelpRequestPageSetup = 1034;
inline constexpr int kHelpRequestPrint = 1036;
inline constexpr int kHelpRequestSearch = 1037;
inline constexpr int kHelpRequestReplace = 1038;
inline constexpr int kHelpRequestFilters = 1039;
inline constexpr int kHelpRequestOptions = 1040;
