// A window disabled for input for the life of a scope, with its keyboard
// focus given back when the scope ends.
#pragma once

#include <QPointer>
#include <QWidget>

// Disabling a window takes the focus from the widget that had it, and
// enabling it again gives the focus to nobody: without a change of the
// active window the keys would then reach no widget. The block keeps that
// widget and gives it the focus again. A window already disabled is left
// as it is.
class WindowInputBlock {
public:
    explicit WindowInputBlock(QWidget* window);
    ~WindowInputBlock();
    WindowInputBlock(const WindowInputBlock&) = delete;
    WindowInputBlock& operator=(const WindowInputBlock&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};
