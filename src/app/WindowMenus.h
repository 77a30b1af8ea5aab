// WindowMenus: the main window's two menu bars, menu 200 of text mode and
// menu 201 of hex mode: building them, the enabling of a popup's items when
// it opens, the hints of highlighted items, help on an item by F1, the
// recent-file items and the check marks, kept alike in both bars.
#pragma once

#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QVBoxLayout;
class QWidget;

class WindowMenus : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void(int command)> run;      // a chosen item's command
        std::function<bool(int command)> enabled;  // an item's state when its popup opens
        std::function<bool(int command)> shown;    // and whether it is shown
        std::function<void(int stringId)> hint;    // a hint to show, 0 to clear it
    };

    // Both bars as children of window, hidden; layout holds the current one.
    WindowMenus(QWidget& window, QVBoxLayout& layout, Hooks hooks);

    QMenuBar* Text() const { return bars_[0]; }
    QMenuBar* Hex() const { return bars_[1]; }
    // The bar attached to the window.
    QMenuBar* Current() const;
    // The popup at position p (0 .. 5) of the current bar.
    QMenu* Popup(int position) const;

    // The bar of a mode is shown in the window, the other hidden.
    void Attach(bool hexMode);
    // Checks or unchecks command's item in both bars.
    void Check(int command, bool checked);
    // The recent-file items of both File popups (at most five): "&1 path" ...
    void ShowRecentFiles(const std::vector<std::string>& files);
    // F1 on an item: help for its command (nothing for the fifth recent file
    // and the help items; the tab widths and colours share one context).
    void ShowHelp(int command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QMenu* menu, int barPosition);
    // The items of a popup of the bar, its submenus' too, get their states
    // as it opens.
    void Opened(int barPosition);
    void SetStates(QMenu& menu);
    // A highlighted item of the menu bar (barPosition of the popup it opens),
    // of a popup, or of the Options popup (whose submenus have hints).
    void Hovered(QAction* action, bool inMenuBar, bool inOptions, const QList<QAction*>& siblings);
    void Triggered(QMenu* menu, QAction* action);
    void Closed();

    QWidget& window_;
    QVBoxLayout& layout_;
    Hooks hooks_;
    std::array<QMenuBar*, 2> bars_{};  // children of the window
    int recentItemsShown_ = 0;         // recent-file items in each File popup
    // F1 on a highlighted item: the command it sends shows its help instead.
    bool helpOnMenu_ = false;
};
