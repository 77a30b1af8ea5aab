// Copies of a file's old contents, kept while the file is written in place so
// that a failed write can be undone and a crash leaves the old bytes behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The file names of a kept copy: "scrivo-kept-<pid>-<n>" holds the bytes,
// the same name with ".name" the path of the file they belong to.
inline constexpr const char* kKeptCopyPrefix = "scrivo-kept-";
inline constexpr const char* kKeptCopyMarkerSuffix = ".name";

// One copy in the making or made; the files stay on disk unless Remove is
// called, since a copy left behind by a failure is the user's old text.
class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Copies the first size bytes of fd (read with pread, so fd's position
    // stays) into a new file of the first directory that has the room: the
    // settings directory, else the temporary directory. The copy is synced
    // before this returns. 0, or the errno that stopped the last attempt.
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
struct KeptCopyInfo {
    std::string original;  // the file that was being written
    std::string copy;      // where its old bytes are
    std::string marker;
};

// The kept copies of processes of this user that no longer run, in the
// settings directory and the temporary directory.
std::vector<KeptCopyInfo> FindKeptCopies();
// Removes the marker, so the copy is named only once; the copy stays.
void ForgetKeptCopy(const KeptCopyInfo& info);

// The directories a kept copy may go to, in order of preference.
std::vector<std::string> KeptCopyDirectories();

// True while a process with that id runs (or exists but is another user's).
bool ProcessRuns(pid_t pid);
