// Disabling a window for input without losing its keyboard focus.
#include "platform/ui/WindowInputBlock.h"

WindowInputBlock::WindowInputBlock(QWidget* window) {
    if (window == nullptr || !window->isEnabled()) {
        return;
    }
    window_ = window;
    // The window's own record of its focus widget, which it keeps while
    // another window (a dialog just closing) is still the active one.
    focus_ = window->window()->focusWidget();
    window->setEnabled(false);
}

WindowInputBlock::~WindowInputBlock() {
    if (window_.isNull()) {
        return;
    }
    window_->setEnabled(true);
    if (!focus_.isNull() && focus_->window() == window_->window() && focus_->isEnabled()) {
        focus_->setFocus(Qt::OtherFocusReason);
    }
}
