// TextFile: loading a text file into a LineStore, saving a document or a range
// of it, and the backup copy made before a file is overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"

// The result of the last LoadText or SaveText, read by the callers right after
// the call. One program-wide value; only the text document code sets it.
extern int LoadStatus;

inline constexpr int kLoadOk = 0;             // success; SaveText false: nothing to save
inline constexpr int kLoadCannotOpen = 1;     // cannot be opened (load) or created (save)
inline constexpr int kLoadWriteFailed = 2;    // a write failed (save)
inline constexpr int kLoadTooManyLines = 10;  // more lines than MaxLines
inline constexpr int kLoadNoMemory = 12;      // not enough memory
// Not a text file: a NUL byte, no line end in the sample, a line too long, or
// a read failure.
inline constexpr int kLoadNotText = 15;

// Results of SplitLines.
inline constexpr int kSplitOk = 0;
inline constexpr int kSplitLineTooLong = 1;
inline constexpr int kSplitTooManyLines = 2;
inline constexpr int kSplitNoMemory = 3;
inline constexpr int kSplitNulByte = 4;  // a NUL inside the given bytes

// What SplitLines carries from one chunk to the next. Start with the defaults.
struct SplitState {
    int32_t LineCount = 0;  // lines appended so far
    int32_t Longest = 0;    // longest line (and tail) measured so far
    // The previous chunk ended with a CR: an LF opening this chunk completes it.
    bool PendingCr = false;
};

// Splits buffer[0..length) at CR, LF and CR LF and appends every complete line
// to store (an empty line as nullptr). The bytes after the last line end are
// the tail: measured (the length limit applies, Longest is updated) but not
// stored; tailStart points at them inside buffer (nullptr when the tail is
// empty). The caller feeds the tail again at the start of the next chunk and
// appends the final tail with AppendLastLine. The buffer needs no terminating
// NUL; a NUL inside it gives kSplitNulByte and stores nothing more.
int SplitLines(const char* buffer, size_t length, LineStore& store, SplitState& state,
               size_t& tailLength, const char*& tailStart);

// Appends the text after the last line end as the last line (an empty line
// when len is 0). Returns a kSplit* code.
int AppendLastLine(const char* tail, size_t len, LineStore& store, SplitState& state);

// SplitLines and AppendLastLine over the whole of text[0..length) at once,
// with the lines kept as a loaded file keeps them: the text is copied into a
// block of its own once and its lines end in place there. A kSplit* code; on
// a failure the lines appended so far stay in store, for the caller to drop.
int AppendTextAsBlock(const char* text, size_t length, LineStore& store, SplitState& state);

// Reads fileName into a new store. store is emptied first (an old store is
// destroyed); on success it holds the new store, longest the length of the
// longest line and LoadStatus is 0. On failure store stays empty and
// LoadStatus says why. A NUL byte anywhere in the file refuses it as not text.
// traits, when given, receives what the file's bytes say (line end, UTF-8),
// learnt in the same pass; it is left alone when the load fails.
bool LoadText(const char* fileName, std::unique_ptr<LineStore>& store, int32_t& longest,
              TextTraits* traits = nullptr);

// Tests shrink the blocks LoadText reads a file into (bytes of the file per
// block) to put block ends where they want them; 0 restores the normal size.
void SetLoadBlockBytesForTesting(size_t bytes);

// Writes the whole document (range nullptr) or the range with lineEnd between
// lines; a range outside the document is clamped to it. The text goes to a
// temporary file beside the target (the end of a symbolic link's chain, so
// the link survives), which gets the old file's permission bits, is synced
// and then renamed over the target: a failing write leaves the old file
// intact. Only where the directory refuses the temporary file or the rename
// (a directory the user may not write, a file mounted on its own, another
// user's file in a sticky directory) is an existing file that the user may
// write written in place instead: truncated, written and synced, so a write
// failing there leaves it incomplete. LoadStatus 1: the temporary file cannot
// be created, or the target is not a regular file or may not be written; 2:
// a write, sync, close or the rename failed (the temporary file is removed).
// False with LoadStatus 0 when there is nothing to save (no store, no lines).
bool SaveText(const char* fileName, const LineStore* store, const TextRange* range,
              LineEnd lineEnd = LineEnd::CrLf);

// The backup name of a file: the extension replaced by "~" and its first two
// characters (README.TXT -> README.~TX, "name." -> "name.~"), or ".~" appended
// when the name has no extension; dots in directory names do not count.
std::string BackupName(const char* fileName);

// Keeps the current content of fileName under its backup name before a save
// overwrites it; an old backup is replaced. Text mode gives a file the user
// owns its backup name as a second link (a copy when fileName is a symbolic
// link, belongs to another user, or links cannot be made), so the file stays
// where it is until SaveText replaces it. SaveText writes in place only where
// such a link cannot have been made or the file is another user's, so the
// link never shares the file being written. A caller that itself writes the
// file in place must use hex mode, which makes a byte-for-byte copy with the
// original's modification time.
// No backup of a missing file or one the user may not write (false).
bool MakeBackup(const char* fileName, bool hexMode);

// Copies a file byte for byte to `to` (created or replaced, with the source's
// permission bits); keepTime gives the copy the source's modification time.
// A `to` that is a second hard link of `from` loses that link and becomes a
// copy of its own; the same name or a symbolic link to `from` is refused.
// On failure a partial copy is removed.
bool CopyFileBytes(const char* from, const char* to, bool keepTime);
