// Running the text or hex print flow for the open document on the printer
// of the run, with the abort dialog, and the PDF file of a machine without a
// printer.
#pragma once

#include <QString>

#include <string>

#include "print/PageSetup.h"
#include "print/PrintFlows.h"
#include "print/PrintOutputFile.h"

class PrintSource;
class QFontMetrics;
class QPrinter;

// The folder a PDF printer writes into: the user's documents folder, else
// the home folder; empty when neither exists and can be written.
QString PdfFolder();
// A new file in folder for the document: its name without the last suffix
// and ".pdf", then "-1", "-2", ... before ".pdf" until the name is free.
// The file is created empty in file (never over an existing one, never
// through a link); false when it cannot be.
bool ReservePdfFile(const QString& folder, const std::string& documentName, PrintOutputFile& file);

// The printer the print dialog names: "<name> on <location>" (the name
// alone without a location), or "PDF file on <folder>"; at most 60
// characters.
QString PrinterLabel(const QPrinter& printer);

// Prints the document as options and page say on target, as it is set up
// (its output file included). With an owner window the abort dialog is
// shown and the owner disabled while the document prints.
PrintResult PrintTo(QPrinter& target, PrintSource& source, const PrintOptions& options,
                    const PageSetup& page, PrintTotals* totals = nullptr);

// Prints the document on the PDF printer into file, made new by the caller
// (PrintOutputFile::Create). The file is checked once the printer has
// closed it: output the disk did not take whole (a full disk) is a failed
// print (OutputFailed), and the file of a print that failed, was cancelled
// or printed nothing is removed.
PrintResult PrintToFile(QPrinter& printer, PrintOutputFile& file, PrintSource& source,
                        const PrintOptions& options, const PageSetup& page,
                        PrintTotals* totals = nullptr);

// Prints the document as options and page say on printer (the printer of
// the run when null); a PDF printer writes a new file in PdfFolder
// (ReservePdfFile, PrintToFile), whose name is then the printer's output
// file name. With an owner window the abort dialog is shown and the owner
// disabled while the document prints.
PrintResult RunPrint(PrintSource& source, const PrintOptions& options, const PageSetup& page,
                     QPrinter* printer = nullptr, PrintTotals* totals = nullptr);

// What the status line says once a document went to a PDF file: "Printed
// to" and the file's path, its front elided where the text would not fit
// into width pixels of metrics' font (the file's name shows the longest);
// empty for a printer that is no PDF file.
QString PrintedNotice(const QPrinter& printer, const QFontMetrics& metrics, int width);
