// GrepOpenRequest: what the results window asks the main window to open, a
// found file and where in it the match lies.
#pragma once

#include <cstdint>
#include <string>

struct GrepOpenRequest {
    // "No position": open the file without selecting anything.
    static constexpr int64_t kNoPosition = -1;

    // The full path exactly as the file list holds it (any bytes, not
    // necessarily UTF-8).
    std::string fileName;
    // Text mode: the line index counted from 0. Hex mode: the byte offset of
    // the match. kNoPosition when the request names only the file.
    int64_t position = kNoPosition;
    // Open in hexadecimal mode (a file scanned as raw bytes).
    bool hexMode = false;
    // The length in bytes of the text the run searched for; the hex view
    // selects that many bytes from position.
    int32_t matchLength = 0;
};
