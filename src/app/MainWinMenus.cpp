// The main window's menus: enabling of the items when a popup opens, the
// hints of highlighted items in the status line and help on an item by F1.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>

#include <utility>
#include <vector>

#include "app/BMButtonN.h"
#include "app/MainWin.h"
#include "app/StatusLine.h"
#include "editor/ui/Resources.h"
#include "hex/ui/HexEdit.h"
#include "platform/ReadableFile.h"
#include "platform/ui/Clipboard.h"
#include "text/FileObj.h"
#include "textview/ui/TxtEdit.h"

namespace {

enum PopupPosition {
    kFilePopup = 0,
    kEditPopup = 1,
    kSearchPopup = 2,
    kViewPopup = 3,
    kOptionsPopup = 4
};

void Enable(QMenu& menu, int command, bool on) {
    if (QAction* action = FindCommandAction(menu, command)) {
        action->setEnabled(on);
    }
}

// Grayed items can be highlighted, so they show their hints as well; they
// still run nothing.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* SharedMenuStyle() {
    // One for the whole run: menus of every window use it until the end.
    static QStyle* style = new MenuStyle;
    return style;
}

std::function<void(int)>& AcceleratorHook() {
    static std::function<void(int)> hook;
    return hook;
}

}  // namespace

void MainWin::WatchMenu(QMenu* menu, int barPosition) {
    menu->installEventFilter(this);
    menu->setStyle(SharedMenuStyle());
    const bool options = barPosition == kOptionsPopup;
    connect(menu, &QMenu::aboutToShow, this, [this, barPosition] {
        if (barPosition >= 0) {
            InitMenuPopup(barPosition);
        }
    });
    // Each menu runs only its own items: a submenu's item also passes
    // through the menus that opened it.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
        const int command = CommandOfAction(action);
        if (command != 0 && menu->actions().contains(action)) {
            Command(command);
        }
    });
    connect(menu, &QMenu::hovered, this, [this, menu, options](QAction* action) {
        MenuHovered(action, false, options, menu->actions());
    });
    if (barPosition >= 0) {
        connect(menu, &QMenu::aboutToHide, this, [this] { MenuClosed(); });
    }
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            WatchMenu(sub, -1);
        }
    }
}

void MainWin::InitMenuPopup(int position) {
    QMenu* popup = Popup(position);
    if (popup == nullptr) {
        return;
    }
    const bool empty = !HexMode() && (TextView() == nullptr || TextView()->Editor().IsEmpty());
    const bool selection = !HexMode() && TextView() != nullptr && TextView()->HasSelection();
    const bool hexSelection = HexMode() && HexView() != nullptr && HexView()->HasSelection();
    switch (position) {
        case kFilePopup:
            Enable(*popup, kCmdSaveAs, HexMode() || !empty);
            Enable(*popup, kCmdPrint, HexMode() || !empty);
            Enable(*popup, kCmdBlockSaveAs, selection || hexSelection);
            break;
        case kEditPopup:
            if (HexMode() && HexView() != nullptr) {
                Enable(*popup, kCmdUndo, HexView()->IsModified());
                Enable(*popup, kCmdUndoAtCursor, HexView()->IsChangedAtCursor());
                const bool copyable = HexView()->EditMode() && hexSelection;
                Enable(*popup, kCmdCopy, copyable);
                Enable(*popup, kCmdCopyHexDump, copyable);
            } else if (!HexMode()) {
                Enable(*popup, kCmdUndo, TextView() != nullptr && TextView()->Editor().CanUndo());
                InitRedoItem(*popup);
                for (int command : {kCmdCut, kCmdCopy, kCmdDelete}) {
                    Enable(*popup, command, selection);
                }
                Enable(*popup, kCmdPaste, ClipboardHasText());
                Enable(*popup, kCmdSelectAll, !empty);
                Enable(*popup, kCmdConvert, !empty);
            }
            break;
        case kSearchPopup: {
            const bool searchable = HexMode() || !empty;
            for (int command = kCmdSearch; command <= kCmdEndOfFile; ++command) {
                Enable(*popup, command, searchable);
            }
            Enable(*popup, kCmdSearchNext, searchable && CanSearchNext());
            Enable(*popup, kCmdShowSearches, CanShowSearches());
            break;
        }
        case kViewPopup:
            if (!HexMode()) {
                Enable(*popup, kCmdHexMode,
                       Document() != nullptr && CurrentFileName() != kNoNameText &&
                           IsReadableFile(CurrentFileName()));
            }
            Enable(*popup, kCmdChooseFont, !(HexMode() ? hexDosMode_ : textDosMode_));
            InitCharsetItems(*popup);
            break;
        default:
            break;
    }
}

bool MainWin::CommandEnabled(int command) {
    for (int position = kFilePopup; position <= kOptionsPopup; ++position) {
        QMenu* popup = Popup(position);
        QAction* action = popup != nullptr ? FindCommandAction(*popup, command) : nullptr;
        if (action != nullptr) {
            // The rules run as if the popup opened; the items keep the
            // states they had, which the next opening sets anyway.
            std::vector<std::pair<QAction*, bool>> kept;
            for (QAction* item : popup->actions()) {
                kept.emplace_back(item, item->isEnabled());
            }
            InitMenuPopup(position);
            const bool enabled = action->isEnabled();
            for (const auto& [item, on] : kept) {
                item->setEnabled(on);
            }
            return enabled;
        }
    }
    return true;
}

void MainWin::AcceleratorCommand(int command) {
    if (!CommandEnabled(command)) {
        return;
    }
    if (AcceleratorHook()) {
        AcceleratorHook()(command);
    }
    Command(command);
}

void MainWin::SetAcceleratorHookForTesting(std::function<void(int)> hook) {
    AcceleratorHook() = std::move(hook);
}

void MainWin::MenuHovered(QAction* action, bool inMenuBar, bool inOptions,
                          const QList<QAction*>& siblings) {
    ClearHint();
    if (action == nullptr || action->isSeparator()) {
        return;
    }
    if (action->menu() != nullptr) {
        std::optional<int> barPos;
        std::optional<int> subPos;
        if (inMenuBar) {
            barPos = static_cast<int>(siblings.indexOf(action));
        } else if (inOptions) {
            subPos = static_cast<int>(siblings.indexOf(action));
        }
        if (std::optional<int> id = PopupHintId(barPos, subPos, HexMode())) {
            ShowHint(*id, true, false);
        }
        return;
    }
    const int command = CommandOfAction(action);
    if (command != 0) {
        ShowHint(HintStringId(MenuCommandHintId(command, HexMode()), HexMode()), true, false);
    }
}

void MainWin::MenuClosed() {
    ClearHint();
    // A command chosen from the menu arrives before this queued call, so F1
    // on a menu left without a command does not turn the next command into
    // a help request.
    QMetaObject::invokeMethod(
        this, [this] { helpOnMenu_ = false; }, Qt::QueuedConnection);
}

bool MainWin::eventFilter(QObject* watched, QEvent* event) {
    if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
        switch (event->type()) {
            case QEvent::Leave:
            case QEvent::FocusOut:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
            case QEvent::Hide:
                // The menu is closed once the bar has let go of its
                // highlight, which it does in its own handler of the event.
                QMetaObject::invokeMethod(
                    this,
                    [this, bar = QPointer<QMenuBar>(bar)] {
                        if (bar != nullptr && bar->activeAction() == nullptr) {
                            ClearHint();
                        }
                    },
                    Qt::QueuedConnection);
                break;
            default:
                break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        QAction* active = menu != nullptr ? menu->activeAction() : nullptr;
        if (active != nullptr && key->key() == Qt::Key_F1) {
            if (!active->isEnabled()) {
                // A grayed item sends no command: its help is shown at once.
                if (const int command = CommandOfAction(active)) {
                    ShowMenuHelp(command);
                }
                return true;
            }
            // The highlighted item's command then arrives with the flag set
            // and shows its help instead of running.
            helpOnMenu_ = true;
            QApplication::postEvent(
                menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWin::ShowHint(int stringId, bool show, bool isError) {
    if (!StatusGeometry::HintPaneShown(client_->width(), HexMode())) {
        return;
    }
    QString text;
    if (show) {
        text = ResString(stringId).left(StatusGeometry::kMaxHintLength);
    }
    status_.hint = text;
    status_.hintIsError = isError;
    client_->UpdateHint();
}
