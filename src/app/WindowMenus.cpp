// WindowMenus: building and watching the two menu bars, their hints, F1 on
// an item, the recent files and the check marks.
#include "app/WindowMenus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/AppIds.h"
#include "app/StatusLine.h"
#include "editor/ui/HelpWindow.h"
#include "editor/ui/Resources.h"

namespace {

// Counted from 0 along the bar, the same count that the constructor hands to Watch as barPosition.
constexpr int kOptionsPopup = 4;
constexpr int kMinWindowWidth = 200;
// Room below the menu bar: Attach adds the bar's own height, so a bar 22 pixels high gives a
// minimum window height of 172.
constexpr int kMinClientHeight = 150;

// Grayed items can be highlighted, so they show their hints as well; they
// still run nothing.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Without this a disabled item could not become the menu's active action, and eventFilter
        // would find no item to show help for when F1 is pressed on it.
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// QWidget::setStyle does not take ownership of the style, so one object can serve many menus and
// no menu deletes it.
QStyle* SharedMenuStyle() {
    // One for the whole run: menus of every window use it until the end.
    static QStyle* style = new MenuStyle;
    return style;
}

// Index 0 gives "&1 " and then the path, with 1 as the mnemonic. The path is appended after arg
// has run, so a "%1" inside a file name stays as it is.
QString RecentLabel(size_t index, const std::string& path) {
    return QStringLiteral("&%1 ").arg(index + 1) + QString::fromLocal8Bit(path.c_str());
}

}  // namespace

WindowMenus::WindowMenus(QWidget& window, QVBoxLayout& layout, Hooks hooks)
    : QObject(&window), window_(window), layout_(layout), hooks_(std::move(hooks)) {
    const int ids[] = {kMenuText, kMenuHex};
    // The index is the mode, 0 for text and 1 for hex; Text(), Hex() and Attach rely on this
    // order.
    for (size_t mode = 0; mode < bars_.size(); ++mode) {
        QMenuBar* bar = new QMenuBar(&window);
        bars_[mode] = bar;
        // The bar must be filled before the loop below, because Watch connects just the menus that
        // exist when it runs.
        FillMenuBar(*bar, ids[mode]);
        bar->hide();
        bar->installEventFilter(this);  // the highlight leaving the bar clears the hint
        connect(bar, &QMenuBar::hovered, this,
                [this, bar](QAction* action) { Hovered(action, true, false, bar->actions()); });
        const QList<QAction*> top = bar->actions();
        for (int p = 0; p < top.size(); ++p) {
            if (QMenu* popup = top[p]->menu()) {
                Watch(popup, p);
            }
        }
    }
}

// Looks in the attached bar, so Attach must have run first. The result is null for a position
// outside the bar and for a top item without a popup.
QMenu* WindowMenus::Popup(int position) const {
    const QList<QAction*> top = Current()->actions();
    if (position < 0 || position >= top.size()) {
        return nullptr;
    }
    return top[position]->menu();
}

// The layout itself is the record of the current mode; no separate flag is kept. The cast relies
// on Attach having put one of the two bars there.
QMenuBar* WindowMenus::Current() const {
    return static_cast<QMenuBar*>(layout_.menuBar());
}

void WindowMenus::Attach(bool hexMode) {
    QMenuBar* menu = bars_[hexMode ? 1 : 0];
    for (QMenuBar* bar : bars_) {
        if (bar != menu) {
            bar->hide();
        }
    }
    layout_.setMenuBar(menu);
    menu->show();
    window_.setMinimumSize(kMinWindowWidth, menu->sizeHint().height() + kMinClientHeight);
}

void WindowMenus::Check(int command, bool checked) {
    for (QMenuBar* bar : bars_) {
        CheckMenuItem(*bar, command, checked);
    }
}

// Existing items are relabelled and missing ones appended. With two items shown and three files,
// items 0 and 1 get new text and the third is added. An empty list leaves the menus as they are.
void WindowMenus::ShowRecentFiles(const std::vector<std::string>& files) {
    const int count = static_cast<int>(std::min<size_t>(files.size(), kRecentMenuItems));
    if (count == 0) {
        return;
    }
    for (QMenuBar* bar : bars_) {
        QAction* first = bar->actions().value(0);
        QMenu* file = first != nullptr ? first->menu() : nullptr;
        if (file == nullptr) {
            continue;
        }
        // The separator goes in once, ahead of the first recent items; later calls find the count
        // above 0.
        if (recentItemsShown_ == 0) {
            file->addSeparator();
        }
        for (int i = 0; i < count; ++i) {
            const int command = kCmdRecentFirst + i;
            const QString label =
                RecentLabel(static_cast<size_t>(i), files[static_cast<size_t>(i)]);
            if (i < recentItemsShown_) {
                if (QAction* action = FindCommandAction(*file, command)) {
                    action->setText(label);
                }
                continue;
            }
            // A new item needs no connection of its own: Watch connected the signals of the whole
            // menu. For i = 2 the command is 121 and the object name "cmd121".
            QAction* action = file->addAction(label);
            action->setData(command);
            action->setObjectName(QStringLiteral("cmd%1").arg(command));
        }
    }
    // Updated after both bars are done, since each must compare against the old count to decide
    // between relabelling and adding.
    recentItemsShown_ = count;
}

// The help context is the command number itself unless the command lies in one of the three ranges
// below; 200, the last tab width, becomes kHelpTabs.
void WindowMenus::ShowHelp(int command) {
    if (command == kCmdRecentLast || (command >= kCmdHelpIndex && command <= kCmdInfo)) {
        return;
    }
    int context = command;
    if (command >= kCmdTabFirst && command <= kCmdTabLast) {
        context = kHelpTabs;
    } else if (command >= kCmdTextColor && command <= kCmdAddressColor) {
        context = kHelpColors;
    } else if (command >= kCmdCharsetUtf8 && command <= kCmdCharsetLast) {
        context = kHelpCharsets;
    }
    WinHelp(&window_, QString::fromLatin1(kProgramHelpFile), HELP_CONTEXT,
            static_cast<uint32_t>(context));
}

void WindowMenus::Watch(QMenu* menu, int barPosition) {
    menu->installEventFilter(this);
    menu->setStyle(SharedMenuStyle());
    const bool options = barPosition == kOptionsPopup;
    // Submenus come here with -1 and get no open or close handling: SetStates reaches their items
    // from the bar's popup, and closing that popup clears the hint.
    if (barPosition >= 0) {
        connect(menu, &QMenu::aboutToShow, this, [this, barPosition] { Opened(barPosition); });
        connect(menu, &QMenu::aboutToHide, this, [this] { Closed(); });
    }
    connect(menu, &QMenu::triggered, this,
            [this, menu](QAction* action) { Triggered(menu, action); });
    connect(menu, &QMenu::hovered, this, [this, menu, options](QAction* action) {
        Hovered(action, false, options, menu->actions());
    });
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            Watch(sub, -1);
        }
    }
}

void WindowMenus::Opened(int barPosition) {
    if (QMenu* popup = Popup(barPosition)) {
        SetStates(*popup);
    }
}

// Works down through the submenus, so their items are up to date before they open. Entries without
// a command, such as separators, are left alone.
void WindowMenus::SetStates(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            SetStates(*sub);
        } else if (const int command = CommandOfAction(action)) {
            action->setEnabled(hooks_.enabled(command));
            action->setVisible(hooks_.shown(command));
        }
    }
}

void WindowMenus::Triggered(QMenu* menu, QAction* action) {
    // Each menu runs only its own items: a submenu's item also passes
    // through the menus that opened it.
    const int command = CommandOfAction(action);
    if (command == 0 || !menu->actions().contains(action)) {
        return;
    }
    // The flag set by F1 serves one command: it is cleared before the help is shown, so the next
    // chosen item runs normally.
    if (helpOnMenu_) {
        helpOnMenu_ = false;
        ShowHelp(command);
        return;
    }
    hooks_.run(command);
}

// The old hint is cleared first, so an item without one does not leave its neighbour's text
// standing. Positions count separators too, as siblings holds every action of the menu; in text
// mode, submenu 4 of Options gives the colours hint.
void WindowMenus::Hovered(QAction* action, bool inMenuBar, bool inOptions,
                          const QList<QAction*>& siblings) {
    hooks_.hint(0);
    if (action == nullptr || action->isSeparator()) {
        return;
    }
    const bool hex = Current() == Hex();
    if (action->menu() != nullptr) {
        std::optional<int> barPos;
        std::optional<int> subPos;
        if (inMenuBar) {
            barPos = static_cast<int>(siblings.indexOf(action));
        } else if (inOptions) {
            subPos = static_cast<int>(siblings.indexOf(action));
        }
        if (std::optional<int> id = PopupHintId(barPos, subPos, hex)) {
            hooks_.hint(*id);
        }
        return;
    }
    if (const int command = CommandOfAction(action)) {
        // The order matters: Undo in hex mode first becomes kStrHintUndoAll, and HintStringId then
        // maps the recent files, tab widths and Go To.
        hooks_.hint(HintStringId(MenuCommandHintId(command, hex), hex));
    }
}

// QMenu hides its popups before it emits triggered, so clearing the flag right here would lose the
// help request that F1 has just made.
void WindowMenus::Closed() {
    hooks_.hint(0);
    // A command chosen from the menu arrives before this queued call, so F1
    // on a menu left without a command does not turn the next command into
    // a help request.
    QMetaObject::invokeMethod(
        this, [this] { helpOnMenu_ = false; }, Qt::QueuedConnection);
}

bool WindowMenus::eventFilter(QObject* watched, QEvent* event) {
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
                        // The bar may be gone by the time the queued call runs, hence the
                        // QPointer. If another top item is highlighted by then, its hint stays.
                        if (bar != nullptr && bar->activeAction() == nullptr) {
                            hooks_.hint(0);
                        }
                    },
                    Qt::QueuedConnection);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        QAction* active = menu != nullptr ? menu->activeAction() : nullptr;
        if (active != nullptr && key->key() == Qt::Key_F1) {
            if (!active->isEnabled()) {
                // A grayed item sends no command: its help is shown at once.
                if (const int command = CommandOfAction(active)) {
                    ShowHelp(command);
                }
                // Returning true keeps the F1 press from the menu, which stays open with the item
                // highlighted.
                return true;
            }
            // The highlighted item's command then arrives with the flag set
            // and shows its help instead of running.
            helpOnMenu_ = true;
            // The event queue takes ownership of the event, so it must come from new. The Return
            // key passes through this filter again, is not F1 and so reaches the menu, which
            // activates the highlighted item.
            QApplication::postEvent(
                menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
