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
    // The view goes before the document it shows.
    ReplaceView(nullptr);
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
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc;
    {
        WaitCursor wait;
        doc = TextDocument::Load(path, outcome);
    }
    if (doc == nullptr) {
        return outcome;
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

void DocumentSession::ReplaceView(DocumentView* view) {
    const bool leavesText = textView_ != nullptr && (view == nullptr || view != textView_);
    delete (view_ != nullptr ? view_->Widget() : nullptr);
    view_ = view;
    textView_ = dynamic_cast<TxtEdit*>(view);
    hexView_ = dynamic_cast<HexEdit*>(view);
    // Leaving text mode the lines go with their view, leaving hex mode the
    // hex document with its view.
    if (leavesText && textView_ == nullptr) {
        document_.reset();
    }
}

TxtEdit* DocumentSession::ShowTextView(const QRect& geometry, const ViewLook& look) {
    auto* view = new TxtEdit(viewParent_, geometry, document_.get(), look.font, look.textColour,
                             look.background, notify_);
    view->setObjectName(QStringLiteral("TxtEdit"));
    if (look.dosMode) {
        view->SetDosMode(true);
    }
    ReplaceView(view);
    hex_.reset();
    return view;
}

HexEdit* DocumentSession::ShowHexView(const QRect& geometry, const ViewLook& look) {
    auto doc = std::make_unique<HexDoc>();
    auto* view = new HexEdit(viewParent_, geometry, *doc, look.font, look.textColour,
                             look.addressColour, look.background, notify_);
    view->setObjectName(QStringLiteral("HexEdit"));
    if (look.dosMode) {
        view->SetDosMode(true);
    }
    ReplaceView(view);
    hex_ = std::move(doc);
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
        MakeBackup(path.c_str(), hex_ != nullptr);
    }
    FileOutcome outcome;
    if (hexView_ != nullptr) {
        // The view repaints the bytes that were marked as changed.
        hexView_->SaveChanges(path.c_str(), &outcome);
    } else {
        outcome = document_->Save(path, lineEnd);
    }
    if (outcome.Ok()) {
        RememberFile(path);
    }
    return outcome;
}

FileOutcome DocumentSession::CopyHexFile(const std::string& path) {
    if (hex_ == nullptr) {
        return NoDocument();
    }
    FileOutcome outcome;
    hex_->CopyFile(hex_->Path().c_str(), path.c_str(), std::nullopt, &outcome);
    return outcome;
}

FileOutcome DocumentSession::SaveSelection(const std::string& path, LineEnd lineEnd) {
    if (!CanSave()) {
        return NoDocument();
    }
    WaitCursor wait;
    const ViewState shown = view_->State();
    if (hex_ != nullptr) {
        FileOutcome outcome;
        hex_->CopyFile(hex_->Path().c_str(), path.c_str(), shown.hexSelection.value_or(ByteRange{}),
                       &outcome);
        return outcome;
    }
    const TextRange range = shown.textSelection.value_or(TextRange{});
    return document_->Write(path, &range, lineEnd);
}

QWidget* DocumentSession::OwnerWindow() {
    return viewParent_ != nullptr ? viewParent_->window() : nullptr;
}
