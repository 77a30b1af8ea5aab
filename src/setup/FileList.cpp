/*
 * Turns the numbered entries of the setup strings into a list of destinations and then copies that
 * list. BuildFileList opens every source it gets to and adds up the bytes to write, so a missing
 * file shows before anything is copied. CopyAllFiles derives the source paths again with
 * SourcePathFor, hands the files to CopyOneFile one by one and turns a failure into a message. A
 * Cancel is learned from the hooks, since CopyOneFile reports it as Done.
 */
#include "setup/FileList.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "setup/SetupStrings.h"
#include "setup/SzddReader.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace setup {

namespace {

// The bytes the copy of the file at path writes; nothing when it cannot be
// opened as a regular file.
std::optional<int64_t> BytesToWrite(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // A compressed file counts with the expanded length from its header. If the header cannot be
    // read, the size on disk is used and the list does not fail here.
    if (HasSzddSignature(fd.Get())) {
        if (const auto header = ReadSzddHeader(fd.Get())) {
            return header->length;
        }
    }
    return static_cast<int64_t>(st.st_size);
}

}  // namespace

std::string SourcePathFor(const std::string& sourceDir, const std::string& destination) {
    // When no path inside sourceDir can be formed, the directory itself is returned. It is not a
    // regular file, so BytesToWrite refuses it and the list fails.
    return JoinInside(sourceDir, NamePart(destination)).value_or(sourceDir);
}

FileListResult BuildFileList(const std::string& sourceDir, const SetupPlaces& places) {
    FileListResult result;
    const int count = SetupNumber(kStrFileCount);
    for (int i = 0; i < count; ++i) {
        // The entries have consecutive numbers: a count of 3 reads kStrFirstFile, kStrFirstFile +
        // 1 and kStrFirstFile + 2.
        const std::string entry = SetupString(kStrFirstFile + i, kFileEntryChars);
        const auto destination = ExpandDirKey(entry, places);
        if (!destination) {
            // There is no source path yet at this point, so the entry's own text is reported.
            result.missingSource = entry;
            return result;
        }
        const std::string source = SourcePathFor(sourceDir, *destination);
        const auto bytes = BytesToWrite(source);
        if (!bytes) {
            result.missingSource = source;
            return result;
        }
        result.list.totalBytes += *bytes;
        result.list.destinations.push_back(*destination);
        // Pushed in step with destinations, so that the same index finds both.
        result.list.existing.push_back(entry.starts_with(kSettingsKey) ? Existing::Keep
                                                                       : Existing::Ask);
    }
    // Without entries, or when all the files are empty, the total is 0 and the result is not ok,
    // with missingSource left empty.
    result.ok = result.list.totalBytes > 0;
    return result;
}

CopyAllResult CopyAllFiles(const std::string& sourceDir, const FileList& list, CopyHooks& hooks) {
    for (size_t i = 0; i < list.destinations.size(); ++i) {
        // A Cancel during the previous file came back as Done, so this test is what keeps the next
        // file from being started.
        if (hooks.PollCancelled()) {
            break;
        }
        const std::string source = SourcePathFor(sourceDir, list.destinations[i]);
        // CopyOneFile may change the last character of the name, so it gets a copy. The list stays
        // as built, and a failure message shows the changed name.
        std::string destination = list.destinations[i];
        const Existing existing = i < list.existing.size() ? list.existing[i] : Existing::Ask;
        switch (CopyOneFile(source, destination, hooks, existing)) {
            case CopyResult::Done:
                break;
            case CopyResult::SourceProblem:
                return {CopyOutcome::Failed,
                        SetupString(kStrFilePrefix) + source + SetupString(kStrCannotCopy)};
            case CopyResult::DestinationProblem:
                return {CopyOutcome::Failed,
                        SetupString(kStrFilePrefix) + destination + SetupString(kStrCannotCreate)};
        }
    }
    // Asked once more for a Cancel during the last file. This relies on PollCancelled staying true
    // once the user has cancelled.
    return {hooks.PollCancelled() ? CopyOutcome::Cancelled : CopyOutcome::Completed, {}};
}

}  // namespace setup
