// Whole reads and writes on a file descriptor, retried through short counts
// and EINTR, and the early start of the disk on a long sequential write.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Writes all of data to fd, retrying short writes and EINTR; 0 or the errno.
int WriteAllBytes(int fd, const char* data, size_t length);

// Writes all of data to fd at offset (the descriptor's position stays),
// retrying short writes and EINTR; 0 or the errno (EIO when nothing could be
// written).
int WriteAllAt(int fd, const char* data, size_t length, int64_t offset);

// Reads up to n bytes at offset into buffer, retrying short reads and EINTR,
// until n are read or the file ends; the count read, or -1 (errno set) when a
// read fails.
ssize_t ReadFullyAt(int fd, char* buffer, size_t n, int64_t offset);

// Hands what a long sequential write has put into the page cache to the
// disk every few megabytes, so that the disk works while the writer goes on
// and the closing fsync finds most of a large file already written. Only a
// start: nothing is waited for, and a file system that cannot say is left to
// the fsync, which reports every failure.
class WriteBehind {
public:
    // fd is written sequentially from its current offset.
    explicit WriteBehind(int fd);
    // bytes more have been written.
    void Wrote(size_t bytes);

private:
    int fd_;
    off_t written_ = 0;  // the end of what has been written
    off_t started_ = 0;  // the end of what has been handed to the disk
};
