// The standard beep of a refused command.
#include "platform/ui/Beep.h"

#include <QApplication>

void StandardBeep() { QApplication::beep(); }
