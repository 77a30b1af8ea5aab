// What the grep results window needs of the document: one call that opens a
// found file at its match. The document session implements it.
#pragma once

#include "grep/GrepOpenRequest.h"

// Contract of OpenFound, called on the UI thread when the user picks an entry
// of the results ("&Open file", a double click):
//  - When request.fileName is not the file open now, the current document is
//    closed first with the usual question about unsaved changes; a cancelled
//    question ends the call with false and changes nothing. The file is then
//    opened trying text first and hexadecimal mode second (hexMode set: hex
//    mode directly); a file that cannot be opened gives the standard beep and
//    false. When it is the file open now nothing is asked and the document
//    stays as it is; only the selection moves.
//  - position == GrepOpenRequest::kNoPosition: nothing is selected.
//  - Text mode (hexMode false): position is a line index from 0; the whole
//    line is selected with the caret at its start (for the last line, from
//    its end back to column 0).
//  - hexMode: the view is in hex mode and matchLength bytes from the byte
//    offset position are selected and shown (at least one byte).
//  - The result says whether the file is open (and, with a position, the
//    match selected).
class GrepOpenTarget {
public:
    virtual ~GrepOpenTarget() = default;
    virtual bool OpenFound(const GrepOpenRequest& request) = 0;
};
