// DocumentSession: the document, its mode and its view; loads and saves.
#include "app/DocumentSession.h"

#include <QWidget>

#include <algorithm>
#include <utility>

#include "app/ClientArea.h"
#include "hex/HexFileLength.h"
#include "hex/ui/HexEdit.h"
#include "platform/ReadableFile.h"
#include "platform/RecentlyUsed.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextFile.h"
#include "text/ui/IndexWaitDialog.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Nothing to write to: no view or no document.
FileOutcome NoDocument() {
    // Save, CopyHexFile and SaveSelection return this before touching a file, so callers handle a
    // missing document like any other failed write.
    return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target);
}

}  // namespace

// No view or document is made here. Until Open, New or ShowMode runs, view_ is null, which is why
// the queries below test it first.
DocumentSession::DocumentSession(QWidget* viewParent, Notifier notify, LookOf looks,
                                 ViewShown shown)
    : viewParent_(viewParent),
      notify_(std::move(notify)),
      looks_(std::move(looks)),
      shown_(std::move(shown)) {}

// Members are destroyed after this body, so document_ and hex_ still exist while the widget is
// deleted. The session must go before viewParent_, since a Qt parent deletes its children and the
// view would then be deleted twice.
DocumentSession::~DocumentSession() {
    // The view goes before the document it shows.
    delete (view_ != nullptr ? view_->Widget() : nullptr);
}

const TextTraits& DocumentSession::Traits() const {
    // Without a document (hex mode) what a new one would be.
    static const TextTraits kNewDocument{LineEnd::Lf, true};
    // The reference points into the document and is valid only until that document is replaced;
    // copy the traits to keep them across an Open or New.
    return document_ != nullptr ? document_->Traits() : kNewDocument;
}

void DocumentSession::SetUtf8View(bool utf8) {
    if (document_ != nullptr) {
        document_->SetUtf8View(utf8);
    }
}

bool DocumentSession::Can(Capability need) const {
    // Answered ahead of the view test, so commands that need nothing work before the first view is
    // made.
    if (need == Capability::Always) {
        return true;
    }
    if (view_ == nullptr) {
        return false;
    }
    switch (need) {
        case Capability::Content:
            return view_->Can(ViewCapability::Content);
        case Capability::Selection:
            return view_->HasSelection();
        case Capability::Undo:
            return view_->Can(ViewCapability::Undo);
        case Capability::Redo:
            return view_->Can(ViewCapability::Redo);
        case Capability::UndoHistory:
            // In hex mode document_ is null, so this, the mode switch and the character set choice
            // are all false there.
            return document_ != nullptr && document_->UndoLevels() > 1;
        case Capability::UndoAtCursor:
            return view_->Can(ViewCapability::UndoAtCursor);
        case Capability::Copy:
            return view_->Can(ViewCapability::CopySelection);
        case Capability::Cut:
            return view_->Can(ViewCapability::CutSelection);
        case Capability::Paste:
            return view_->Can(ViewCapability::Paste);
        case Capability::HexModeSwitch:
            // The name is tested before the disk is asked, so a new document costs no file access.
            return document_ != nullptr && currentFileName_ != kNoNameText &&
                   IsReadableFile(currentFileName_);
        case Capability::FontChoice:
            return !view_->State().dosMode;
        case Capability::CharsetChoice:
            return document_ != nullptr && !document_->Traits().utf16;
        // Always was answered above; the other two depend on what the window holds, and the window
        // has to decide them itself. Here they come out as false.
        case Capability::Always:
        case Capability::SearchAgain:
        case Capability::ShowSearches:
            break;
    }
    return false;
}

// Works on a LoadedText of its own and is static, so the open document cannot be affected. A
// failed read is reported in the outcome inside the result.
LoadedText DocumentSession::ReadText(const std::string& path) {
    LoadedText loaded;
    WaitCursor wait;
    ::LoadText(path.c_str(), loaded.lines, loaded.longest, &loaded.traits, &loaded.outcome);
    return loaded;
}

// Tries text first unless hex mode was asked for, then hex mode. For a readable binary file with
// TextThenHex, OpenText fails, IsHexReadable lets it pass and OpenHex shows it; with Text the same
// file returns the text failure at once.
FileOutcome DocumentSession::Open(const OpenRequest& request) {
    FileOutcome outcome;
    bool opened = false;
    if (request.as != OpenAs::Hex) {
        opened = OpenText(request.path, outcome);
        // A file that cannot be read at all is shown in neither mode.
        if (!opened && (request.as == OpenAs::Text || !IsHexReadable(request.path))) {
            return outcome;
        }
    }
    if (!opened && !OpenHex(request.path, outcome)) {
        return outcome;
    }
    // The result is ignored on purpose of the contract: the file is open even if the line or byte
    // asked for does not exist.
    ShowPosition(request.at);
    if (request.recent) {
        NoteRecent(request.path);
    }
    // A fresh outcome, because the local one may still hold the failure of the text attempt that
    // hex mode made good.
    return {};
}

// The type follows from hex_, so this must run after the new mode is in place, as it does in Open.
void DocumentSession::NoteRecent(const std::string& path) const {
    // A failure here costs the user nothing but an entry in that list.
    AddToRecentlyUsed(path, hex_ != nullptr ? kRecentBinaryType : kRecentTextType);
}

bool DocumentSession::OpenText(const std::string& path, FileOutcome& outcome) {
    // A text the memory cannot hold opens backed by its file.
    std::unique_ptr<TextDocument> doc;
    {
        // The inner block ends the wait cursor as soon as loading is done, before any view is
        // changed.
        WaitCursor wait;
        doc = TextDocument::Load(path, outcome);
    }
    // Nothing has been changed up to here, which is how a failed load leaves the old document,
    // name and view as they were.
    if (doc == nullptr) {
        return false;
    }
    currentFileName_ = path;
    RememberFile(path);
    if (textView_ != nullptr) {
        // The view must let go of the old document first: the assignment on the next line destroys
        // it while the view would still point to it.
        textView_->SetDocument(nullptr);
        document_ = std::move(doc);
        textView_->SetDocument(document_.get());
    } else {
        ShowView(false, std::move(doc), nullptr);
    }
    return true;
}

bool DocumentSession::OpenHex(const std::string& path, FileOutcome& outcome) {
    // In text mode the new hex document opens before the view changes;
    // either way a failure leaves everything as it was.
    auto hex = std::make_unique<HexDoc>();
    // In hex mode the existing view opens the file itself and is kept, and the local HexDoc is
    // dropped. In text mode the local one is opened and becomes the document through ShowView.
    const HexOpenResult opened = hexView_ != nullptr ? hexView_->OpenFile(path.c_str(), &outcome)
                                                     : hex->Open(path.c_str(), &outcome);
    // This result gets its outcome set here, so that the caller finds a reason for the failure.
    if (opened == HexOpenResult::TooLarge) {
        outcome = FileOutcome::Failed(kLoadTooManyLines, FileStep::Content);
    }
    if (opened != HexOpenResult::Ok) {
        return false;
    }
    currentFileName_ = path;
    RememberFile(path);
    if (hexView_ == nullptr) {
        ShowView(true, nullptr, std::move(hex));
    }
    return true;
}

void DocumentSession::New() {
    currentFileName_ = kNoNameText;
    // An empty stamp path makes ChangedElsewhere answer nothing, as a document without a file
    // cannot be changed by another program.
    stampPath_.clear();
    std::unique_ptr<TextDocument> doc = TextDocument::CreateEmpty();
    if (textView_ != nullptr) {
        textView_->SetDocument(nullptr);
        document_ = std::move(doc);
        textView_->SetDocument(document_.get());
        return;
    }
    ShowView(false, std::move(doc), nullptr);
}

// Going to hex mode drops the text document, so unsaved edits must be dealt with before the call.
// Going back from hex mode gives an empty text, not the file; Open is the way to show the file as
// text.
void DocumentSession::ShowMode(bool hexMode) {
    if (!hexMode) {
        ShowView(false, document_ != nullptr ? std::move(document_) : TextDocument::CreateEmpty(),
                 nullptr);
        return;
    }
    auto hex = std::make_unique<HexDoc>();
    // On failure the view still appears, over a HexDoc with no file opened, and the stamp is left
    // alone.
    if (hex->Open(currentFileName_.c_str()) == HexOpenResult::Ok) {
        RememberFile(currentFileName_);
    }
    ShowView(true, nullptr, std::move(hex));
}

void DocumentSession::RefreshLook() {
    if (view_ != nullptr) {
        view_->SetLook(looks_(hex_ != nullptr));
    }
}

void DocumentSession::PlaceView() {
    if (view_ != nullptr) {
        view_->Widget()->setGeometry(
            ClientArea::ViewRect(viewParent_->width(), viewParent_->height(), hex_ != nullptr));
    }
}

// Waits only if the index is still running and has not reached the line. True does not prove that
// the line exists: with a finished index any number passes, so callers that need the line check
// LineCount afterwards.
bool DocumentSession::LineFound(int64_t line) {
    TextDocument* doc = document_.get();
    if (doc == nullptr || !doc->Indexing() || line < doc->LineCount()) {
        return true;
    }
    return WaitForIndexedLines(viewParent_, *doc, static_cast<int32_t>(line));
}

bool DocumentSession::ShowPosition(const OpenPosition& at) {
    switch (at.kind) {
        case OpenPosition::Kind::None:
            return true;
        case OpenPosition::Kind::LineStart:
            // The range tests must come before LineFound, which narrows the line to 32 bits.
            if (textView_ == nullptr || at.at < 0 || at.at > INT32_MAX || !LineFound(at.at)) {
                return false;
            }
            textView_->Editor().SetCaret(0, static_cast<int32_t>(at.at), false);
            return true;
        case OpenPosition::Kind::FoundLine: {
            // LineCount is compared last because waiting in LineFound can raise it; tested
            // earlier, a line not indexed yet would be refused.
            if (textView_ == nullptr || at.at < 0 || at.at > INT32_MAX || !LineFound(at.at) ||
                at.at >= textView_->Editor().LineCount()) {
                return false;
            }
            // The whole line, the caret at its start: anchored at the next
            // line's start, or at the end of the last line.
            TextEditor& editor = textView_->Editor();
            const int32_t line = static_cast<int32_t>(at.at);
            if (line + 1 < editor.LineCount()) {
                editor.SetCaret(0, line + 1, false);
            } else {
                editor.SetCaret(editor.LineLength(line), line, false);
            }
            editor.SetCaret(0, line, true);
            return true;
        }
        case OpenPosition::Kind::Bytes:
            if (hexView_ == nullptr || at.at >= hex_->Size()) {
                return false;
            }
            // A length left at 0 still marks one byte, so the position can be seen.
            hexView_->ShowMatch(at.at, std::max(at.length, 1), false, false);
            return true;
    }
    return false;
}

std::optional<FileStamp> DocumentSession::ChangedElsewhere() const {
    // The name can be set without a new stamp, and Save can stamp another path than the current
    // name; comparing the two keeps a stamp from being held against the wrong file.
    if (stampPath_.empty() || stampPath_ != currentFileName_) {
        return std::nullopt;
    }
    const FileStamp now = StampOf(stampPath_);
    // Both states must exist to be compared, so a file deleted since, or absent when stamped, is
    // not reported as changed.
    if (!now.exists || !stamp_.exists || now == stamp_) {
        return std::nullopt;
    }
    return now;
}

void DocumentSession::RememberFile(const std::string& path) {
    stampPath_ = path;
    stamp_ = StampOf(path);
}

// Exactly one of text and hex is expected, matching hexMode; hex is dereferenced and must not be
// null in hex mode. The new view is built while the old one still stands, then the old view goes,
// then its document.
void DocumentSession::ShowView(bool hexMode, std::unique_ptr<TextDocument> text,
                               std::unique_ptr<HexDoc> hex) {
    const QRect geometry =
        ClientArea::ViewRect(viewParent_->width(), viewParent_->height(), hexMode);
    const ViewLook look = looks_(hexMode);
    DocumentView* view = nullptr;
    if (hexMode) {
        view = new HexEdit(viewParent_, geometry, *hex, look.font, look.textColour,
                           look.addressColour, look.background, notify_);
    } else {
        view = new TxtEdit(viewParent_, geometry, text.get(), look.font, look.textColour,
                           look.background, notify_);
    }
    view->SetLook(look);
    // The old view goes first, then the document of the mode it showed.
    delete (view_ != nullptr ? view_->Widget() : nullptr);
    // Moving the pointer does not move the document, so the address the new view got above stays
    // valid. The assignments also free the document of the mode left, which no view uses any more.
    document_ = std::move(text);
    hex_ = std::move(hex);
    view_ = view;
    // The cast that does not fit yields null, so just one of the two pointers is set; the other
    // methods use that as their test of the mode.
    textView_ = dynamic_cast<TxtEdit*>(view);
    hexView_ = dynamic_cast<HexEdit*>(view);
    if (textView_ != nullptr) {
        textView_->SetDocument(document_.get());
    }
    // Called last, so the callback finds view, document and mode already agreeing.
    if (shown_) {
        shown_();
    }
}

FileOutcome DocumentSession::Save(const std::string& path, LineEnd lineEnd, bool backup) {
    if (!CanSave()) {
        return NoDocument();
    }
    WaitCursor wait;
    // The backup has to come before the write, while the old contents are still in the file.
    if (backup) {
        MakeBackup(path.c_str(), hex_ != nullptr);
    }
    FileOutcome outcome;
    if (hexView_ != nullptr) {
        // The view repaints the bytes that were marked as changed.
        hexView_->SaveChanges(path.c_str(), &outcome);
    } else {
        outcome = document_->Save(path, lineEnd);
    }
    // The stamp is taken after the write, so the program's own save is not reported as a change
    // from elsewhere. The document's name is not changed here; after saving under a new one the
    // caller sets it.
    if (outcome.Ok()) {
        RememberFile(path);
        NoteRecent(path);
    }
    return outcome;
}

FileOutcome DocumentSession::CopyHexFile(const std::string& path) {
    if (hex_ == nullptr) {
        return NoDocument();
    }
    FileOutcome outcome;
    // No range is given, so the whole file is copied. Name and stamp stay with the old file until
    // the caller moves on to the copy.
    hex_->CopyFile(hex_->Path().c_str(), path.c_str(), std::nullopt, &outcome);
    if (outcome.Ok()) {
        NoteRecent(path);
    }
    return outcome;
}

FileOutcome DocumentSession::SaveSelection(const std::string& path, LineEnd lineEnd) {
    if (!CanSave()) {
        return NoDocument();
    }
    WaitCursor wait;
    // The selection is taken from one snapshot of the view; without a selection the range written
    // is a default one.
    const ViewState shown = view_->State();
    if (hex_ != nullptr) {
        FileOutcome outcome;
        hex_->CopyFile(hex_->Path().c_str(), path.c_str(), shown.hexSelection.value_or(ByteRange{}),
                       &outcome);
        if (outcome.Ok()) {
            NoteRecent(path);
        }
        return outcome;
    }
    const TextRange range = shown.textSelection.value_or(TextRange{});
    // RememberFile is not called for a selection: the stamp must go on describing the document's
    // own file, not this extract.
    const FileOutcome outcome = document_->Write(path, &range, lineEnd);
    if (outcome.Ok()) {
        NoteRecent(path);
    }
    return outcome;
}

QWidget* DocumentSession::OwnerWindow() {
    return viewParent_ != nullptr ? viewParent_->window() : nullptr;
}
