// The abort dialog shown while a document prints, and the scope that
// disables the owner window for as long as it exists.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QWidget;

inline constexpr int kDlgPrintAbort = 190;
inline constexpr int kCtlAbortDocumentName = 101;

class PrintAbortDialog : public QDialog {
public:
    // caption: the job's title; documentName: shown centred under
    // "Printing file:".
    PrintAbortDialog(QWidget* owner, const QString& caption, const QString& documentName);

    bool Cancelled() const { return cancelled_; }

protected:
    // Closing the dialog asks to stop, as Cancel does; the dialog stays until
    // the document ends.
    void reject() override { cancelled_ = true; }

private:
    bool cancelled_ = false;
};

// From construction to destruction: the abort dialog is shown and the owner
// window is disabled; at the end the owner is enabled again and gets the
// focus. Poll lets pending events be handled and says whether Cancel was
// pressed.
class PrintAbortScope {
public:
    PrintAbortScope(QWidget* owner, const QString& caption, const QString& documentName);
    ~PrintAbortScope();
    PrintAbortScope(const PrintAbortScope&) = delete;
    PrintAbortScope& operator=(const PrintAbortScope&) = delete;

    bool Poll();
    PrintAbortDialog* Dialog() const { return dialog_; }

private:
    QPointer<QWidget> owner_;
    QPointer<PrintAbortDialog> dialog_;
};

// The abort dialog while a document prints, or null (for tests).
PrintAbortDialog* ActivePrintAbortDialog();
