// The print commands of the main window: Print (117) with the print dialog,
// and UM_PRINTFILE (printing from the command line), both through the view
// of the current mode.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "app/DocumentSession.h"
#include "app/MainWin.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "print/ui/PrintDialog.h"
#include "print/ui/PrintDialogIds.h"
#include "print/ui/PrintRun.h"
#include "print/ui/PrintSource.h"
#include "textview/ui/TxtEdit.h"

namespace {

// The session's document as the view of the current mode shows it.
class SessionPrintSource : public PrintSource {
public:
    SessionPrintSource(const DocumentSession& session, QWidget& owner)
        : session_(session),
          owner_(owner),
          text_(session.HexMode() ? nullptr : session.TextView()),
          hex_(session.HexMode() ? session.HexView() : nullptr) {}

    // Whether the mode has its view (the flows need one).
    bool HasView() const { return text_ != nullptr || hex_ != nullptr; }

    bool HexMode() const override { return hex_ != nullptr; }
    std::string DocumentName() const override { return session_.CurrentFileName(); }
    const LineStore* Lines() const override { return text_ != nullptr ? text_->Lines() : nullptr; }
    std::optional<TextRange> TextSelection() const override {
        if (text_ == nullptr || !text_->HasSelection()) {
            return std::nullopt;
        }
        return text_->SelectionRange();
    }
    HexDoc* Hex() override { return hex_ != nullptr ? &hex_->Doc() : nullptr; }
    std::optional<ByteRange> HexSelection() const override {
        if (hex_ == nullptr || !hex_->HasSelection()) {
            return std::nullopt;
        }
        return ByteRange{static_cast<int32_t>(hex_->SelStart()),
                         static_cast<int32_t>(hex_->SelEnd())};
    }
    bool ShowAllChars() const override { return hex_ != nullptr && hex_->ShowAll(); }
    int32_t FirstVisibleRow() const override {
        return static_cast<int32_t>(hex_ != nullptr ? hex_->YPos() : text_->Scroller().YPos());
    }
    int32_t VisibleRows() const override {
        return static_cast<int32_t>(hex_ != nullptr ? hex_->YPage() : text_->Scroller().YPage());
    }
    QFont ScreenFont() const override { return hex_ != nullptr ? hex_->Font() : text_->Font(); }
    bool DosMode() const override { return hex_ != nullptr ? hex_->DosMode() : text_->DosMode(); }
    bool Utf8View() const override { return text_ != nullptr && text_->Utf8Active(); }
    int TabSize() const override { return text_ != nullptr ? text_->TabSize() : 0; }
    QWidget* OwnerWindow() override { return &owner_; }

private:
    const DocumentSession& session_;
    QWidget& owner_;
    TxtEdit* text_;
    HexEdit* hex_;
};

}  // namespace

std::optional<PrintResult> MainWin::PrintDocument(bool withDialog) {
    // The abort dialog lets events through between pages: a handed-over file
    // or another print request waits until this document is done.
    ++flowDepth_;
    struct FlowEnd {
        int& depth;
        ~FlowEnd() { --depth; }
    } flowEnd{flowDepth_};
    SessionPrintSource source(Session(), *this);
    if (!source.HasView()) {
        return PrintResult::Nothing;
    }
    TxtEdit* text = HexMode() ? nullptr : TextView();
    HexEdit* hex = HexMode() ? HexView() : nullptr;
    if (withDialog) {
        if (hex != nullptr) {
            if (hex->HasSelection()) {
                printOptions_.range = PrintRange::Selection;
            } else if (printOptions_.range == PrintRange::Selection) {
                printOptions_.range = PrintRange::CurrentScreen;
            }
        } else {
            if (text->IsEmptyDoc()) {
                return std::nullopt;
            }
            if (text->HasSelection()) {
                printOptions_.range = PrintRange::Selection;
            } else if (printOptions_.range == PrintRange::Selection) {
                printOptions_.range = PrintRange::WholeFile;
            }
        }
        printOptions_.hexMode = hex != nullptr;
        // The dialogs' own help requests go the way of UM_HELPREQUEST; the
        // printer setup asks for its help context.
        const HelpCallback help = [this](int id) {
            if (id == kPrintDialogHelp || id == kPageSetupDialogHelp) {
                HelpRequest(id, 0);
            } else {
                HelpForDialogs()(id);
            }
        };
        PrintDialog dialog(this, printOptions_, settings_.page, help);
        if (RunModal(dialog) != QDialog::Accepted) {
            return std::nullopt;
        }
    } else {
        printOptions_.range = PrintRange::WholeFile;
    }
    return RunPrint(source, printOptions_, settings_.page);
}

void MainWin::CmPrint(int) {
    const std::optional<PrintResult> result = PrintDocument(true);
    if (result && PrintFailed(*result)) {
        StandardBeep();
    }
}

void MainWin::PrintFile() {
    if (flowDepth_ > 0 || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kHandOverRetryMs, this, [this] { PrintFile(); });
        return;
    }
    const std::optional<PrintResult> result = PrintDocument(false);
    if (result && PrintFailed(*result)) {
        StandardBeep();
    }
}
