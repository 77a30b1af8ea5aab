// What hexadecimal mode shows: a regular file or a block device, and its
// length in bytes.
#pragma once

#include <cstdint>
#include <string>

struct HexFileLength {
    // The length, or -1 when the descriptor is nothing hex mode shows or
    // cannot be measured.
    int64_t size = -1;
    // With size -1: the errno of the call that failed, EISDIR for a
    // directory, 0 for a pipe, socket or character device (which have no
    // length to show and no bytes to change in place).
    int error = 0;
    bool blockDevice = false;
};

// Measures an open descriptor: a regular file by its length, a block device
// by the size the device reports (BLKGETSIZE64, else the end a seek reaches;
// the descriptor's position is left where it was).
HexFileLength MeasureHexFile(int fd);

// Whether path names what hex mode shows (a regular file or a block device)
// and this process may open it for reading. Never waits (a FIFO opens and
// is refused at once).
bool IsHexReadable(const std::string& path);
// The length hex mode shows of path: a block device's size, a file's length;
// -1 for anything else or when it cannot be opened.
int64_t HexLengthOf(const std::string& path);
