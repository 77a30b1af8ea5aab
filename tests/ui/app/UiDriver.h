// Real input for the GUI tests: mouse and key events delivered through the
// window system interface, as the platform would deliver them, so implicit
// mouse grabs, focus and shortcuts behave as for a user.
#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include <QtGui/qtguiglobal.h>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace ui {

inline int NextTimestamp() {
    // Far apart, so two presses never count as a double click.
    static int stamp = 100000;
    stamp += 10000;
    return stamp;
}

inline QWindow* WindowOf(QWidget* w) {
    QWidget* top = w->window();
    top->winId();
    return top->windowHandle();
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons state,
                  Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* win = WindowOf(w);
    const QPoint local = w->mapTo(w->window(), pos);
    qt_handleMouseEvent(win, local, win->mapToGlobal(local), state, button, type, mods,
                        NextTimestamp());
    QApplication::processEvents();
}

inline void Press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
}
inline void DragTo(QWidget* w, QPoint pos) {
    Mouse(w, QEvent::MouseMove, pos, Qt::LeftButton, Qt::NoButton);
}
inline void Release(QWidget* w, QPoint pos) {
    Mouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton, Qt::LeftButton);
}
inline void Click(QWidget* w, QPoint pos) {
    Press(w, pos);
    Release(w, pos);
}

// Types one key with modifiers into the window that holds w (or the open
// popup menu), press and release.
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                const QString& text = {}) {
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w;
    QWindow* win = WindowOf(target);
    qt_handleKeyEvent(win, QEvent::KeyPress, key, mods, text, false, 1);
    qt_handleKeyEvent(win, QEvent::KeyRelease, key, mods, text, false, 1);
    QApplication::processEvents();
}

inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

}  // namespace ui
