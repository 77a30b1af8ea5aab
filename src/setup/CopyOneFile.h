// Copying one file of the installation: plain, or expanded when it is
// SZDD-compressed, with the overwrite question, progress and Cancel between
// blocks, and the source's time stamp and permission bits on the copy.
#pragma once

#include <cstdint>
#include <string>

namespace setup {

// The copy works in blocks of this many bytes; progress is reported and
// Cancel looked at between them.
inline constexpr size_t kCopyBlockBytes = 32767;

enum class CopyResult {
    Done = 0,               // copied, or skipped at the user's word, or cancelled
    SourceProblem = 1,      // the source cannot be found, read or expanded
    DestinationProblem = 2  // the destination cannot be created or written
};

// What the copy asks of the one who runs it.
class CopyHooks {
public:
    virtual ~CopyHooks() = default;
    // The paths of the file being copied now.
    virtual void ShowPaths(const std::string& source, const std::string& destination) = 0;
    // Whether the existing destination may be replaced; linkTarget is what
    // it points to when it is a symbolic link (the link is what would be
    // replaced), else empty.
    virtual bool AskOverwrite(const std::string& destination, const std::string& linkTarget) = 0;
    // bytes more are done.
    virtual void Progress(int64_t bytes) = 0;
    // Handles what is pending (the Cancel button among it); true once the
    // user has cancelled.
    virtual bool PollCancelled() = 0;
};

// What to do with a destination that exists.
enum class Existing {
    Ask,   // replace it when AskOverwrite says so
    Keep,  // keep it without a question (the user's own settings)
};

// Copies source to destination. A source whose name ends with '_' and
// whose header stores the original name's last character gives that
// character to the destination's name (destination is updated). An
// existing destination is replaced only as existing says; the source
// itself is never asked about and never replaced, and a skipped file
// counts its size as progress. The copy is written beside the destination
// and renamed over its name only when complete, so on Cancel or an error
// the destination is as it was, and a symbolic link at the name is
// replaced itself, never the file it points to. Cancel gives Done: the
// caller reads PollCancelled to tell.
CopyResult CopyOneFile(const std::string& source, std::string& destination, CopyHooks& hooks,
                       Existing existing = Existing::Ask);

}  // namespace setup
