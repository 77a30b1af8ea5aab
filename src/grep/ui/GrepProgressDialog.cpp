// The grep progress dialog.
#include "grep/ui/GrepProgressDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/ResourceIds.h"
#include "grep/GrepScan.h"
#include "grep/ui/GrepIds.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/PercentBar.h"

namespace {

// Builds a modeless window around a running search and shows its progress from counters held
// elsewhere. The constructor creates the labels, the bar and the Cancel button once; Show then
// copies the counters of a GrepRunState into them, so the figures move only when the caller asks.
// Cancelling goes through reject, which runs the callback given to the constructor and then closes
// the dialog.
constexpr int kPercentFull = 100;
const QColor kBarColour(255, 0, 0);

}  // namespace

GrepProgressDialog::GrepProgressDialog(QWidget* parent, bool textSearched,
                                       std::function<void()> cancel)
    : QDialog(parent), cancel_(std::move(cancel)) {
    setObjectName(DialogName(kDlgGrepProgress));
    setWindowTitle(GrepCaption());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" Searching for text strings or files ..."), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Selected files:"), this), 0, 0);
    selected_ = new QLabel(QStringLiteral("0"), this);
    selected_->setObjectName(ControlName(kCtlProgressSelected));
    selected_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(selected_, 0, 1);
    auto* matchesLabel = new QLabel(QStringLiteral("Matched text strings:"), this);
    matchesLabel->setObjectName(ControlName(kCtlProgressMatchesLabel));
    grid->addWidget(matchesLabel, 1, 0);
    matches_ = new QLabel(QStringLiteral("0"), this);
    matches_->setObjectName(ControlName(kCtlProgressMatches));
    matches_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(matches_, 1, 1);
    layout->addLayout(grid);
    bar_ = new PercentBar(this, kBarColour, true);
    bar_->setObjectName(ControlName(PercentBar::kControlId));
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(ControlName(kCtlCancel));
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // reject is virtual and QDialog also calls it for the Escape key, so both ways out run the
    // cancel callback.
    connect(cancelButton, &QPushButton::clicked, this, &GrepProgressDialog::reject);
    if (!textSearched) {
        bar_->hide();
        matchesLabel->setEnabled(false);
    }
    ApplyDialogLook(*this);
}

void GrepProgressDialog::Show(const GrepRunState& state) {
    // The counters are read one by one without ordering, so they may stem from slightly different
    // moments, which is enough for a display.
    const uint32_t selected = state.filesSelected.load(std::memory_order_relaxed);
    const uint32_t done = state.filesDone.load(std::memory_order_relaxed);
    selected_->setText(QString::number(selected));
    matches_->setText(QString::number(state.matches.load(std::memory_order_relaxed)));
    if (selected > 0 && done > 0) {
        // The product is formed in 64 bits because done * 100 no longer fits 32 bits from
        // 42,949,673 files on. The division rounds down: 2 of 3 files give 66.
        bar_->SetPercent(static_cast<int>(static_cast<uint64_t>(done) * kPercentFull / selected));
    }
}

void GrepProgressDialog::reject() {
    if (cancel_) {
        cancel_();
    }
    QDialog::reject();
}
