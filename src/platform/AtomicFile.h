// Replacing a file's contents by writing a temporary file beside it and
// renaming it over the old one, so the old file stays whole until the new
// one is complete and on disk.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Owns a file descriptor and closes it on destruction.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // Closes now; false when close reports an error, which after writing
    // means the data may not have reached the disk.
    bool Close();

private:
    int fd_;
};

// Writes all of data to fd, retrying short writes and EINTR; 0 or the errno.
int WriteAllBytes(int fd, const char* data, size_t length);

// The file a save of path must replace: path itself, or for a symbolic link
// the file at the end of its chain (which need not exist yet), so the link
// survives the save. Empty, with error set, when the chain cannot be followed.
std::string ResolveSaveTarget(const std::string& path, int& error);

// Makes the entries of directory durable; a failure is not reported, since
// what was renamed there stays in place either way.
void SyncDirectory(const std::string& directory);

// The step of ReplaceFileAtomically that failed.
enum class ReplaceStep {
    None,    // the file was replaced
    Target,  // the target could not be resolved or may not be written
    Create,  // the temporary file could not be created
    Write,   // permissions, writing, flushing or closing failed, or the
             // rename (or the in-place write that replaced it) failed
};

struct ReplaceResult {
    ReplaceStep failed = ReplaceStep::None;
    int error = 0;  // the errno of the failed step
    bool Ok() const { return failed == ReplaceStep::None; }
};

struct ReplaceOptions {
    // The mode of a new file, given to open (so the umask applies) ...
    mode_t newFileMode = 0666;
    // ... or set exactly, whatever the umask.
    bool exactNewFileMode = false;
    // When the directory refuses the temporary file (EACCES, EPERM, EROFS)
    // or the rename (EBUSY for a mount point, EPERM in a sticky directory,
    // EXDEV), an existing file that may be written is written in place
    // instead: truncated, written, flushed. A failure there leaves the file
    // incomplete, so callers allow it only where saving matters more.
    bool writeInPlaceWhenRefused = false;
};

// Writes the contents through writer (given the descriptor; it returns 0 or
// an errno, and may be called a second time on a new descriptor for the
// in-place write) and puts them under path. A symbolic link is followed and
// its target replaced. An existing target must be a regular file the user
// may write (EISDIR, EINVAL or the access error otherwise); it keeps its
// permission bits and, where the user may, its owner and group. On any
// failure the temporary file is removed and the old file is as it was
// (except after a failed in-place write).
ReplaceResult ReplaceFileAtomically(const std::string& path, const ReplaceOptions& options,
                                    const std::function<int(int fd)>& writer);
