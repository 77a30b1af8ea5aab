// GrepLeftOut: what a global search left out and why, and the sentence that
// tells the user.
#pragma once

#include <cstdint>
#include <string>

// Directories are counted as directories: what they hold is not known.
struct GrepLeftOut {
    uint64_t unreadableFiles = 0;  // could not be opened, or a read failed
    uint64_t unreadableDirs = 0;
    uint64_t beyondPathLimit = 0;  // files and directories whose path is too long
    uint64_t beyondCapacity = 0;   // files the file list had no room for
    bool outOfMemory = false;      // that room ended with the memory
    uint64_t capacity = 0;         // else with this many paths
    uint64_t notSearched = 0;      // files not scanned once the list was full
    uint64_t tooComplex = 0;       // files a regular expression gave up on part of the way
};

// "Left out: 3 files could not be read; 1 directory could not be read." ("" when
// nothing was left out): the results window's last line, and part of the
// run's final message.
std::string LeftOutText(const GrepLeftOut& leftOut);
