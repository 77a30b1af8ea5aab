// CancelRequested: the program-wide flag that Esc in the text view sets and
// that long loops (the replace loop) read and clear.
#pragma once

extern bool CancelRequested;
