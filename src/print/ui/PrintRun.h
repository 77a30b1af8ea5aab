// Running the text or hex print flow for the open document on the printer
// of the run, with the abort dialog, and the PDF file of a machine without a
// printer.
#pragma once

#include <QString>

#include <string>

#include "print/PageSetup.h"
#include "print/PrintFlows.h"

class PrintSource;
class QPrinter;

// The folder a PDF printer writes into: the user's documents folder, else
// the home folder; empty when neither exists and can be written.
QString PdfFolder();
// A new file in folder for the document: its name without the last suffix
// and ".pdf", then "-1", "-2", ... before ".pdf" until the name is free.
// The file is created empty (never over an existing one); empty when it
// cannot be.
QString ReservePdfFile(const QString& folder, const std::string& documentName);

// Makes printer ready for the document: a PDF printer gets a reserved file
// of its own. False when there is nowhere to write.
bool PreparePrinter(QPrinter& printer, const std::string& documentName);

// The printer the print dialog names: "<name> on <location>" (the name
// alone without a location), or "PDF file on <folder>"; at most 60
// characters.
QString PrinterLabel(const QPrinter& printer);

// Prints the document as options and page say on target, as it is set up
// (its output file included). With an owner window the abort dialog is
// shown and the owner disabled while the document prints.
PrintResult PrintTo(QPrinter& target, PrintSource& source, const PrintOptions& options,
                    const PageSetup& page, PrintTotals* totals = nullptr);

// Prints the document as options and page say on printer (the printer of
// the run when null), a PDF printer writing a new file (PreparePrinter). With an owner window the
// abort dialog is shown and the owner disabled while the document prints.
PrintResult RunPrint(PrintSource& source, const PrintOptions& options, const PageSetup& page,
                     QPrinter* printer = nullptr, PrintTotals* totals = nullptr);
