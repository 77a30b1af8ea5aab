// HexDoc: a file or block device shown byte by byte with its pending
// changes; it stays on disk and is changed in place only by SaveChanges.
// Offsets are 64-bit.
//
// Invariants:
//  1. No descriptor stays open between operations: each one opens the file,
//     does its work and closes it, so changes made by other programs show up
//     on the next read.
//  2. Size is taken once by Open (a block device's from the device) and
//     never exceeds kMaxHexFileSize; offsets run from 0 to Size - 1 and the
//     document never grows or shrinks.
//  3. Modified is true exactly while the change list is not empty.
//  4. FileErrorState is kFileErrorNone, or kFileErrorRead after a read that
//     could not open or fully read the file; the next good read clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hex/ChangeList.h"
#include "hex/DumpLine.h"
#include "text/FileOutcome.h"
#include "text/LineStore.h"

// The largest file a hex document shows (4 EiB): offsets are 64-bit signed,
// and this leaves room for the sums of offsets, counts and line numbers.
inline constexpr int64_t kMaxHexFileSize = int64_t{1} << 62;
// The view's line buffer: 125 lines of 16 bytes.
inline constexpr size_t kLineBufferBytes = 2000;
inline constexpr int32_t kLineBufferLines = static_cast<int32_t>(kLineBufferBytes) / kBytesPerLine;
// File copies run through one block of this size.
inline constexpr size_t kCopyBlockSize = 32767;
// Dumps read this many bytes (15 lines) at a time.
inline constexpr size_t kDumpBlockSize = 240;

inline constexpr int16_t kFileErrorNone = 0;
inline constexpr int16_t kFileErrorRead = -1;

enum class HexOpenResult {
    Ok,
    CannotOpen,  // the file could not be opened for reading or measured, or
                 // is neither a regular file nor a block device
    TooLarge,    // longer than kMaxHexFileSize bytes; never shown
};

enum class SetByteResult {
    Done,        // the byte now has the value (a change was added, updated or dropped)
    OutOfRange,  // offset outside 0 .. Size - 1; nothing changed
    ListFull,    // a new change would exceed kMaxChanges; nothing changed
    NoMemory,    // the list could not grow; nothing changed
    ReadFailed,  // the file's value of the byte could not be read (the file
                 // vanished or shrank); nothing changed, FileErrorState is set
};

// A half-open byte range [Start, End).
struct ByteRange {
    int64_t Start = 0;
    int64_t End = 0;
};

class HexDoc {
public:
    HexDoc() = default;
    HexDoc(const HexDoc&) = delete;
    HexDoc& operator=(const HexDoc&) = delete;

    // Binds the document to path, a regular file or a block device: takes
    // its size and drops all pending changes. On failure nothing changes, and
    // outcome (when given) names the errno of the call that failed.
    HexOpenResult Open(const char* path, FileOutcome* outcome = nullptr);

    const std::string& Path() const { return path_; }
    int64_t Size() const { return size_; }
    bool IsBlockDevice() const { return blockDevice_; }
    // (Size + 15) / 16; the last line may be partial.
    int64_t LineCount() const;
    // The columns of this document's dump lines: as many address digits as
    // its last address needs, at least 8.
    DumpColumns Columns() const { return DumpColumns{addressDigits_}; }
    int16_t FileErrorState() const { return fileErrorState_; }
    const ChangeList& Changes() const { return changes_; }

    bool IsModified() const { return !changes_.Empty(); }
    bool IsChangedAt(int64_t offset) const { return changes_.Find(offset) != nullptr; }
    const ByteChange* ChangeAt(int64_t offset) const { return changes_.Find(offset); }

    // The byte as stored in the file, 0 when it cannot be read or lies past
    // the end of the file.
    uint8_t ReadByte(int64_t offset);
    // The pending value at offset, else the file's byte.
    uint8_t ValueAt(int64_t offset);

    // Reads the file bytes (without pending changes) of lineCount lines from
    // firstLine into buffer, at most bufferSize / 16 lines. Bytes that cannot
    // be read, and bytes past the end of the document, are zero. False when
    // the file could not be opened or read completely.
    bool ReadLines(int64_t firstLine, int32_t lineCount, unsigned char* buffer, size_t bufferSize);
    // Reads up to count bytes from offset with the pending changes applied;
    // returns the number of bytes read.
    int64_t ReadBlock(int64_t offset, int64_t count, unsigned char* buffer);
    // Writes the pending values of [offset, offset + count) into buffer.
    void ApplyChanges(unsigned char* buffer, int64_t offset, int64_t count) const;

    // Gives the byte at offset the value; typing the file's own value back
    // drops the change. A first change of a byte needs the file's value (the
    // one an undo restores): ReadFailed when it cannot be read.
    SetByteResult SetByte(int64_t offset, uint8_t value);
    // Drops the change at offset; false when there was none.
    bool UndoAt(int64_t offset);
    // Drops every change, first to last; onRemoved sees each one before the
    // list is cleared (the view repaints those bytes).
    template <class OnRemoved>
    void UndoAll(OnRemoved&& onRemoved) {
        for (int32_t i = 0; i < changes_.Count(); ++i) {
            onRemoved(changes_.At(i));
        }
        changes_.Clear();
    }
    void UndoAll() { changes_.Clear(); }

    // Writes the pending changes into path in place, without creating or
    // truncating it. Every write and the final flush are checked; only when
    // all succeeded are the changes dropped and Path set to path. On failure
    // every change stays pending (some bytes may already have been written).
    // outcome (when given) says what failed, with the errno of that call.
    bool SaveChanges(const char* path, FileOutcome* outcome = nullptr);

    // Copies source to target by the program's save rule (a new file renamed
    // over the target, or the target rewritten behind a kept copy where a
    // rename would change what it is), so a failure leaves the target as it
    // was. Without a range the whole file is copied as stored; with a
    // non-empty range [Start, End) those bytes are copied with the pending
    // changes applied. Refuses to copy a file onto itself. False on any open,
    // read or write failure; outcome (when given) says which, with its errno.
    bool CopyFile(const char* source, const char* target,
                  std::optional<ByteRange> range = std::nullopt, FileOutcome* outcome = nullptr);

    // The DumpLine of the line starting at lineOffset from its 16 bytes, in
    // the document's address width (Columns().LineLength() characters);
    // bytes at or past Size are blank.
    void FormatDumpLine(char* out, int64_t lineOffset, const unsigned char* bytes,
                        bool showAll) const;
    // The hex parts of the lines from the one holding first through the one
    // holding last (clamped to Size - 1), pending changes included. An empty
    // store when first lies past the end; nullptr when the file cannot be
    // opened or the lines would not fit into the free memory.
    std::unique_ptr<LineStore> DumpLines(int64_t first, int64_t last, bool showAll);

private:
    HexOpenResult TryOpen(const char* path, FileOutcome& failure);
    FileOutcome WriteChanges(const char* path);
    FileOutcome Copy(const char* source, const char* target, std::optional<ByteRange> range);
    void NoteRead(bool ok) { fileErrorState_ = ok ? kFileErrorNone : kFileErrorRead; }

    std::string path_;
    int64_t size_ = 0;
    int addressDigits_ = kMinAddressDigits;
    bool blockDevice_ = false;
    ChangeList changes_;
    int16_t fileErrorState_ = kFileErrorNone;
};
