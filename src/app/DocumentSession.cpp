// DocumentSession: the document, its mode and its view; loads and saves.
#include "app/DocumentSession.h"

#include <QWidget>

#include <algorithm>
#include <utility>

#include "hex/ui/HexEdit.h"
#include "platform/ui/WaitCursor.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int32_t kNewDocCapacity = 100;
constexpr int32_t kNewDocGrowth = 10;

// Why the last LoadText failed.
FileResult LoadFailure() {
    // LoadStatus is shared and left over from the last text operation, so it must be read before
    // another one changes it. A status not listed here becomes Failed.
    switch (LoadStatus) {
        case kLoadTooManyLines:
            return FileResult::TooLarge;
        case kLoadNoMemory:
            return FileResult::NoMemory;
        case kLoadNotText:
            return FileResult::NotText;
        case kLoadCannotOpen:
            return FileResult::CannotOpen;
        default:
            return FileResult::Failed;
    }
}

FileResult FromHexOpen(HexOpenResult result) {
    switch (result) {
        case HexOpenResult::Ok:
            return FileResult::Ok;
        case HexOpenResult::CannotOpen:
            return FileResult::CannotOpen;
        case HexOpenResult::TooLarge:
            return FileResult::TooLarge;
    }
    // Reached only for a value outside the listed ones, as each case returns.
    return FileResult::Failed;
}

FileResult SaveOutcome(bool saved) {
    if (saved) {
        return FileResult::Ok;
    }
    // Reads the same shared LoadStatus as LoadFailure, so this has to follow the failed SaveText
    // directly.
    return LoadStatus == kLoadCannotOpen ? FileResult::CannotOpen : FileResult::Failed;
}

}  // namespace

DocumentSession::DocumentSession(QWidget* viewParent, Notifier notify)
    : viewParent_(viewParent), notify_(std::move(notify)) {}

DocumentSession::~DocumentSession() {
    // The views go before the document, because the text view holds a plain pointer to lines that
    // document_ owns.
    delete textView_;
    textView_ = nullptr;
    delete hexView_;
    hexView_ = nullptr;
    document_.reset();
}

bool DocumentSession::IsModified() const {
    // The mode decides which view is asked; a missing view counts as unmodified.
    return hexMode_ ? hexView_ != nullptr && hexView_->IsModified()
                    : textView_ != nullptr && textView_->IsModified();
}

bool DocumentSession::CanSave() const {
    // Hex mode does not need document_, as the hex view has a document of its own. Text mode needs
    // both the view and the lines.
    return hexMode_ ? hexView_ != nullptr : textView_ != nullptr && document_ != nullptr;
}

bool DocumentSession::HasSelection() const {
    return hexMode_ ? hexView_ != nullptr && hexView_->HasSelection()
                    : textView_ != nullptr && textView_->HasSelection();
}

// The view must let go of the lines before they are freed, or its next repaint would read freed
// memory.
void DocumentSession::DropDocument() {
    if (textView_ != nullptr) {
        textView_->SetLines(nullptr, 0);
    }
    document_.reset();
}

// Clearing stampPath_ makes ChangedElsewhere answer false until a file is loaded or saved. A text
// view that already exists is left without lines here and needs GiveDocumentToView afterwards,
// while ShowTextView passes the new lines to the view it creates.
void DocumentSession::NewDocument() {
    currentFileName_ = kNoNameText;
    stampPath_.clear();
    DropDocument();
    document_ = LineStore::Create(kNewDocCapacity, kNewDocGrowth);
    // If no store could be created, document_ stays null and CanSave refuses in text mode.
    if (document_ != nullptr) {
        document_->Append(nullptr);
    }
    longestLine_ = 0;
    traits_ = TextTraits{LineEnd::Lf, true};
}

// Reads into a separate result and does not touch the current document, so a failed read loses
// nothing.
LoadedText DocumentSession::ReadText(const std::string& path) {
    LoadedText loaded;
    bool ok = false;
    {
        WaitCursor wait;
        // The leading :: is needed, as a plain LoadText would find the member of that name. The
        // block around the call ends the wait cursor before the result is worked out.
        ok = ::LoadText(path.c_str(), loaded.lines, loaded.longest, &loaded.traits);
    }
    loaded.result = ok && loaded.lines != nullptr ? FileResult::Ok : LoadFailure();
    return loaded;
}

FileResult DocumentSession::LoadText(const std::string& path) {
    LoadedText loaded = ReadText(path);
    if (loaded.result != FileResult::Ok) {
        return loaded.result;
    }
    // Reached only after a successful read. The old lines are taken from the view and freed first,
    // then the new ones are moved in and handed to the view.
    DropDocument();
    document_ = std::move(loaded.lines);
    longestLine_ = loaded.longest;
    traits_ = loaded.traits;
    GiveDocumentToView();
    RememberFile(path);
    return FileResult::Ok;
}

// Reports a change only if the remembered file is still the current one and existed both then and
// now. A file that was deleted, or that appeared since, is not reported.
bool DocumentSession::ChangedElsewhere() const {
    if (stampPath_.empty() || stampPath_ != currentFileName_) {
        return false;
    }
    const FileStamp now = StampOf(stampPath_);
    return now.exists && stamp_.exists && !(now == stamp_);
}

// Must run after each successful load or save. If it were left out after a save, the session's own
// writing would look like a change by another program.
void DocumentSession::RememberFile(const std::string& path) {
    stampPath_ = path;
    stamp_ = StampOf(path);
}

void DocumentSession::GiveDocumentToView() {
    if (textView_ != nullptr) {
        textView_->SetLines(document_.get(), std::max(longestLine_, 0));
    }
}

// hexMode_ must already hold the new mode: it decides what is deleted and which type the view is
// cast to, and the cast is unchecked. From hex to text, document_ is kept, since the new text view
// already points to its lines. From text to text it is kept for the same reason.
void DocumentSession::ReplaceViews(QWidget* view) {
    // The old views go first; leaving text mode the lines go with its view.
    if (hexMode_ && textView_ != nullptr) {
        delete textView_;
        textView_ = nullptr;
        document_.reset();
    }
    delete hexView_;
    hexView_ = nullptr;
    delete textView_;
    textView_ = nullptr;
    if (hexMode_) {
        hexView_ = static_cast<HexEdit*>(view);
    } else {
        textView_ = static_cast<TxtEdit*>(view);
    }
}

TxtEdit* DocumentSession::ShowTextView(const QRect& geometry, const ViewLook& look) {
    auto* view = new TxtEdit(viewParent_, geometry, document_.get(), look.font, look.textColour,
                             look.background, notify_);
    // On failure nothing has changed yet: the mode and the old view stay as they were, and the
    // caller gets null.
    if (!view->IsValid()) {
        delete view;
        return nullptr;
    }
    view->setObjectName(QStringLiteral("TxtEdit"));
    // Set before ReplaceViews, which goes by it. Until that call the old and the new view exist
    // side by side.
    hexMode_ = false;
    if (look.dosMode) {
        view->SetDosMode(true);
    }
    ReplaceViews(view);
    return view;
}

// Coming from text mode, ReplaceViews frees the text document, so unsaved changes must be dealt
// with before this call. The new view has no file yet; OpenInHexView gives it one.
HexEdit* DocumentSession::ShowHexView(const QRect& geometry, const ViewLook& look) {
    auto* view = new HexEdit(viewParent_, geometry, look.font, look.textColour, look.addressColour,
                             look.background, notify_);
    view->setObjectName(QStringLiteral("HexEdit"));
    hexMode_ = true;
    if (look.dosMode) {
        view->SetDosMode(true);
    }
    ReplaceViews(view);
    return view;
}

FileResult DocumentSession::OpenInHexView(const std::string& path) {
    // ShowHexView has to come first, as the file is opened by the view itself.
    if (hexView_ == nullptr) {
        return FileResult::Failed;
    }
    const FileResult result = FromHexOpen(hexView_->OpenFile(path.c_str()));
    if (result == FileResult::Ok) {
        RememberFile(path);
    }
    return result;
}

FileResult DocumentSession::Save(const std::string& path, LineEnd lineEnd, bool backup) {
    if (!CanSave()) {
        return FileResult::Failed;
    }
    WaitCursor wait;
    // The backup has to come before the writing, which replaces the contents it is meant to keep.
    if (backup) {
        MakeBackup(path.c_str(), hexMode_);
    }
    if (hexMode_) {
        if (!hexView_->SaveChanges(path.c_str())) {
            return FileResult::Failed;
        }
        RememberFile(path);
        return FileResult::Ok;
    }
    // The null range stands for the whole document; SaveSelection passes a real one to the same
    // function.
    if (!SaveText(path.c_str(), document_.get(), nullptr, lineEnd)) {
        return SaveOutcome(false);
    }
    // The stamp is taken after the writing, so it describes the file as just saved. The modified
    // mark is cleared only on this path, so after a failure the document still counts as changed.
    RememberFile(path);
    textView_->SetModified(false);
    traits_.lineEnd = lineEnd;  // what a reload would now find
    return FileResult::Ok;
}

// The copy leaves the current name, the stamp and the modified mark alone, so the session stays
// with its own file.
FileResult DocumentSession::CopyHexFile(const std::string& path) {
    if (!hexMode_ || hexView_ == nullptr) {
        return FileResult::Failed;
    }
    HexDoc& doc = hexView_->Doc();
    return doc.CopyFile(doc.Path().c_str(), path.c_str()) ? FileResult::Ok : FileResult::Failed;
}

// Writes an extract under another name, so unlike Save it neither remembers the file nor clears
// the modified mark.
FileResult DocumentSession::SaveSelection(const std::string& path, LineEnd lineEnd) {
    WaitCursor wait;
    if (hexMode_) {
        if (hexView_ == nullptr) {
            return FileResult::Failed;
        }
        HexDoc& doc = hexView_->Doc();
        const ByteRange range{static_cast<int32_t>(hexView_->SelStart()),
                              static_cast<int32_t>(hexView_->SelEnd())};
        return doc.CopyFile(doc.Path().c_str(), path.c_str(), range) ? FileResult::Ok
                                                                     : FileResult::Failed;
    }
    if (textView_ == nullptr) {
        return FileResult::Failed;
    }
    const TextRange range = textView_->SelectionRange();
    return SaveOutcome(SaveText(path.c_str(), document_.get(), &range, lineEnd));
}

std::optional<TextRange> DocumentSession::TextSelection() const {
    // Hex mode, a missing view and an empty selection all give nothing, so callers need not check
    // the mode first.
    if (hexMode_ || textView_ == nullptr || !textView_->HasSelection()) {
        return std::nullopt;
    }
    return textView_->SelectionRange();
}

HexDoc* DocumentSession::Hex() {
    // Null in text mode, so the result also serves as a test of the mode. Fetch it again after a
    // change of view instead of keeping it.
    return hexMode_ && hexView_ != nullptr ? &hexView_->Doc() : nullptr;
}

std::optional<ByteRange> DocumentSession::HexSelection() const {
    if (!hexMode_ || hexView_ == nullptr || !hexView_->HasSelection()) {
        return std::nullopt;
    }
    return ByteRange{static_cast<int32_t>(hexView_->SelStart()),
                     static_cast<int32_t>(hexView_->SelEnd())};
}

bool DocumentSession::ShowAllChars() const {
    return hexMode_ && hexView_ != nullptr && hexView_->ShowAll();
}

int32_t DocumentSession::FirstVisibleRow() const {
    if (hexMode_) {
        return hexView_ != nullptr ? static_cast<int32_t>(hexView_->YPos()) : 0;
    }
    return textView_ != nullptr ? static_cast<int32_t>(textView_->Scroller().YPos()) : 0;
}

int32_t DocumentSession::VisibleRows() const {
    // Whole rows only: a partly shown last row does not count.
    if (hexMode_) {
        // The test of the line height also prevents a division by zero. A view 350 pixels high
        // with lines of 16 gives 21 rows, and the remaining 14 pixels are ignored.
        return hexView_ != nullptr && hexView_->LineHeight() > 0
                   ? hexView_->ClientRect().height() / hexView_->LineHeight()
                   : 0;
    }
    return textView_ != nullptr && textView_->LineHeight() > 0
               ? textView_->ClientRect().height() / textView_->LineHeight()
               : 0;
}

QFont DocumentSession::ScreenFont() const {
    if (hexMode_) {
        // Without a view the answer is a default QFont, so callers get a usable object in any
        // state.
        return hexView_ != nullptr ? hexView_->Font() : QFont();
    }
    return textView_ != nullptr ? textView_->Font() : QFont();
}

bool DocumentSession::DosMode() const {
    if (hexMode_) {
        return hexView_ != nullptr && hexView_->DosMode();
    }
    return textView_ != nullptr && textView_->DosMode();
}

int DocumentSession::TabSize() const {
    // At least 1, so callers can divide by it. In hex mode there is no text view and the answer is
    // 1.
    return textView_ != nullptr ? std::max(textView_->TabSize(), 1) : 1;
}

QWidget* DocumentSession::OwnerWindow() {
    // window() climbs from the views' parent to the top-level window that contains it.
    return viewParent_ != nullptr ? viewParent_->window() : nullptr;
}
