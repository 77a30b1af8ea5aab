// The main window's side of documents backed by their file: the flows made
// at construction with what they need of the window, and the size set in
// More Options.
#include "app/FileMessages.h"
#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "text/TextDocument.h"

void MainWin::SetUpLargeText() {
    ApplyLargeFileSize();
    LargeTextFlows::Hooks hooks;
    hooks.showProgress = [this](const QString& text) {
        status_.progress = text;
        client_->UpdateHint();
    };
    hooks.offerReload = [this] { OfferReloadIfChanged(); };
    hooks.showTraits = [this] { ShowDocumentTraits(); };
    hooks.indexStopped = [this](const FileOutcome& outcome) {
        // The document holds the lines found up to there, which are never
        // saved as the file; hex mode shows all of it.
        const std::string name = CurrentFileName();
        const OtherModeKind kind =
            outcome.status == kLoadNotText ? OtherModeKind::NotText : OtherModeKind::TooLarge;
        if (!AskOtherMode(this, name, kind, false) || CloseQuery(false)) {
            return;
        }
        session_->ShowMode(true);
        ShowTitle();
    };
    largeText_ = new LargeTextFlows(this, *session_, std::move(hooks));
}

void MainWin::ApplyLargeFileSize() {
    constexpr int kMiBShift = 20;
    TextDocument::SetBackedAbove(int64_t{settings_.LARGEMB} << kMiBShift);
}
