// One round of pending messages for long loops.
#include "platform/ui/PumpOneMessage.h"

#include <QCoreApplication>
#include <QEventLoop>

void PumpOneMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
