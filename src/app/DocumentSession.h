// DocumentSession: the main window's document and its mode. It holds the
// current and pending file names, the document of the mode (text mode's
// TextDocument or hex mode's HexDoc) and the one view that shows it; it
// creates and replaces the views, always letting the view go before the
// document it shows, and loads and saves in either mode with one outcome
// type. Questions, messages, menus and the status line stay with the main
// window, which reaches the view through DocumentView. Printing reads the
// document through it.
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

class DocumentSession : public PrintSource {
public:
    using Notifier = std::function<void(int code, int64_t value)>;

    // Views are made as children of viewParent and report to notify.
    DocumentSession(QWidget* viewParent, Notifier notify);
    // The view goes before the document it shows.
    ~DocumentSession() override;
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // The names: the document's (kNoNameText for a new one) and the one a
    // flow is about to open.
    const std::string& CurrentFileName() const { return currentFileName_; }
    void SetCurrentFileName(const std::string& name) { currentFileName_ = name; }
    const std::string& PendingFileName() const { return pendingFileName_; }
    void SetPendingFileName(const std::string& name) { pendingFileName_ = name; }

    // The mode is the document's: hex mode has the hex document.
    bool HexMode() const override { return hex_ != nullptr; }
    // Text mode's document (null in hex mode once the text view is gone).
    TextDocument* Document() const { return document_.get(); }
    int32_t LongestLine() const { return document_ != nullptr ? document_->LongestLine() : 0; }
    // What the document's bytes said when it was loaded (a new document: LF
    // and UTF-8).
    const TextTraits& Traits() const;
    // The user's choice of reading the document's bytes as UTF-8 or not.
    void SetUtf8View(bool utf8);
    TxtEdit* TextView() const { return textView_; }
    HexEdit* HexView() const { return hexView_; }
    // The view of the current mode, null before the first one is made.
    DocumentView* View() const { return view_; }

    // The view of the current mode says so (false without one).
    bool IsModified() const { return view_ != nullptr && view_->IsModified(); }
    bool HasSelection() const { return view_ != nullptr && view_->HasSelection(); }
    // There is a document to save, shown by its view.
    bool CanSave() const { return view_ != nullptr && (document_ != nullptr || hex_ != nullptr); }

    // A new document: no name, one empty line, LF and UTF-8. The text view
    // lets go of the old lines first; the new ones are not given to it.
    void NewDocument();
    // Drops the lines (the text view lets go first).
    void DropDocument();
    // Reads path as text. Ok: the lines, longest line and traits are the
    // document's and the text view (if any) shows them; otherwise the
    // session is as it was. The file name is not changed.
    FileOutcome LoadText(const std::string& path);
    // Reads path as text without touching the document.
    static LoadedText ReadText(const std::string& path);
    // The text view shows the document (after NewDocument).
    void GiveDocumentToView();

    // Text mode: a new text view over the document replaces the view of
    // either mode; false (nothing changed) when it cannot be made.
    TxtEdit* ShowTextView(const QRect& geometry, const ViewLook& look);
    // Hex mode: a new hex view replaces the view of either mode; leaving
    // text mode drops the lines. The view opens no file: see OpenInHexView.
    HexEdit* ShowHexView(const QRect& geometry, const ViewLook& look);
    // Opens path in the hex view (kLoadCannotOpen without one). The name is
    // not changed.
    FileOutcome OpenInHexView(const std::string& path);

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
    // another program changed or replaced it. False for a file gone since,
    // a new document, or a name the stamp does not belong to.
    bool ChangedElsewhere() const;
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
    int TabSize() const override { return ViewShows().tabSize; }
    QWidget* OwnerWindow() override;

private:
    // The new view replaces the old one, which goes first; the document of
    // the mode left goes with it.
    void ReplaceView(DocumentView* view);
    // What the view shows (nothing without one).
    ViewState ViewShows() const { return view_ != nullptr ? view_->State() : ViewState{}; }

    QWidget* viewParent_;
    Notifier notify_;
    std::string currentFileName_ = kNoNameText;
    std::string pendingFileName_;
    std::unique_ptr<TextDocument> document_;  // text mode
    std::unique_ptr<HexDoc> hex_;             // hex mode
    std::string stampPath_;                   // the file stamp_ belongs to
    FileStamp stamp_;
    DocumentView* view_ = nullptr;  // its widget is a child of viewParent_
    TxtEdit* textView_ = nullptr;   // view_ in text mode
    HexEdit* hexView_ = nullptr;    // view_ in hex mode
};
