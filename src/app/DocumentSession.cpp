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

// Nothing to write to: no view or no document.
FileOutcome NoDocument() {
    return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target);
}

FileOutcome OpenOutcome(HexOpenResult result, const FileOutcome& outcome) {
    // A file too large for the hex view opens nowhere.
    return result == HexOpenResult::TooLarge
               ? FileOutcome::Failed(kLoadTooManyLines, FileStep::Content)
               : outcome;
}

}  // namespace

DocumentSession::DocumentSession(QWidget* viewParent, Notifier notify)
    : viewParent_(viewParent), notify_(std::move(notify)) {}

DocumentSession::~DocumentSession() {
    delete textView_;
    textView_ = nullptr;
    delete hexView_;
    hexView_ = nullptr;
    document_.reset();
}

const TextTraits& DocumentSession::Traits() const {
    // Without a document (hex mode) what a new one would be.
    static const TextTraits kNewDocument{LineEnd::Lf, true};
    return document_ != nullptr ? document_->Traits() : kNewDocument;
}

void DocumentSession::SetUtf8View(bool utf8) {
    if (document_ != nullptr) {
        document_->SetUtf8View(utf8);
    }
}

bool DocumentSession::IsModified() const {
    return hexMode_ ? hexView_ != nullptr && hexView_->IsModified()
                    : textView_ != nullptr && textView_->IsModified();
}

bool DocumentSession::CanSave() const {
    return hexMode_ ? hexView_ != nullptr : textView_ != nullptr && document_ != nullptr;
}

bool DocumentSession::HasSelection() const {
    return hexMode_ ? hexView_ != nullptr && hexView_->HasSelection()
                    : textView_ != nullptr && textView_->HasSelection();
}

void DocumentSession::DropDocument() {
    if (textView_ != nullptr) {
        textView_->SetDocument(nullptr);
    }
    document_.reset();
}

void DocumentSession::NewDocument() {
    currentFileName_ = kNoNameText;
    stampPath_.clear();
    DropDocument();
    document_ = TextDocument::CreateEmpty();
}

LoadedText DocumentSession::ReadText(const std::string& path) {
    LoadedText loaded;
    WaitCursor wait;
    ::LoadText(path.c_str(), loaded.lines, loaded.longest, &loaded.traits, &loaded.outcome);
    return loaded;
}

FileOutcome DocumentSession::LoadText(const std::string& path) {
    LoadedText loaded = ReadText(path);
    if (!loaded.outcome.Ok()) {
        return loaded.outcome;
    }
    std::unique_ptr<TextDocument> doc =
        TextDocument::Create(std::move(loaded.lines), loaded.longest, loaded.traits);
    if (doc == nullptr) {
        return FileOutcome::Failed(kLoadNoMemory, FileStep::Memory);
    }
    DropDocument();
    document_ = std::move(doc);
    GiveDocumentToView();
    RememberFile(path);
    return {};
}

bool DocumentSession::ChangedElsewhere() const {
    if (stampPath_.empty() || stampPath_ != currentFileName_) {
        return false;
    }
    const FileStamp now = StampOf(stampPath_);
    return now.exists && stamp_.exists && !(now == stamp_);
}

void DocumentSession::RememberFile(const std::string& path) {
    stampPath_ = path;
    stamp_ = StampOf(path);
}

void DocumentSession::GiveDocumentToView() {
    if (textView_ != nullptr) {
        textView_->SetDocument(document_.get());
    }
}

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
    view->setObjectName(QStringLiteral("TxtEdit"));
    hexMode_ = false;
    if (look.dosMode) {
        view->SetDosMode(true);
    }
    ReplaceViews(view);
    return view;
}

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

FileOutcome DocumentSession::OpenInHexView(const std::string& path) {
    if (hexView_ == nullptr) {
        return NoDocument();
    }
    FileOutcome outcome;
    const FileOutcome result = OpenOutcome(hexView_->OpenFile(path.c_str(), &outcome), outcome);
    if (result.Ok()) {
        RememberFile(path);
    }
    return result;
}

FileOutcome DocumentSession::Save(const std::string& path, LineEnd lineEnd, bool backup) {
    if (!CanSave()) {
        return NoDocument();
    }
    WaitCursor wait;
    if (backup) {
        MakeBackup(path.c_str(), hexMode_);
    }
    FileOutcome outcome;
    if (hexMode_) {
        if (!hexView_->SaveChanges(path.c_str(), &outcome)) {
            return outcome;
        }
        RememberFile(path);
        return outcome;
    }
    outcome = document_->Write(path, nullptr, lineEnd);
    if (!outcome.Ok()) {
        return outcome;
    }
    RememberFile(path);
    document_->Saved(lineEnd);
    return outcome;
}

FileOutcome DocumentSession::CopyHexFile(const std::string& path) {
    if (!hexMode_ || hexView_ == nullptr) {
        return NoDocument();
    }
    HexDoc& doc = hexView_->Doc();
    FileOutcome outcome;
    doc.CopyFile(doc.Path().c_str(), path.c_str(), std::nullopt, &outcome);
    return outcome;
}

FileOutcome DocumentSession::SaveSelection(const std::string& path, LineEnd lineEnd) {
    WaitCursor wait;
    FileOutcome outcome;
    if (hexMode_) {
        if (hexView_ == nullptr) {
            return NoDocument();
        }
        HexDoc& doc = hexView_->Doc();
        const ByteRange range{static_cast<int32_t>(hexView_->SelStart()),
                              static_cast<int32_t>(hexView_->SelEnd())};
        doc.CopyFile(doc.Path().c_str(), path.c_str(), range, &outcome);
        return outcome;
    }
    if (textView_ == nullptr) {
        return NoDocument();
    }
    const TextRange range = textView_->Caret().Selection();
    return document_->Write(path, &range, lineEnd);
}

std::optional<TextRange> DocumentSession::TextSelection() const {
    if (hexMode_ || textView_ == nullptr || !textView_->HasSelection()) {
        return std::nullopt;
    }
    return textView_->Caret().Selection();
}

HexDoc* DocumentSession::Hex() {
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

bool DocumentSession::Utf8View() const {
    return !hexMode_ && textView_ != nullptr && textView_->Editor().Utf8();
}

int DocumentSession::TabSize() const {
    return textView_ != nullptr ? std::max(textView_->Layout().TabSize(), 1) : 1;
}

QWidget* DocumentSession::OwnerWindow() {
    return viewParent_ != nullptr ? viewParent_->window() : nullptr;
}
