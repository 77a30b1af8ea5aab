// What printing needs of the open document: the document of the current
// mode, its selection, the part on the screen, the view's font and tab size.
// The document session implements it; the print flows and dialogs see
// nothing else of the main window.
//
// Every function is called on the one UI thread, from inside a print
// command. Lines and rows count from 0.
#pragma once

#include <QFont>

#include <cstdint>
#include <optional>
#include <string>

#include "hex/HexDoc.h"
#include "platform/CodePage.h"
#include "text/TextRange.h"

class LineStore;
class QWidget;

class PrintSource {
public:
    virtual ~PrintSource() = default;

    // Whether the document is shown in hex mode; it decides which of the
    // members below the flows use.
    virtual bool HexMode() const = 0;

    // The document's full path as it is shown in the title (the file name
    // of an unnamed document, never empty while a document is open). The
    // flows print the part after the last "/" in headings, name the job and
    // the PDF file after it.
    virtual std::string DocumentName() const = 0;

    // Text mode: the lines, or null without a line store. Read only; they do
    // not change while a document prints (the main window is disabled).
    virtual const LineStore* Lines() const = 0;
    // Text mode: the selection, or nothing when none (or an empty one) is
    // made. Printing takes the whole lines FromLine .. ToLine.
    virtual std::optional<TextRange> TextSelection() const = 0;

    // Hex mode: the document with its pending changes, or null when none is
    // open. The flow reads the file through it (ReadBlock), so the pending
    // changes are printed as shown.
    virtual HexDoc* Hex() = 0;
    // Hex mode: the selected bytes as a half-open range [Start, End), or
    // nothing when no byte is selected.
    virtual std::optional<ByteRange> HexSelection() const = 0;
    // Hex mode: whether the character pane shows every byte value but 0
    // (the view's show-all switch), so the printed rows match the screen.
    virtual bool ShowAllChars() const = 0;

    // The first row shown in the view of the current mode (text line, or
    // 16-byte hex row) and the number of rows that fit into the view
    // (whole rows; a partly shown last row is not counted).
    virtual int64_t FirstVisibleRow() const = 0;
    virtual int32_t VisibleRows() const = 0;

    // The font the view of the current mode paints with: the OEM font when
    // that view is in DOS mode.
    virtual QFont ScreenFont() const = 0;
    // Whether the view of the current mode shows its bytes in the DOS
    // character set (code page 437) rather than code page 1252.
    virtual bool DosMode() const = 0;
    // Text mode: whether the text view shows the bytes as UTF-8 (DOS mode
    // wins over it, as in the view).
    virtual bool Utf8View() const = 0;
    // Text mode: the set of the text view's code page view, which the bytes
    // print in unless DOS mode or the UTF-8 view wins.
    virtual CodePageId TextCodePage() const { return CodePageId::Windows1252; }
    // Text mode: the text view's tab size in characters (at least 1).
    virtual int TabSize() const = 0;

    // The window that owns the print dialogs and the abort dialog; it is
    // disabled while a document prints.
    virtual QWidget* OwnerWindow() = 0;
};
