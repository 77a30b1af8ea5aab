// Files that keep a user's bytes for the next start, each beside a marker
// that names the file the bytes belong to: the kept copies of in-place writes
// and the recovery copies of unsaved text.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/AtomicFile.h"

// A copy is "<prefix><pid>-XXXXXX", made by mkostemp (mode 0600, never over
// an existing name or through a link, so another user of a shared directory
// can neither take the names nor make them fail); its marker is the same
// name with this suffix and holds the path of the file the bytes belong to.
// The marker is written only once the copy is complete: a copy without one
// was never finished, and its file is intact.
inline constexpr const char* kCopyMarkerSuffix = ".name";

struct MarkedCopyInfo {
    std::string original;  // the file the bytes belong to
    std::string copy;      // where the bytes are
    std::string marker;    // the file that names original
};

// The directories a copy may go to, in order of preference: the settings
// directory, then the temporary directory ($TMPDIR, else /tmp).
std::vector<std::string> MarkedCopyDirectories();

// Creates a new, empty copy file "<prefix><pid>-XXXXXX" in dir, open for
// reading and writing in fd. 0 or the errno.
int CreateCopyFile(const std::string& dir, const char* prefix, FileDescriptor& fd,
                   std::string& name);
// Writes the marker of copy, naming original, and syncs it and the
// directory. 0 or the errno; a marker that failed is removed.
int WriteCopyMarker(const std::string& copy, const std::string& original);

// The finished copies with this prefix of processes of this user that no
// longer run, in every directory of MarkedCopyDirectories. What such a
// process left unfinished is removed on the way: a copy without its marker,
// a marker without its copy, a marker that names nothing. Asked before this
// process makes copies of its own: one under its id counts as left by an
// earlier process.
std::vector<MarkedCopyInfo> FindMarkedCopies(const char* prefix);
// Removes the marker, then the copy.
void RemoveMarkedCopy(const MarkedCopyInfo& info);

// True while a process with that id runs (or exists but is another user's).
bool ProcessRuns(pid_t pid);
