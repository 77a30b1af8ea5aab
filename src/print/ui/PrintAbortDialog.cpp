// The abort dialog (190) and the disabled owner window while printing.
#include "print/ui/PrintAbortDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/ui/DialogLook.h"

namespace {

// Shows a window during a print job and turns Cancel, or closing it, into a flag that the printing
// code asks for. PrintAbortScope puts the dialog up and disables the owner, and its destructor
// undoes both. Clicks arrive while Poll() runs the pending events, so a job has to call it
// regularly. g_active holds one dialog, so scopes are not meant to overlap: the end of one clears
// the pointer for all.
PrintAbortDialog* g_active = nullptr;

}  // namespace

PrintAbortDialog::PrintAbortDialog(QWidget* owner, const QString& caption,
                                   const QString& documentName)
    : QDialog(owner) {
    setObjectName(DialogName(kDlgPrintAbort));
    setWindowTitle(caption);
    setModal(false);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Printing file:"), frame));
    auto* name = new QLabel(documentName, frame);
    name->setObjectName(ControlName(kCtlAbortDocumentName));
    name->setAlignment(Qt::AlignCenter);
    // A name with characters such as "<b>" is shown as written instead of being read as rich text.
    name->setTextFormat(Qt::PlainText);
    frameLayout->addWidget(name);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlName(kCtlCancel));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(separator);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    ApplyDialogLook(*this);
    // Room for the caption, which the window frame would otherwise cut.
    constexpr int kFrameAllowance = 120;
    setMinimumWidth(fontMetrics().horizontalAdvance(caption) + kFrameAllowance);
}

PrintAbortScope::PrintAbortScope(QWidget* owner, const QString& caption,
                                 const QString& documentName)
    : owner_(owner) {
    // A window of its own (a disabled parent would disable its Cancel too),
    // kept above the owner.
    dialog_ = new PrintAbortDialog(nullptr, caption, documentName);
    g_active = dialog_;
    // Asking for the id creates the native window, so windowHandle() is not null below and the
    // transient parent is set before the window appears.
    dialog_->winId();
    if (owner_ != nullptr && owner_->window()->windowHandle() != nullptr) {
        dialog_->windowHandle()->setTransientParent(owner_->window()->windowHandle());
    }
    dialog_->show();
    if (owner_ != nullptr) {
        owner_->setEnabled(false);
        owner_->repaint();
    }
    // Lets the dialog paint before the job takes over the thread.
    QCoreApplication::processEvents();
}

PrintAbortScope::~PrintAbortScope() {
    g_active = nullptr;
    // Both members are QPointers, which turn null if the widget was destroyed while events ran;
    // deleting null does nothing.
    delete dialog_.data();
    if (owner_ != nullptr) {
        // Enabling comes first, since a disabled widget cannot take the focus.
        owner_->setEnabled(true);
        owner_->activateWindow();
        owner_->setFocus();
    }
}

bool PrintAbortScope::Poll() {
    QCoreApplication::processEvents();
    // A dialog that no longer exists counts as cancelled, so the job stops.
    return dialog_ == nullptr || dialog_->Cancelled();
}

PrintAbortDialog* ActivePrintAbortDialog() {
    return g_active;
}
