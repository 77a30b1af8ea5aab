// What a file looked like when the program last read or wrote it: size,
// modification time and identity, so that a change by another program can
// be told from our own.
#pragma once

#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (symbolic links followed); exists is false
// when there is none.
FileStamp StampOf(const std::string& path);
