// Dialog and control ids of the print and page setup dialogs.
#pragma once

inline constexpr int kDlgPrint = 412;
inline constexpr int kCtlPrinterName = 269;
inline constexpr int kCtlDraftFont = 270;
inline constexpr int kCtlRangeScreen = 271;  // 271 + range for each range button
inline constexpr int kCtlRangeWhole = 272;
inline constexpr int kCtlRangeSelection = 273;
inline constexpr int kCtlRangeAddresses = 274;
inline constexpr int kCtlRangeLines = 275;
inline constexpr int kCtlRangeFrom = 276;
inline constexpr int kCtlRangeTo = 277;
inline constexpr int kCtlPrinterButton = 279;
inline constexpr int kCtlPageButton = 280;

inline constexpr int kDlgPageSetup = 404;
inline constexpr int kCtlHeaderText = 330;
inline constexpr int kCtlHeaderName = 331;  // 331 .. 334: name, date, time, page
inline constexpr int kCtlFooterText = 335;
inline constexpr int kCtlFooterName = 336;  // 336 .. 339
inline constexpr int kCtlMarginLeft = 340;
inline constexpr int kCtlMarginTop = 341;
inline constexpr int kCtlMarginBottom = 342;

// The help requests the dialogs send to the main window.
inline constexpr int kPrintDialogHelp = 1036;
inline constexpr int kPageSetupDialogHelp = 1034;
