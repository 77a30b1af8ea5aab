// Copies of a file's old contents, kept while the file is written in place so
// that a failed write can be undone and a crash leaves the old bytes behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MarkedCopy.h"

// A kept copy is "scrivo-kept-<pid>-XXXXXX" with its marker beside it
// (platform/MarkedCopy.h).
inline constexpr const char* kKeptCopyPrefix = "scrivo-kept-";
inline constexpr const char* kKeptCopyMarkerSuffix = kCopyMarkerSuffix;

// One copy in the making or made; the files stay on disk unless Remove is
// called, since a copy left behind by a failure is the user's old text.
class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Copies the first size bytes of fd (read with pread, so fd's position
    // stays) into a new file of the first directory that has the room: the
    // settings directory, else the temporary directory. The copy is synced,
    // then its marker written, before this returns. 0, or the errno that
    // stopped the last attempt; nothing is left after a failure.
    int Make(int fd, int64_t size, const std::string& original);
    // Writes the kept bytes back over fd from offset 0, cuts fd to their
    // length and syncs it; 0 or the errno.
    int RestoreInto(int fd) const;
    // Removes the copy and its marker.
    void Remove();

    const std::string& Path() const { return copy_; }

private:
    std::string copy_;
    std::string marker_;
    int64_t size_ = 0;
};

// A copy left by a process that ended while it wrote a file in place.
using KeptCopyInfo = MarkedCopyInfo;

// The kept copies of processes of this user that no longer run, in the
// settings directory and the temporary directory; copies such a process
// left unfinished are removed on the way.
std::vector<KeptCopyInfo> FindKeptCopies();
// Writes the kept bytes back into the file they belong to, by the save rule
// (ReplaceFileAtomically), and on success removes the copy and its marker.
// 0 or the errno; the copy stays after a failure.
int RestoreKeptCopy(const KeptCopyInfo& info);
// Removes the copy and its marker: the user has no use for the old bytes.
void RemoveKeptCopy(const KeptCopyInfo& info);
