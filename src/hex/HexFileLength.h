// What hexadecimal mode shows: a regular file or a block device, and its
// length in bytes.
#pragma once

#include <cstdint>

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
