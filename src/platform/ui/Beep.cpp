// The standard beep of a refused command.
#include "platform/ui/Beep.h"

#include <QApplication>

namespace {

int beepCount = 0;

}  // namespace

void StandardBeep() {
    ++beepCount;
    QApplication::beep();
}

int BeepCount() {
    return beepCount;
}
