// One round of pending messages for long loops.
#include "app/PumpOneMessage.h"

#include <QCoreApplication>
#include <QEventLoop>

void PumpOneMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
