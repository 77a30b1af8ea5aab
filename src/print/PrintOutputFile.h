// The file a printer writes a document into: made new, never over an
// existing file or through a symbolic link, and checked once the printer is
// done, since a full disk leaves it empty or cut short without a word.
#pragma once

#include <string>

#include "platform/AtomicFile.h"

class PrintOutputFile {
public:
    PrintOutputFile() = default;
    PrintOutputFile(const PrintOutputFile&) = delete;
    PrintOutputFile& operator=(const PrintOutputFile&) = delete;

    // Creates path as a new, empty file (mode 0666 less the umask). 0, or the
    // errno: EEXIST for a name that is taken, a symbolic link included.
    int Create(const std::string& path);
    // Whether the printer's output reached the disk whole: the name still
    // holds the file Create made, the file syncs, and it ends with the PDF
    // end-of-file mark.
    bool HoldsCompletePdf() const;
    // Removes the file, when the name still holds the one Create made.
    void Remove();

    const std::string& Path() const { return path_; }

private:
    // Whether the name still holds the file Create made.
    bool StillOurs() const;

    std::string path_;
    FileDescriptor fd_;
};
