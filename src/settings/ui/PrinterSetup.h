// The printer setup dialog and the printer it sets up, kept for the run and
// used by printing and by the font dialog.
#pragma once

#include "platform/ui/DialogLook.h"

class QPrinter;
class QWidget;

inline constexpr int kDlgPrinterSetup = 416;
inline constexpr int kCtlPortrait = 1056;
inline constexpr int kCtlLandscape = 1057;
inline constexpr int kCtlDefaultPrinter = 1058;
inline constexpr int kCtlSpecificPrinter = 1059;
inline constexpr int kCtlPrinterOptions = 1024;  // "Options..."
inline constexpr int kCtlPrinterList = 1136;     // the specific printers
inline constexpr int kCtlPaperSize = 1137;

// Runs "Tarn Quillet: Printer setup ..." through RunModal: default or a
// specific printer, orientation and paper size; "Options..." (also Alt+O)
// opens the page setup of the chosen printer. On OK the choice is kept in
// SetUpPrinter() and true is returned; Cancel keeps the earlier choice.
bool PrinterSetup(QWidget* owner, const HelpCallback& onHelp = {});

// Whether a printer setup was confirmed in this run.
bool HavePrinterSetup();
// The printer of the run: the system's default printer (or a PDF file when
// there is none) until a setup is confirmed, then the chosen one. Owned by
// this module; it lives until the application ends.
QPrinter& SetUpPrinter();
// Forgets the setup, as at start (for tests).
void ResetPrinterSetup();
