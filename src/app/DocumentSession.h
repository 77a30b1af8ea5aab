// DocumentSession: the main window's document and its mode. It holds the
// document's name, the document of the mode (text mode's TextDocument or
// hex mode's HexDoc) and the one view that shows it; it opens files by one
// request, makes and replaces the views (always letting the view go before
// the document it shows), says what the document can do, and saves in
// either mode, with one outcome type for every load and save. Questions,
// messages, menus and the status line stay with the main window, which
// reaches the view through DocumentView. Printing reads the document
// through it.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/ui/DocumentView.h"
#include "platform/CommandLine.h"  // kNoNameText
#include "platform/FileStamp.h"
#include "print/ui/PrintSource.h"
#include "text/FileOutcome.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "text/TextTraits.h"

class HexEdit;
class QWidget;
class TxtEdit;

// A text load that was not made the document yet (Insert File).
struct LoadedText {
    FileOutcome outcome;
    std::unique_ptr<LineStore> lines;
    int32_t longest = 0;
    TextTraits traits{LineEnd::Lf, true};
};

// How a file is to be opened.
enum class OpenAs {
    Text,         // as a text document
    Hex,          // in hexadecimal mode
    TextThenHex,  // as text, else (a readable file that is no text) in hexadecimal mode
};

// Where the caret or the cursor goes once a file is shown.
struct OpenPosition {
    enum class Kind {
        None,       // where a new view puts it
        LineStart,  // the caret at column 0 of line `at` (from 0)
        FoundLine,  // line `at` selected, the caret at its start
        Bytes,      // hex: `length` bytes from offset `at` selected and shown
    };
    Kind kind = Kind::None;
    int64_t at = 0;  // a line index, or a byte offset in hex mode
    int32_t length = 0;
};

struct OpenRequest {
    std::string path;
    OpenAs as = OpenAs::Text;
    OpenPosition at;
    // The desktop's list of recent files names the file once it is open (not
    // for a copy the program keeps for itself, such as a recovery copy).
    bool recent = true;
};

// What the current document can do now; the command table names for each
// command the one it needs.
enum class Capability {
    Always,
    Content,        // something to print, save as, search or select: any hex
                    // document, a text that is not empty
    Selection,      // a selection in the view
    Undo,           // text: an edit to undo; hex: pending changes
    Redo,           // text: an undone step of the undo history to redo
    UndoHistory,    // text: the document keeps more than one undo level
    UndoAtCursor,   // hex: the byte at the cursor is changed
    Copy,           // text: selected text; hex: selected bytes in edit mode
    Cut,            // text: selected text (also Delete)
    Paste,          // text: the clipboard holds text
    HexModeSwitch,  // text: the document has a name and its file can be read
    FontChoice,     // the view is not in DOS mode
    CharsetChoice,  // text: the bytes may be read in another set (a UTF-16
                    // file, held as UTF-8, may not)
    SearchAgain,    // the window: content, and the view keeps a search
    ShowSearches,   // the window: a list of global search results to show again
};

class DocumentSession : public PrintSource {
public:
    using Notifier = std::function<void(int code, int64_t value)>;
    // The look of the views of a mode.
    using LookOf = std::function<ViewLook(bool hexMode)>;
    // Told after a new view replaced the old one (the window fits its menus,
    // toolbar and status line to the mode).
    using ViewShown = std::function<void()>;

    // Views are made as children of viewParent with looks, report to notify
    // and are announced to shown.
    DocumentSession(QWidget* viewParent, Notifier notify, LookOf looks, ViewShown shown);
    // The view goes before the document it shows.
    ~DocumentSession() override;
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // The document's name: its file's full path, kNoNameText for a new one.
    const std::string& CurrentFileName() const { return currentFileName_; }
    void SetCurrentFileName(const std::string& name) { currentFileName_ = name; }

    // The mode is the document's: hex mode has the hex document.
    bool HexMode() const override { return hex_ != nullptr; }
    // Text mode's document (null in hex mode).
    TextDocument* Document() const { return document_.get(); }
    int32_t LongestLine() const { return document_ != nullptr ? document_->LongestLine() : 0; }
    // What the document's bytes said when it was loaded (a new document: LF
    // and UTF-8).
    const TextTraits& Traits() const;
    // The line end the document's saves write: its own, or CR LF when the
    // settings say always.
    LineEnd SaveLineEnd(bool alwaysCrLf) const {
        return alwaysCrLf ? LineEnd::CrLf : Traits().lineEnd;
    }
    // The user's choice of reading the document's bytes as UTF-8 or not.
    void SetUtf8View(bool utf8);
    TxtEdit* TextView() const { return textView_; }
    HexEdit* HexView() const { return hexView_; }
    // The view of the current mode, null before the first one is made.
    DocumentView* View() const { return view_; }

    // What the document can do now (the window's own two excepted).
    bool Can(Capability need) const;
    bool IsModified() const { return view_ != nullptr && view_->IsModified(); }
    bool HasSelection() const { return view_ != nullptr && view_->HasSelection(); }
    // There is a document to save, shown by its view.
    bool CanSave() const { return view_ != nullptr && (document_ != nullptr || hex_ != nullptr); }

    // Opens request.path as it asks and makes it the document shown, under
    // that name, then shows request.at (see ShowPosition). Text: loaded as a
    // text document, shown in text mode. Hex: a new hex document over the
    // file, shown in hex mode. TextThenHex: as text, else in hex mode when
    // the file can be read at all. The view of the other mode is replaced
    // when the mode changes. A failure changes nothing and says what failed
    // (a text that is too large or not text, the file that cannot be opened).
    FileOutcome Open(const OpenRequest& request);
    // A new document without a name, one empty line, LF and UTF-8, shown in
    // text mode.
    void New();
    // A new view of the mode: text mode shows the document (a new one when
    // there is none), hex mode the file of the current name, as it is (a
    // file that cannot be opened leaves the hex document empty).
    void ShowMode(bool hexMode);
    // The view takes the look of its mode again (a font, a colour or the DOS
    // mode changed) and its place in the parent again (the parent's size).
    void RefreshLook();
    void PlaceView();
    // Puts the caret or the cursor at the position; false when the document
    // has no such line or byte. A line that a document backed by its file
    // has not found yet is waited for (false when the user cancels).
    bool ShowPosition(const OpenPosition& at);
    // Reads path as text without touching the document (Insert File).
    static LoadedText ReadText(const std::string& path);

    // Writes the document of the current mode to path: text with lineEnd,
    // hex mode its pending changes; backup keeps the old file first. Ok
    // clears the text view's changed flag and records the line end written.
    FileOutcome Save(const std::string& path, LineEnd lineEnd, bool backup);
    // Hex mode's Save As to another name: the file as stored is copied to
    // path first, so the old file keeps its bytes.
    FileOutcome CopyHexFile(const std::string& path);
    // Writes the selection of the current mode to path.
    FileOutcome SaveSelection(const std::string& path, LineEnd lineEnd);

    // The document's file as it was when it was last loaded or saved here
    // (its size, modification time and inode) differs from the file now:
    // another program changed or replaced it: the file's state now. None
    // for a file gone since, a new document, or a name the stamp does not
    // belong to.
    std::optional<FileStamp> ChangedElsewhere() const;
    // Takes the file's present state as the one the document knows (after
    // the user chose to keep the document as it is).
    void RememberFile(const std::string& path);

    // What printing reads (see PrintSource); the view's part comes from
    // whichever view shows the document.
    std::string DocumentName() const override { return currentFileName_; }
    const LineStore* Lines() const override {
        return document_ != nullptr ? &document_->Lines() : nullptr;
    }
    std::optional<TextRange> TextSelection() const override { return ViewShows().textSelection; }
    HexDoc* Hex() override { return hex_.get(); }
    std::optional<ByteRange> HexSelection() const override { return ViewShows().hexSelection; }
    bool ShowAllChars() const override { return ViewShows().showAll; }
    int64_t FirstVisibleRow() const override { return ViewShows().firstRow; }
    int32_t VisibleRows() const override { return ViewShows().rows; }
    QFont ScreenFont() const override { return ViewShows().font; }
    bool DosMode() const override { return ViewShows().dosMode; }
    bool Utf8View() const override { return ViewShows().utf8; }
    CodePageId TextCodePage() const override { return ViewShows().codePage; }
    int TabSize() const override { return ViewShows().tabSize; }
    QWidget* OwnerWindow() override;

private:
    // The two halves of Open: the file becomes the document under its name,
    // or outcome says why not and nothing changed.
    bool OpenText(const std::string& path, FileOutcome& outcome);
    bool OpenHex(const std::string& path, FileOutcome& outcome);
    // The desktop's shared list of recent files names path (opened or saved).
    void NoteRecent(const std::string& path) const;
    // The line is known to the document, waited for when its index still
    // runs; false when the wait was cancelled.
    bool LineFound(int64_t line);
    // A new view of the mode replaces the old one, which goes first with the
    // document of the mode left, and is announced.
    void ShowView(bool hexMode, std::unique_ptr<TextDocument> text, std::unique_ptr<HexDoc> hex);
    // What the view shows (nothing without one).
    ViewState ViewShows() const { return view_ != nullptr ? view_->State() : ViewState{}; }

    QWidget* viewParent_;
    Notifier notify_;
    LookOf looks_;
    ViewShown shown_;
    std::string currentFileName_ = kNoNameText;
    std::unique_ptr<TextDocument> document_;  // text mode
    std::unique_ptr<HexDoc> hex_;             // hex mode
    std::string stampPath_;                   // the file stamp_ belongs to
    FileStamp stamp_;
    DocumentView* view_ = nullptr;  // its widget is a child of viewParent_
    TxtEdit* textView_ = nullptr;   // view_ in text mode
    HexEdit* hexView_ = nullptr;    // view_ in hex mode
};
