// The light-grey look of the editor's dialogs, control names and help.
#include "settings/ui/DialogLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

#include <utility>

namespace {

// Gives a dialog a grey Fusion look, builds object names from control and dialog numbers, and
// wires Help. ApplyDialogLook makes one palette from the widget it is given and sets it, with the
// shared style, on that widget and the descendants present at that moment, so callers run it after
// building their controls. ConnectHelp ties a button and the F1 key to one callback with a fixed
// context number.
const QColor kFace(192, 192, 192);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

// One Fusion style for every dialog; the application owns it, so it goes
// with the application.
QStyle* DialogStyle() {
    static QPointer<QStyle> style;
    // QPointer turns null when the style is destroyed, so a later call makes a new one instead of
    // returning a dangling pointer.
    if (style.isNull()) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style)
            style->setParent(qApp);
    }
    return style.data();
}

}  // namespace

QString ControlName(int controlId) {
    return QStringLiteral("ctl%1").arg(controlId);
}

QString DialogName(int dialogId) {
    return QStringLiteral("dlg%1").arg(dialogId);
}

void ApplyDialogLook(QWidget& widget) {
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Light, kHighlight);
    pal.setColor(QPalette::Dark, kShadow);
    pal.setColor(QPalette::Mid, kShadow);
    QStyle* style = DialogStyle();
    const auto apply = [&pal, style](QWidget* target) {
        if (style)
            target->setStyle(style);
        target->setPalette(pal);
    };
    apply(&widget);
    // A style set on a widget does not pass to its children, so each descendant gets it by itself.
    for (QWidget* child : widget.findChildren<QWidget*>())
        apply(child);
}

void ConnectHelp(QDialog& dialog, QAbstractButton* helpButton, HelpCallback onHelp, int context) {
    auto ask = [onHelp = std::move(onHelp), context] {
        if (onHelp)
            onHelp(context);
    };
    if (helpButton) {
        // An auto-default button can take over Enter when it has the focus, which would open Help
        // instead of confirming.
        if (auto* push = qobject_cast<QPushButton*>(helpButton))
            push->setAutoDefault(false);
        QObject::connect(helpButton, &QAbstractButton::clicked, &dialog, ask);
    }
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, &dialog, ask);
}
