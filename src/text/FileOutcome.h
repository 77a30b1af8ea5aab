// FileOutcome: how a load or a save of a file ended: what failed, at which
// step and with the errno of the call that failed. The loader, the save rule
// and the hex document fill it in; it travels unchanged to the message that
// tells the user, so the reason shown is the failing call's own.
#pragma once

struct ReplaceResult;

// What failed. The numbers are the load and save results of old; the
// callers choose their questions and messages by them.
inline constexpr int kLoadOk = 0;             // nothing failed
inline constexpr int kLoadCannotOpen = 1;     // cannot be opened (load) or created (save)
inline constexpr int kLoadWriteFailed = 2;    // a write failed (save)
inline constexpr int kLoadTooManyLines = 10;  // more lines than MaxLines
inline constexpr int kLoadNoMemory = 12;      // not enough memory
// Not a text file: a NUL byte, no line end in the sample, a line too long, or
// a read failure.
inline constexpr int kLoadNotText = 15;

// The step at which it failed.
enum class FileStep {
    None,     // nothing failed
    Nothing,  // nothing was done: a save of no lines or of an empty range
    Open,     // opening the file or looking at it (a directory, a pipe)
    Read,     // reading its bytes
    Content,  // its bytes are not text, or too many lines
    Memory,   // memory for the lines or the buffers ran out
    Target,   // the file to replace cannot be resolved or may not be written
    Create,   // neither a temporary file nor a kept copy could be made
    Write,    // a write, the flush, the close or the rename failed, or the
              // free space or the file-size limit is too small
};

struct FileOutcome {
    int status = kLoadOk;
    FileStep step = FileStep::None;
    int error = 0;  // the errno of the failing call; 0 when no call failed

    // Done: the file was read or written.
    bool Ok() const { return step == FileStep::None; }

    static FileOutcome Failed(int status, FileStep step, int error = 0) {
        return FileOutcome{status, step, error};
    }
    static FileOutcome NothingDone() { return FileOutcome{kLoadOk, FileStep::Nothing, 0}; }
};

// The outcome of a write by the save rule (ReplaceFileAtomically): a target
// that cannot be written or made counts as kLoadCannotOpen, the rest as
// kLoadWriteFailed, with the failing call's errno.
FileOutcome OutcomeOf(const ReplaceResult& result);

// The system's reason of the failure: strerror of its errno, or "" when no
// call failed.
const char* ReasonText(const FileOutcome& outcome);
