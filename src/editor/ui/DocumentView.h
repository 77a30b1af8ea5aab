// DocumentView: what the main window and its document session ask of the
// view of either mode: its state (modified, selection, what it can do), its
// look, the commands both views have, the search target and what it shows
// (the rows, the font, the modes, the selection) for printing and for a
// block save. The text view and the hex view implement it, so the window
// reaches the view of the current mode without asking which one it is.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>

#include "hex/HexDoc.h"
#include "platform/CodePage.h"
#include "search/ui/SearchFlows.h"
#include "text/TextRange.h"

class QWidget;

// What a view is made with and shows its document in.
struct ViewLook {
    QFont font;
    QColor textColour;
    QColor addressColour;  // the hex view's address column
    QBrush background;
    bool dosMode = false;  // the bytes in code page 437 (the font is then the OEM font)
};

// What the view shows.
struct ViewState {
    int64_t firstRow = 0;  // the first row shown (text line, or 16-byte hex row)
    int32_t rows = 0;      // the whole rows that fit into the view
    QFont font;
    bool dosMode = false;
    bool utf8 = false;                       // text: the bytes show as UTF-8 (DOS mode wins)
    int tabSize = 1;                         // text: characters from tab stop to tab stop
    bool showAll = false;                    // hex: every byte value but 0 has a character
    std::optional<TextRange> textSelection;  // text: the selection, when one is made
    std::optional<ByteRange> hexSelection;   // hex: the selected bytes [Start, End)
    // text: the set of the code page view (UTF-8 and DOS mode win over it)
    CodePageId codePage = CodePageId::Windows1252;
};

// What the view's document allows now.
enum class ViewCapability {
    Content,        // something to print, save as, search or select: any hex
                    // document, a text that is not empty
    Undo,           // text: an edit to take back; hex: pending changes
    Redo,           // text: a step taken back to take forward again
    UndoAtCursor,   // hex: the byte at the cursor is changed
    CopySelection,  // text: selected text; hex: selected bytes in edit mode
    CutSelection,   // text: selected text
    Paste,          // text: the clipboard holds text
};

// The commands both views have, each in its own way.
enum class ViewCommand {
    Undo,         // text: the last edit; hex: every pending change
    Copy,         // the selection to the clipboard (hex: a beep when nothing was copied)
    BeginOfFile,  // the caret or cursor to the first character or byte
    EndOfFile,    // ... to the last
};

class DocumentView {
public:
    virtual ~DocumentView() = default;

    virtual QWidget* Widget() = 0;
    virtual bool IsModified() const = 0;
    virtual bool HasSelection() const = 0;
    virtual bool Can(ViewCapability capability) const = 0;
    // Sends the view's notices once more (caret or address, modes, modified,
    // selection), so the window shows its state.
    virtual void ReportState() = 0;
    // Takes the look; only what changed is applied.
    virtual void SetLook(const ViewLook& look) = 0;
    virtual ViewState State() const = 0;
    // extend: a caret move extends the selection.
    virtual void Run(ViewCommand command, bool extend) = 0;
    // The search flows on this view (Replace is text only).
    virtual void Search(SearchFlows& flows, SearchCommand command) = 0;
    // Whether Search Next has something to search again here.
    virtual bool CanSearchNext(const SearchFlows& flows) = 0;
};
