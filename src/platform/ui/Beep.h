// The standard beep of a refused command.
#pragma once

void StandardBeep();
