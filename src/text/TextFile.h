// TextFile: loading a text file into a LineStore, saving a document or a range
// of it, and the backup copy made before a file is overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "text/FileOutcome.h"
#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"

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
// destroyed); on success it holds the new store and longest the length of
// the longest line. On failure store stays empty and outcome (when given)
// says why: kLoadCannotOpen (no regular file, or it cannot be opened),
// kLoadNotText, kLoadTooManyLines or kLoadNoMemory. A NUL byte anywhere in
// the file refuses it as not text. traits, when given, receives what the
// file's bytes say (line end, UTF-8), learnt in the same pass; it is left
// alone when the load fails.
bool LoadText(const char* fileName, std::unique_ptr<LineStore>& store, int32_t& longest,
              TextTraits* traits = nullptr, FileOutcome* outcome = nullptr);

// Tests shrink the blocks LoadText reads a file into (bytes of the file per
// block) to put block ends where they want them; 0 restores the normal size.
void SetLoadBlockBytesForTesting(size_t bytes);
// Tests make LoadText read a file in parts of partBytes bytes on up to
// `threads` threads, whatever its size; 0 restores the choice by size.
void SetLoadPartsForTesting(size_t partBytes, unsigned threads);

// Writes the whole document (range nullptr) or the range with lineEnd between
// lines; a range outside the document is clamped to it. The file is written
// by the save rule of ReplaceFileAtomically (platform/AtomicFile.h): a new
// file renamed over the old one where that keeps its owner, group, links,
// mode and extended attributes, else the old file rewritten in place behind
// a kept copy of its bytes; either way a failing write leaves the old text.
// A symbolic link is followed and the file at its end written. outcome (when
// given) says why a save failed, with the errno of the failing call:
// kLoadCannotOpen when the target is not a regular file or may not be
// written, or neither a temporary file nor a kept copy can be made;
// kLoadWriteFailed when a write, sync, close or the rename failed, or the new
// text does not fit into the free space or the file-size limit. False with
// status kLoadOk (step Nothing) when there is nothing to save (no store, no
// lines, a range whose start lies after its end).
bool SaveText(const char* fileName, const LineStore* store, const TextRange* range,
              LineEnd lineEnd = LineEnd::CrLf, FileOutcome* outcome = nullptr);

// The backup name of a file: the extension replaced by "~" and its first two
// characters (README.TXT -> README.~TX, "name." -> "name.~"), or ".~" appended
// when the name has no extension; dots in directory names do not count.
std::string BackupName(const char* fileName);

// Keeps the current content of fileName under its backup name before a save
// overwrites it: a byte-for-byte copy with the original's permission bits
// and modification time; an old backup is replaced. No backup of a missing
// file or one the user may not write (false).
bool MakeBackup(const char* fileName, bool hexMode);

// Copies a file byte for byte to `to` (a new file renamed over whatever
// stood under that name, with the source's permission bits); keepTime gives
// the copy the source's modification time. A `to` that is a second hard link
// of `from` loses that link and becomes a copy of its own; the same name or
// a symbolic link to `from` is refused. On failure nothing is left behind.
bool CopyFileBytes(const char* from, const char* to, bool keepTime);
