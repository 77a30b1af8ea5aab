// The standard beep of a refused command, with a counter tests can read.
#pragma once

void StandardBeep();

// Number of standard beeps sounded since the program started; tests read it
// before and after an action to see whether the action was refused.
int BeepCount();
