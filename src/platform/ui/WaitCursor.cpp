// The hourglass: an override wait cursor for the life of a scope.
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int activeCount = 0;
}  // namespace

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++activeCount;
}

WaitCursor::~WaitCursor() {
    --activeCount;
    QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::ActiveCount() {
    return activeCount;
}
