// The list of files one installation attempt copies, and the copying of
// all of them with the messages of a failed copy.
#pragma once

#include "setup/CopyOneFile.h"
#include "setup/SetupPlaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

struct FileList {
    std::vector<std::string> destinations;  // full paths, in installation order
    int64_t totalBytes = 0;                 // bytes to write, expanded
    // For each destination, what to do when it exists (Ask when missing).
    std::vector<Existing> existing;
};

struct FileListResult {
    bool ok = false;
    FileList list;
    std::string missingSource;  // when not ok: the source path that was not found
};

// The source of a destination path: the file of the same name in sourceDir.
std::string SourcePathFor(const std::string& sourceDir, const std::string& destination);

// Expands entries 401 on (their number is string 400) and checks that each
// source file is there, adding up the bytes to write (for a compressed
// file its expanded length). A file of the settings directory is the
// user's once it is there: it is kept, never asked about. Fails at the
// first missing source, at an entry that names no place inside its
// directory, and when there is nothing to copy.
FileListResult BuildFileList(const std::string& sourceDir, const SetupPlaces& places);

enum class CopyOutcome { Completed, Cancelled, Failed };

struct CopyAllResult {
    CopyOutcome outcome = CopyOutcome::Completed;
    std::string message;  // when Failed: the error message to show
};

// Copies every file of the list in order until one fails or the user
// cancels; files copied before stay.
CopyAllResult CopyAllFiles(const std::string& sourceDir, const FileList& list, CopyHooks& hooks);

}  // namespace setup
