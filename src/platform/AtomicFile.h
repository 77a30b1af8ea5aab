// The one rule by which every file of the program is written: a new file
// renamed over the old one where that keeps the file what it is, else the
// old file rewritten in place behind a kept copy of its contents.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/FileIo.h"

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

// The file a save of path must replace: path itself, or for a symbolic link
// the file at the end of its chain (which need not exist yet), so the link
// survives the save. Empty, with error set, when the chain cannot be
// followed. A link in a sticky directory that others may write is followed
// only when it is the user's or the directory owner's, as the kernel's
// protected-symlinks rule has it for an open (which a chain resolved here
// would otherwise escape): EACCES. With ownLinksOnly every link of the chain
// must be the user's own.
std::string ResolveSaveTarget(const std::string& path, bool ownLinksOnly, int& error);

// Whether the file system of fd has room for bytes more (with a block to
// spare); true when it does not say.
bool HasRoomFor(int fd, int64_t bytes);

// Makes the entries of directory durable; a failure is not reported, since
// what was renamed there stays in place either way.
void SyncDirectory(const std::string& directory);

// The step of ReplaceFileAtomically that failed.
enum class ReplaceStep {
    None,    // the file was replaced
    Target,  // the target could not be resolved or may not be written
    Create,  // neither a temporary file nor a kept copy could be made
    Write,   // writing, flushing, closing or the rename failed, or the free
             // space or the file-size limit is too small for the new bytes
};

// How the new contents reached the target.
enum class ReplaceWay {
    None,     // not at all
    Rename,   // a new file renamed over the old name
    InPlace,  // the old file itself rewritten, with a kept copy meanwhile
};

struct ReplaceResult {
    ReplaceStep failed = ReplaceStep::None;
    int error = 0;  // the errno of the failed step
    ReplaceWay way = ReplaceWay::None;
    bool Ok() const { return failed == ReplaceStep::None; }
};

struct ReplaceOptions {
    // The mode of a new file, given to open (so the umask applies) ...
    mode_t newFileMode = 0666;
    // ... or set exactly, whatever the umask.
    bool exactNewFileMode = false;
    // What stands under the name is worth nothing (an old backup being
    // renewed): the name itself (even a symbolic link) is replaced by
    // rename, and the new file gets newFileMode.
    bool replaceName = false;
    // The number of bytes writer will write; asked only before an in-place
    // write, which must not start unless they fit. Negative: unknown.
    std::function<int64_t()> contentSize;
    // Follow only the user's own symbolic links (the program's own files, in
    // a directory where a link of another user can only be a trap).
    bool ownLinksOnly = false;
    // Told the kept copy's path before an in-place write starts, so that a
    // writer whose bytes come from the file being rewritten reads them from
    // the copy instead.
    std::function<void(const std::string& keptCopy)> keptCopyMade;
};

// Writes the contents through writer and puts them under path. writer gets
// a descriptor positioned at offset 0, writes the contents sequentially
// (write, not pwrite) and returns 0 or an errno; it may be called a second
// time, on the old file, when a rename is refused after the first write.
//
// A symbolic link is followed and the file at the end of its chain written
// (ResolveSaveTarget says which links are refused, with EACCES).
// An existing target must be a regular file the user may write (EISDIR,
// EINVAL or the access error otherwise). It is replaced by rename only when
// the new file can be made to be what the old one was: the same owner and
// group, no other hard links, the same mode, the same extended attributes
// (ACLs and security labels with them), in a directory that takes the
// temporary file and the rename. Otherwise the old file is rewritten in
// place: a copy of its contents is kept first (KeptCopy), the free space and
// the file-size limit are checked before the first byte, and the copy is
// removed only once the new contents are on disk; a failed write puts the
// old contents back. A crash during the write leaves the kept copy, which
// the next start finds (FindKeptCopies).
//
// Temporary files are named ".<name>.scrivo-tmp-<pid>-<n>", n a random
// number (so nobody can take the names first in a shared directory); each save
// removes those of processes of this user that no longer run from the
// target's directory. None is left after a failure.
// On failure errno is left at the result's error.
ReplaceResult ReplaceFileAtomically(const std::string& path, const ReplaceOptions& options,
                                    const std::function<int(int fd)>& writer);

// The marker in a temporary file's name.
inline constexpr const char* kSaveTempMarker = ".scrivo-tmp-";
// The pid in a temporary file's name ".<name>.scrivo-tmp-<pid>-<n>"; 0 when
// the name is not one.
pid_t SaveTempOwnerPid(const char* name);
// Removes from directory the temporary files of this user's processes that
// no longer run.
void RemoveStaleSaveTemps(const std::string& directory);
