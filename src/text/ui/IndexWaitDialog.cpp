// IndexWaitDialog: the dialog's loop takes in the lines the index finds.
#include "text/ui/IndexWaitDialog.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/ui/ResourceIds.h"
#include "editor/ui/Resources.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PercentBar.h"
#include "text/TextDocument.h"

namespace {

// The dialog polls at this pace; the quiet wait before it passes half, 25, to each WaitIndexed
// call.
constexpr int kTickMs = 50;
constexpr int kQuietWaitMs = 300;  // waits shorter than this show no dialog
constexpr int kPercentFull = 100;
const QColor kBarColour(0, 0, 255);

// The line is known, or the index no longer runs.
bool LinesReached(const TextDocument& doc, int32_t line) {
    return !doc.Indexing() || (line >= 0 && line < doc.LineCount());
}

}  // namespace

IndexWaitDialog::IndexWaitDialog(QWidget* parent, TextDocument& doc, int32_t line)
    : QDialog(parent), doc_(doc), line_(line) {
    setObjectName(QStringLiteral("IndexWait"));
    setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": Reading the file ..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        line < 0 ? QStringLiteral(" Finding the lines of the whole file ...")
                 : QStringLiteral(" Finding line %1 ...").arg(static_cast<qlonglong>(line) + 1),
        this));
    bar_ = new PercentBar(this, kBarColour, true);
    bar_->setObjectName(ControlName(PercentBar::kControlId));
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlName(kCtlCancel));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &IndexWaitDialog::reject);
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &IndexWaitDialog::Tick);
    timer_->start();
    ApplyDialogLook(*this);
    // Fills the bar before the dialog is first shown. It cannot accept yet, as the dialog is not
    // visible; a wait already over ends at a later tick.
    Tick();
}

bool IndexWaitDialog::Reached() const {
    return LinesReached(doc_, line_);
}

void IndexWaitDialog::Tick() {
    // Comes first, so that the bar and Reached below see the lines found since the last tick.
    doc_.TakeIndexed();
    // The cast cuts: a fraction of 0.996 shows 99, not 100.
    bar_->SetPercent(static_cast<int>(doc_.IndexedFraction() * kPercentFull));
    if (Reached() && isVisible()) {
        accept();
    }
}

bool WaitForIndexedLines(QWidget* owner, TextDocument& doc, int32_t line) {
    const auto reached = [&doc, line] { return LinesReached(doc, line); };
    QElapsedTimer quiet;
    quiet.start();
    while (!reached() && quiet.elapsed() < kQuietWaitMs) {
        doc.WaitIndexed(kTickMs / 2);
        doc.TakeIndexed();
    }
    if (reached()) {
        return true;
    }
    IndexWaitDialog dialog(owner, doc, line);
    const int result = RunModal(dialog);
    // Asked before the result, so a Cancel that comes just as the line is found still counts as
    // success.
    if (dialog.Reached()) {
        return true;
    }
    if (result == QDialog::Rejected) {
        return false;
    }
    // Accepted without the dialog's own loop (a test's answer): the wait
    // goes on without it.
    while (!reached()) {
        // Nothing can cancel this loop; it ends when the line arrives or the index stops.
        doc.WaitIndexed(kTickMs);
        doc.TakeIndexed();
    }
    return true;
}
