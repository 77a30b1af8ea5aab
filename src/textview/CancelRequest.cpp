// CancelRequested: set by Esc in the text view, read by long loops.
#include "textview/CancelRequest.h"

bool CancelRequested = false;
