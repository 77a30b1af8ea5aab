// The confirmation before a replacement and its placement.
#include "search/ui/ConfirmReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"
#include "search/ui/SearchDialogIds.h"

namespace {

// Asks for one of three answers and places the question away from the caret. Button clicks, the
// letter keys and reject() all end in done() with an answer id, so the caller has one result to
// compare. PlaceOpposite handles the coordinates and leaves the choice of corner to
// ConfirmPlacement, which is plain arithmetic without any widget.
constexpr int kBitmapSize = 32;

QPushButton* AddAnswer(ConfirmReplaceDialog* dialog, QGridLayout* layout, int id,
                       const QString& text, int column, int answer) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(ControlObjectName(id));
    // Otherwise a button in a dialog becomes the default when it gets the focus; the constructor
    // gives that role to Yes.
    button->setAutoDefault(false);
    layout->addWidget(button, 2, column);
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, answer] { dialog->done(answer); });
    return button;
}

}  // namespace

ConfirmReplaceDialog::ConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(DialogObjectName(kDlgConfirmReplace));
    setWindowTitle(OperationCaption(kStrCapReplace));

    auto* layout = new QGridLayout(this);
    auto* bitmap = new QLabel(this);
    bitmap->setObjectName(ControlObjectName(kCtlConfirmBitmap));
    bitmap->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(kBitmapSize, kBitmapSize));
    layout->addWidget(bitmap, 0, 0, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Replace this"), this), 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("string ?"), this), 1, 1, 1, 2);

    QPushButton* yes = AddAnswer(this, layout, kCtlYes, QStringLiteral("&Y"), 0, kIdYes);
    AddAnswer(this, layout, kCtlNo, QStringLiteral("&N"), 1, kIdNo);
    AddAnswer(this, layout, kCtlCancel, QStringLiteral("Cancel"), 2, kIdCancel);
    yes->setDefault(true);
    yes->setFocus();
}

// QDialog's own reject() would end with its Rejected code rather than the id the Cancel button
// gives.
void ConfirmReplaceDialog::reject() {
    done(kIdCancel);
}

void ConfirmReplaceDialog::keyPressEvent(QKeyEvent* event) {
    // Shift is left out of the mask, so a capital Y or N answers too, while Ctrl, Alt and Meta
    // combinations go on to QDialog along with other keys.
    const Qt::KeyboardModifiers chord =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord == Qt::NoModifier) {
        if (event->key() == Qt::Key_Y) {
            done(kIdYes);
            return;
        }
        if (event->key() == Qt::Key_N) {
            done(kIdNo);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ConfirmReplaceDialog::PlaceOpposite(QWidget* view, const QRect& client, const QPoint& caret) {
    // The size must be settled first, as the corner is computed from the frame's width and height.
    adjustSize();
    QPoint topLeft =
        ConfirmPlacement(client.size(), frameGeometry().size(), caret - client.topLeft());
    topLeft += client.topLeft();
    // Without a view the point is used as it is, so client and caret must then already be in
    // screen coordinates.
    if (view) {
        topLeft = view->mapToGlobal(topLeft);
    }
    move(topLeft);
}

// In a client area of 800 x 600, a 200 x 100 dialog goes to (600, 0) for a caret at (100, 500). A
// caret exactly in the middle sends it to the bottom right, (600, 500).
QPoint ConfirmPlacement(const QSize& client, const QSize& dialog, const QPoint& caret) {
    const int left = caret.x() <= client.width() / 2 ? client.width() - dialog.width() : 0;
    const int top = caret.y() > client.height() / 2 ? 0 : client.height() - dialog.height();
    return {left, top};
}
