/*
 * Shows how far the copy has come and carries the user's answers back to it. RunSetup passes the
 * dialog to the copy as its CopyHooks and deletes it afterwards. RunSetup waits for the copy to
 * return, so clicks and repaints get through when PollCancelled handles the pending events.
 */
#include "setup/ui/CopyProgressDialog.h"

#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PercentBar.h"
#include "setup/SetupStrings.h"
#include "setup/ui/SetupIds.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace setup {

namespace {

constexpr int kPercentAll = 100;
constexpr int kPathTextWidth = 360;
constexpr int kBarHeight = 28;
const QColor kBarColour(255, 0, 0);

}  // namespace

CopyProgressDialog::CopyProgressDialog(QWidget* owner, int64_t totalBytes)
    : QDialog(owner), totalBytes_(totalBytes) {
    setWindowTitle(QStringLiteral("Setup: Copying Files ..."));
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* current = new QGroupBox(QStringLiteral("current file:"), this);
    auto* grid = new QGridLayout(current);
    from_ = new QLabel(current);
    to_ = new QLabel(current);
    from_->setObjectName(ControlName(kCtlFromText));
    to_->setObjectName(ControlName(kCtlToText));
    for (QLabel* text : {from_, to_}) {
        text->setMinimumWidth(kPathTextWidth);
        // Plain text keeps a path that contains markup characters from being shown as rich text.
        text->setTextFormat(Qt::PlainText);
    }
    grid->addWidget(new QLabel(QStringLiteral("from:"), current), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("to:"), current), 1, 0);
    grid->addWidget(to_, 1, 1);
    layout->addWidget(current);

    auto* done = new QGroupBox(QStringLiteral("already done:"), this);
    auto* doneLayout = new QVBoxLayout(done);
    bar_ = new PercentBar(done, kBarColour, true);
    bar_->setObjectName(ControlName(kCtlPercentBar));
    bar_->setMinimumHeight(kBarHeight);
    bar_->Reset();
    doneLayout->addWidget(bar_);
    layout->addWidget(done);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlName(kCtlCancel));
    // QDialog would otherwise let Enter press Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CopyProgressDialog::OnCancel);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    ApplyDialogLook(*this);
}

void CopyProgressDialog::ShowPaths(const std::string& source, const std::string& destination) {
    from_->setText(QString::fromStdString(source));
    to_->setText(QString::fromStdString(destination));
}

bool CopyProgressDialog::AskOverwrite(const std::string& destination,
                                      const std::string& linkTarget) {
    // An empty linkTarget selects the question about an ordinary file. Any answer but Yes counts
    // as a refusal.
    const std::string question =
        linkTarget.empty() ? FormatSetupString(kStrOverwrite, destination)
                           : FormatSetupString(kStrOverwriteLink, destination, linkTarget);
    return MessageBoxFor(this, QString::fromStdString(question),
                         QString::fromStdString(SetupString(kStrConfirm)),
                         kMbYesNo | kMbIconQuestion) == kIdYes;
}

// 1500 bytes of 4000 give 1500 * 100 / 4000 = 37; dividing first would give 0. The cap holds the
// bar at 100 when more bytes arrive than the total stated, and a total of 0 leaves the bar as
// Reset set it.
void CopyProgressDialog::Progress(int64_t bytes) {
    doneBytes_ += bytes;
    if (totalBytes_ > 0) {
        bar_->SetPercent(static_cast<int>(
            std::min<int64_t>(doneBytes_ * kPercentAll / totalBytes_, kPercentAll)));
    }
}

bool CopyProgressDialog::PollCancelled() {
    QCoreApplication::processEvents();
    return cancelled_;
}

// Only sets the flag and hides: the copy still uses this object as its hooks and learns of the
// cancel from PollCancelled, so the dialog must not be deleted here. Nothing clears the flag
// again.
void CopyProgressDialog::OnCancel() {
    cancelled_ = true;
    hide();
}

}  // namespace setup
