// The light-grey look of the editor's dialogs, control names and help.
#include "platform/ui/DialogLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

#include <utility>

namespace {

// Gives dialogs a shared grey look and wires their buttons to accept, reject or a help callback.
// ApplyDialogLook reaches only the children that exist when it is called, so controls added later
// need another call. Every help route, from the button makers or from a toolkit dialog, ends in
// ConnectHelp, which ties the button and F1 to the same request. Control names come from
// ControlName, so lookups by id depend on its format staying the same.
const QColor kFace(192, 192, 192);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

// One Fusion style for every dialog; the application owns it, so it goes
// with the application.
QStyle* DialogStyle() {
    // QPointer turns null when the application deletes the style, so a later call creates a new
    // one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style)
            style->setParent(qApp);
    }
    return style.data();
}

// Room for the window's icon and three buttons in a title bar.
constexpr int kTitleBarButtons = 120;
// The most of the screen a dialog takes.
constexpr int kScreenShare = 90;
constexpr int kPercent = 100;

// The width a window needs for its whole caption in a title bar, whose font
// is often bold.
int CaptionRoom(const QWidget& window) {
    QFont titleFont = window.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + kTitleBarButtons;
}

// Keeps a dialog at the size its layout asks for, and wide enough for its
// caption beside the buttons of a window manager's title bar. Some window
// managers offer maximise for every window that can be resized, whatever
// the hints say.
class FixedDialogSize : public QObject {
public:
    explicit FixedDialogSize(QWidget* dialog) : QObject(dialog) { setObjectName(kName); }

    // Found by name: the class has no meta object of its own.
    static constexpr QLatin1StringView kName{"dialogFrameSize"};

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::WindowTitleChange:
                Fix(*static_cast<QWidget*>(watched));
                break;
            default:
                break;
        }
        return false;
    }

private:
    static void Fix(QWidget& dialog) {
        QSize wanted = dialog.sizeHint().expandedTo(QSize(CaptionRoom(dialog), 0));
        // A dialog that cannot be resized must never be larger than the screen.
        if (const QScreen* screen = dialog.screen()) {
            const QSize room = screen->availableGeometry().size() * kScreenShare / kPercent;
            wanted = wanted.boundedTo(room).expandedTo(dialog.minimumSizeHint());
        }
        if (dialog.minimumSize() != wanted || dialog.maximumSize() != wanted)
            dialog.setFixedSize(wanted);
    }
};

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
    for (QWidget* child : widget.findChildren<QWidget*>())
        apply(child);
    if (auto* dialog = qobject_cast<QDialog*>(&widget))
        SetDialogFrame(*dialog);
}

void SetDialogFrame(QDialog& dialog) {
    if (!dialog.isWindow() || dialog.isVisible())
        return;
    // Without the customize hint the toolkit asks the window manager for
    // every button of the window type.
    const Qt::WindowFlags frame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint |
                                  (dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    if (dialog.windowFlags() != frame)
        dialog.setWindowFlags(frame);
    // A message box fixes its size itself when it is shown, as wide as its
    // layout at least: its buttons take the caption's width.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
            const QMargins margins =
                box->layout() != nullptr ? box->layout()->contentsMargins() : QMargins();
            buttons->setMinimumWidth(CaptionRoom(*box) - margins.left() - margins.right());
        }
        return;
    }
    if (dialog.findChild<QObject*>(FixedDialogSize::kName, Qt::FindDirectChildrenOnly) == nullptr)
        dialog.installEventFilter(new FixedDialogSize(&dialog));
}

void ConnectHelp(QDialog& dialog, QAbstractButton* helpButton, HelpCallback onHelp, int context) {
    // Holds its own copy of the callback and context, and is copied into both connections below,
    // so neither depends on the caller's variables.
    auto ask = [onHelp = std::move(onHelp), context] {
        if (onHelp)
            onHelp(context);
    };
    if (helpButton) {
        // Push buttons in a QDialog are auto-default, so with the focus on Help, Enter would ask
        // for help; with this off, Enter stays with the default button.
        if (auto* push = qobject_cast<QPushButton*>(helpButton))
            push->setAutoDefault(false);
        QObject::connect(helpButton, &QAbstractButton::clicked, &dialog, ask);
    }
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    // F1 works whichever control in the dialog's window has the focus.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, &dialog, ask);
}

DialogButtons MakeOkCancelHelp(QDialog& dialog, HelpCallback onHelp, int context,
                               CancelButton cancel, const QString& helpLabel) {
    // Made without a parent: the dialog takes them when the caller lays them
    // out, so they follow the controls laid out before them in the focus
    // order.
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("OK"));
    buttons.ok->setObjectName(ControlName(kCtlOk));
    buttons.ok->setDefault(true);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // With CancelButton::Without the cancel pointer stays null, so callers must test it before
    // use.
    if (cancel == CancelButton::With) {
        buttons.cancel = new QPushButton(QStringLiteral("Cancel"));
        buttons.cancel->setObjectName(ControlName(kCtlCancel));
        QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    }
    buttons.help = new QPushButton(helpLabel);
    buttons.help->setObjectName(ControlName(kCtlHelp));
    ConnectHelp(dialog, buttons.help, std::move(onHelp), context);
    return buttons;
}

DialogButtons AddOkCancelHelp(QDialog& dialog, QBoxLayout& layout, HelpCallback onHelp,
                              int context) {
    // Leaves cancel at its default, With, so all three pointers in the loop below are set.
    const DialogButtons buttons = MakeOkCancelHelp(dialog, std::move(onHelp), context);
    for (QPushButton* button : {buttons.ok, buttons.cancel, buttons.help})
        layout.addWidget(button);
    return buttons;
}

void AddHelpButton(QDialog& dialog, HelpCallback onHelp, int context) {
    // The search covers nested children too, so the box need not sit directly in the dialog.
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (box == nullptr) {
        ConnectHelp(dialog, nullptr, std::move(onHelp), context);
        return;
    }
    // button() returns null when the box lacks that standard button, and then nothing is named.
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
        ok->setObjectName(ControlName(kCtlOk));
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
        cancel->setObjectName(ControlName(kCtlCancel));
    QPushButton* help = box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(ControlName(kCtlHelp));
    ConnectHelp(dialog, help, std::move(onHelp), context);
}
