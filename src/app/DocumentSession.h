// DocumentSession: the main window's document and its mode. It holds the
// current and pending file names, the line store of text mode (with its
// longest line and traits) or the hex view's document, and the one view of
// the mode; it creates and replaces the views, always letting the view go
// before the document it shows, and loads and saves in either mode with one
// typed result. Questions, messages, menus and the status line stay with the
// main window. Printing reads the document through it.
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

// What a view is made with.
struct ViewLook {
    QFont font;
    QColor textColour;
    QColor addressColour;  // the hex view's address column
    QBrush background;
    bool dosMode = false;
};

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

    bool HexMode() const override { return hexMode_; }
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

    // The view of the current mode says so (false without one).
    bool IsModified() const;
    // There is a document to save: the hex view, or the text view and its lines.
    bool CanSave() const;
    bool HasSelection() const;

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

    // What printing reads (see PrintSource).
    std::string DocumentName() const override { return currentFileName_; }
    const LineStore* Lines() const override {
        return document_ != nullptr ? &document_->Lines() : nullptr;
    }
    std::optional<TextRange> TextSelection() const override;
    HexDoc* Hex() override;
    std::optional<ByteRange> HexSelection() const override;
    bool ShowAllChars() const override;
    int32_t FirstVisibleRow() const override;
    int32_t VisibleRows() const override;
    QFont ScreenFont() const override;
    bool DosMode() const override;
    bool Utf8View() const override;
    int TabSize() const override;
    QWidget* OwnerWindow() override;

private:
    void ReplaceViews(QWidget* view);

    QWidget* viewParent_;
    Notifier notify_;
    std::string currentFileName_ = kNoNameText;
    std::string pendingFileName_;
    bool hexMode_ = false;
    std::unique_ptr<TextDocument> document_;
    std::string stampPath_;                 // the file stamp_ belongs to
    FileStamp stamp_;
    TxtEdit* textView_ = nullptr;  // child of viewParent_, text mode only
    HexEdit* hexView_ = nullptr;   // child of viewParent_, hex mode only
};
