// The one check of whether a file can be read: opened without waiting (a
// FIFO without a writer, a device) and accepted only as a regular file.
#pragma once

#include <string>

// 0 when path names a regular file this process may open for reading;
// otherwise the errno of the open, or EISDIR / EINVAL for a directory or any
// other kind of file. Never blocks.
int CheckReadableFile(const std::string& path);

inline bool IsReadableFile(const std::string& path) {
    return CheckReadableFile(path) == 0;
}
