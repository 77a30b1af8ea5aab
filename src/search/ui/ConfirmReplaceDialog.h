// The question before each replacement (resource 405): "Replace this" /
// "string ?" with the answers "&Y", "&N" and "Cancel", placed in the corner
// of the text view opposite the caret so the match stays visible.
#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QPoint>
#include <QRect>
#include <QSize>

class ConfirmReplaceDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's result is kIdYes, kIdNo or kIdCancel (Esc and closing the
    // window count as Cancel).
    explicit ConfirmReplaceDialog(QWidget* parent);

    // Moves the dialog into the corner of the view opposite the caret (see
    // ConfirmPlacement), converted to screen coordinates through view.
    void PlaceOpposite(QWidget* view, const QRect& client, const QPoint& caret);

    // Esc and closing the window answer Cancel.
    void reject() override;

protected:
    // The dialog has no edit field, so the answers' letters work without Alt.
    void keyPressEvent(QKeyEvent* event) override;
};

// The top-left point of a dialog of size dialog inside a client area of
// width W and height H (client coordinates) for a caret at caret: left edge
// W - w when the caret's x <= W / 2, else 0; top edge 0 when its y > H / 2,
// else H - h.
QPoint ConfirmPlacement(const QSize& client, const QSize& dialog, const QPoint& caret);
