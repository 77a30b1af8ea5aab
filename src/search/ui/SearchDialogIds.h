// The fixed numbers of the search, replace and go-to dialogs: dialog
// resources and control ids. Each control's object name is its id as made by
// ControlObjectName, so callers and tests find it by number.
#pragma once

#include <QString>

#include "platform/ui/DialogLook.h"  // kCtlOk, kCtlCancel, kCtlHelp

// Dialog resources (also the dialogs' object names, "dlg<number>").
inline constexpr int kDlgSearch = 401;
inline constexpr int kDlgGoTo = 402;
inline constexpr int kDlgReplace = 403;
inline constexpr int kDlgConfirmReplace = 405;

// Buttons shared by the dialogs: OK, Cancel and Help are every dialog's
// (DialogLook.h); the confirmation's answers are kIdYes, kIdNo and kIdCancel
// of Dialogs.h.
inline constexpr int kCtlYes = 6;
inline constexpr int kCtlNo = 7;

// Search (401) and replace (403) dialogs.
inline constexpr int kCtlFindText = 241;
inline constexpr int kCtlReplaceText = 242;
inline constexpr int kCtlFromCursor = 245;
inline constexpr int kCtlBackward = 246;
inline constexpr int kCtlCaseSensitive = 247;
inline constexpr int kCtlWholeWords = 248;
inline constexpr int kCtlAsciiChars = 249;
inline constexpr int kCtlSelectedText = 250;
// "Text is He&x string" in the search dialog, "C&onfirm replacing" in the
// replace dialog.
inline constexpr int kCtlHexOrConfirm = 251;
// "Re&gular expression", in both (disabled in hex mode).
inline constexpr int kCtlRegex = 252;

// Go-to dialog (402).
inline constexpr int kCtlGoToLabel = 261;
inline constexpr int kCtlGoToText = 262;
inline constexpr int kCtlGoToRange = 263;

// Confirmation dialog (405).
inline constexpr int kCtlConfirmBitmap = 902;

// The longest text of the find and replace combo boxes, and of the go-to box.
inline constexpr int kFindTextMaxChars = 79;
inline constexpr int kGoToTextMaxChars = 8;

inline QString ControlObjectName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}
inline QString DialogObjectName(int id) {
    return QStringLiteral("dlg%1").arg(id);
}

// ProgramTitle + ": " + string stringId, the caption of the boxes of an
// operation ("Tarn Quillet: Search ...").
QString OperationCaption(int stringId);
// ProgramTitle + ": " + text, for the dialogs whose captions are their own.
QString OperationCaption(const char* text);
