// The print commands of the main window: Print (117) with the print dialog,
// and UM_PRINTFILE (printing from the command line), both through the view
// of the current mode.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QTimer>

#include "app/ClientArea.h"
#include "app/DocumentSession.h"
#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "app/StatusLine.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontRecord.h"
#include "print/ui/PrintDialog.h"
#include "print/ui/PrintDialogIds.h"
#include "print/ui/PrintRun.h"
#include "settings/ui/PrinterSetup.h"

std::optional<PrintResult> MainWin::PrintDocument(bool withDialog) {
    // The abort dialog lets events through between pages: a handed-over file
    // or another print request waits until this document is done.
    ++flowDepth_;
    struct FlowEnd {
        int& depth;
        ~FlowEnd() { --depth; }
    } flowEnd{flowDepth_};
    DocumentView* view = session_->View();
    if (view == nullptr) {
        return PrintResult::Nothing;
    }
    const bool hex = HexMode();
    if (withDialog) {
        // An empty text is not offered for printing.
        if (!view->Can(ViewCapability::Content)) {
            return std::nullopt;
        }
        if (view->HasSelection()) {
            printOptions_.range = PrintRange::Selection;
        } else if (printOptions_.range == PrintRange::Selection) {
            printOptions_.range = hex ? PrintRange::CurrentScreen : PrintRange::WholeFile;
        }
        printOptions_.hexMode = hex;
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
    const PrintResult result = RunPrint(Session(), printOptions_, settings_.page);
    // A PDF file says where it went; a printer needs no word.
    const int width =
        StatusGeometry::HintTextRect(client_->width(), client_->height(), HexMode()).width();
    const QString notice =
        result == PrintResult::Printed
            ? PrintedNotice(SetUpPrinter(), QFontMetrics(SystemVariableFont()), width)
            : QString();
    if (!notice.isEmpty() && StatusGeometry::HintPaneShown(client_->width(), HexMode())) {
        status_.hint = notice;
        status_.hintIsError = false;
        client_->UpdateHint();
    }
    return result;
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
    if (!largeText_->BeforeCommand(kCmdPrint)) {
        return;
    }
    const std::optional<PrintResult> result = PrintDocument(false);
    if (result && PrintFailed(*result)) {
        StandardBeep();
    }
}
