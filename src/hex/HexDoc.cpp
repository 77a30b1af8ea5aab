// HexDoc: reads go straight to the file or device through short-lived
// FileObj handles; SaveChanges writes the pending bytes back in place.
//
// SaveChanges, in order (any failure stops and keeps every change):
//  1. open the file for writing without creating or truncating it;
//  2. check that every pending offset lies inside the file's current length
//     (a device's size), so writing never makes the file longer;
//  3. pwrite each run of consecutive changed bytes, checking every result;
//  4. fsync, then close (a failed close also counts);
//  5. only now drop the change list and take the path.
#include "hex/HexDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "hex/HexFileLength.h"
#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/FreeDeleter.h"
#include "platform/Memory.h"
#include "text/FileObj.h"

namespace {

// Changed bytes gathered into one pwrite.
constexpr size_t kSaveRunBytes = 4096;
// A new copy's mode before the umask.
constexpr mode_t kNewCopyMode = 0666;
// What one stored dump line costs: its text, the allocator's overhead and
// its slot in the store.
constexpr int64_t kDumpLineCost = kHexPartBufferSize + kLineOverheadBytes;

bool SameFile(int fd, const char* otherPath) {
    struct stat a {};
    struct stat b {};
    if (::fstat(fd, &a) != 0 || ::stat(otherPath, &b) != 0) {
        return false;
    }
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

using Block = std::unique_ptr<unsigned char, FreeDeleter>;

Block AllocBlock(size_t bytes) {
    return Block(static_cast<unsigned char*>(std::malloc(bytes)));
}

}  // namespace

HexOpenResult HexDoc::Open(const char* path, FileOutcome* outcome) {
    FileOutcome failure = FileOutcome::Failed(kLoadCannotOpen, FileStep::Open);
    const HexOpenResult result = TryOpen(path, failure);
    if (outcome) {
        *outcome = result == HexOpenResult::Ok ? FileOutcome{} : failure;
    }
    return result;
}

HexOpenResult HexDoc::TryOpen(const char* path, FileOutcome& failure) {
    FileObj file(path, kFileRead, false);
    if (file.Status() != kFileOk) {
        failure.error = file.Error();
        return HexOpenResult::CannotOpen;
    }
    // Only regular files and block devices: a pipe or a character device has
    // no length to show and no bytes to change in place.
    const HexFileLength length = MeasureHexFile(file.Handle());
    if (length.size < 0) {
        failure.error = length.error;
        return HexOpenResult::CannotOpen;
    }
    if (length.size > kMaxHexFileSize) {
        return HexOpenResult::TooLarge;
    }
    std::string newPath(path);
    file.Close();
    size_ = length.size;
    blockDevice_ = length.blockDevice;
    addressDigits_ = AddressDigitsFor(size_);
    changes_.Clear();
    path_ = std::move(newPath);
    fileErrorState_ = kFileErrorNone;
    return HexOpenResult::Ok;
}

int64_t HexDoc::LineCount() const {
    return (size_ + kBytesPerLine - 1) / kBytesPerLine;
}

uint8_t HexDoc::ReadByte(int64_t offset) {
    if (offset < 0) {
        return 0;
    }
    FileObj file(path_.c_str(), kFileRead, false);
    if (file.Status() != kFileOk) {
        NoteRead(false);
        return 0;
    }
    unsigned char byte = 0;
    size_t got = 0;
    if (file.Seek(offset, kSeekSet) >= 0) {
        got = file.Read(&byte, 1);
    }
    // A byte inside the document that cannot be read means the file was
    // truncated or failed underneath us; past the end there is nothing to read.
    NoteRead(file.Status() == kFileOk && (got == 1 || offset >= size_));
    return got == 1 ? byte : 0;
}

uint8_t HexDoc::ValueAt(int64_t offset) {
    if (const ByteChange* change = changes_.Find(offset)) {
        return change->NewValue;
    }
    return ReadByte(offset);
}

bool HexDoc::ReadLines(int64_t firstLine, int32_t lineCount, unsigned char* buffer,
                       size_t bufferSize) {
    const int32_t maxLines = static_cast<int32_t>(bufferSize / kBytesPerLine);
    if (lineCount > maxLines) {
        lineCount = maxLines;
    }
    if (lineCount <= 0 || firstLine < 0 || firstLine > kMaxHexFileSize / kBytesPerLine) {
        return true;
    }
    const size_t wanted = static_cast<size_t>(lineCount) * kBytesPerLine;
    std::memset(buffer, 0, wanted);
    FileObj file(path_.c_str(), kFileRead, false);
    if (file.Status() != kFileOk) {
        NoteRead(false);
        return false;
    }
    const int64_t start = firstLine * kBytesPerLine;
    int64_t expected = size_ - start;
    if (expected < 0) {
        expected = 0;
    }
    if (expected > static_cast<int64_t>(wanted)) {
        expected = static_cast<int64_t>(wanted);
    }
    size_t got = 0;
    if (expected > 0 && file.Seek(start, kSeekSet) >= 0) {
        got = file.Read(buffer, static_cast<size_t>(expected));
    }
    // The file may have grown since Open; bytes past Size stay zero.
    const bool ok = file.Status() == kFileOk && static_cast<int64_t>(got) == expected;
    NoteRead(ok);
    return ok;
}

int64_t HexDoc::ReadBlock(int64_t offset, int64_t count, unsigned char* buffer) {
    if (offset < 0 || count <= 0) {
        return 0;
    }
    FileObj file(path_.c_str(), kFileRead, false);
    if (file.Status() != kFileOk || file.Seek(offset, kSeekSet) < 0) {
        return 0;
    }
    const auto got = static_cast<int64_t>(file.Read(buffer, static_cast<size_t>(count)));
    if (IsModified()) {
        ApplyChanges(buffer, offset, got);
    }
    return got;
}

void HexDoc::ApplyChanges(unsigned char* buffer, int64_t offset, int64_t count) const {
    const int64_t end = offset + count;
    for (int32_t i = changes_.LowerBound(offset); i < changes_.Count(); ++i) {
        const ByteChange& change = changes_.At(i);
        if (change.Offset >= end) {
            break;
        }
        buffer[change.Offset - offset] = change.NewValue;
    }
}

SetByteResult HexDoc::SetByte(int64_t offset, uint8_t value) {
    if (offset < 0 || offset >= size_) {
        return SetByteResult::OutOfRange;
    }
    const ByteChange* existing = changes_.Find(offset);
    const uint8_t fileValue = existing != nullptr ? existing->OldValue : ReadByte(offset);
    // A guessed file value would be wrong twice over: typing it later would
    // drop the user's change, and an undo would write it back.
    if (existing == nullptr && fileErrorState_ != kFileErrorNone) {
        return SetByteResult::ReadFailed;
    }
    if (value == fileValue) {
        changes_.Remove(offset);
        return SetByteResult::Done;
    }
    switch (changes_.Insert(ByteChange{offset, value, fileValue})) {
        case ChangeInsert::Inserted:
        case ChangeInsert::Replaced:
            return SetByteResult::Done;
        case ChangeInsert::Full:
            return SetByteResult::ListFull;
        case ChangeInsert::NoMemory:
            break;
    }
    return SetByteResult::NoMemory;
}

bool HexDoc::UndoAt(int64_t offset) {
    return changes_.Remove(offset);
}

FileOutcome HexDoc::WriteChanges(const char* path) {
    FileObj file(path, kFileWrite, false);
    if (file.Status() != kFileOk) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target, file.Error());
    }
    const int fd = file.Handle();
    const HexFileLength length = MeasureHexFile(fd);
    if (length.size < 0) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target, length.error);
    }
    if (!changes_.Empty() && changes_.At(changes_.Count() - 1).Offset >= length.size) {
        // The file is shorter than the changes say: no call failed.
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Target);
    }
    unsigned char run[kSaveRunBytes];
    size_t runLength = 0;
    int64_t runStart = 0;
    for (int32_t i = 0; i < changes_.Count(); ++i) {
        const ByteChange& change = changes_.At(i);
        const bool continues =
            runLength > 0 && change.Offset == runStart + static_cast<int64_t>(runLength);
        if (runLength > 0 && (!continues || runLength == kSaveRunBytes)) {
            if (const int error =
                    WriteAllAt(fd, reinterpret_cast<const char*>(run), runLength, runStart)) {
                return FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, error);
            }
            runLength = 0;
        }
        if (runLength == 0) {
            runStart = change.Offset;
        }
        run[runLength++] = change.NewValue;
    }
    if (runLength > 0) {
        if (const int error =
                WriteAllAt(fd, reinterpret_cast<const char*>(run), runLength, runStart)) {
            return FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, error);
        }
    }
    // Devices and pipes cannot be flushed (EINVAL); a regular file must be.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, errno);
    }
    if (!file.Close()) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, errno);
    }
    changes_.Clear();
    path_ = path;
    return {};
}

bool HexDoc::SaveChanges(const char* path, FileOutcome* outcome) {
    const FileOutcome result = WriteChanges(path);
    if (outcome) {
        *outcome = result;
    }
    return result.Ok();
}

FileOutcome HexDoc::Copy(const char* source, const char* target, std::optional<ByteRange> range) {
    FileObj from(source, kFileRead, false);
    if (from.Status() != kFileOk) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Open, from.Error());
    }
    // Written in place (a target with other links), a copy onto the source
    // itself would destroy it before a byte was read.
    if (SameFile(from.Handle(), target)) {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target);
    }
    int64_t start = 0;
    int64_t end = 0;
    if (range.has_value()) {
        start = range->Start < 0 ? 0 : range->Start;
        end = range->End;
    } else {
        end = from.Size();
        if (end < 0) {
            return FileOutcome::Failed(kLoadCannotOpen, FileStep::Read, from.Error());
        }
    }
    const bool withChanges = range.has_value() && range->Start < range->End && IsModified();
    Block block = AllocBlock(kCopyBlockSize);
    if (!block) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Memory, ENOMEM);
    }
    ReplaceOptions options;
    options.newFileMode = kNewCopyMode;
    options.contentSize = [&] { return end > start ? end - start : 0; };
    // The target is written by the program's save rule: a new file renamed
    // over it, so a failing write leaves it as it was.
    const ReplaceResult result = ReplaceFileAtomically(target, options, [&](int fd) {
        WriteBehind behind(fd);
        int64_t position = start;
        while (position < end) {
            const int64_t left = end - position;
            const size_t wanted = left < static_cast<int64_t>(kCopyBlockSize)
                                      ? static_cast<size_t>(left)
                                      : kCopyBlockSize;
            const ssize_t got =
                ReadFullyAt(from.Handle(), reinterpret_cast<char*>(block.get()), wanted, position);
            if (got < 0) {
                return errno;
            }
            if (got == 0) {
                break;
            }
            if (withChanges) {
                ApplyChanges(block.get(), position, static_cast<int64_t>(got));
            }
            if (const int error = WriteAllBytes(fd, reinterpret_cast<const char*>(block.get()),
                                                static_cast<size_t>(got))) {
                return error;
            }
            behind.Wrote(static_cast<size_t>(got));
            position += got;
        }
        return 0;
    });
    return OutcomeOf(result);
}

bool HexDoc::CopyFile(const char* source, const char* target, std::optional<ByteRange> range,
                      FileOutcome* outcome) {
    const FileOutcome result = Copy(source, target, range);
    if (outcome) {
        *outcome = result;
    }
    return result.Ok();
}

void HexDoc::FormatDumpLine(char* out, int64_t lineOffset, const unsigned char* bytes,
                            bool showAll) const {
    const int64_t valid = size_ - lineOffset;
    const int validBytes =
        valid <= 0 ? 0 : (valid >= kBytesPerLine ? kBytesPerLine : static_cast<int>(valid));
    ::FormatDumpLine(out, lineOffset, bytes, validBytes, showAll, addressDigits_);
}

std::unique_ptr<LineStore> HexDoc::DumpLines(int64_t first, int64_t last,
                                             bool /*showAll: the hex part has no characters*/) {
    if (last > size_ - 1) {
        last = size_ - 1;
    }
    if (first < 0) {
        first = 0;
    }
    const int64_t firstLine = first / kBytesPerLine;
    const int64_t lastLine = last / kBytesPerLine;
    const int64_t lineCount = (first > last) ? 0 : lastLine - firstLine + 1;
    // Memory is overcommitted here: a dump that cannot fit must fail up
    // front, not take the program down halfway; nor can a store hold more
    // lines than MaxLines.
    if (lineCount > MaxLines || lineCount * kDumpLineCost > FreeMemory()) {
        return nullptr;
    }
    const auto storeLines = static_cast<int32_t>(lineCount);
    std::unique_ptr<LineStore> lines = LineStore::Create(storeLines, storeLines / 4 + 1);
    if (!lines || lineCount == 0) {
        return lines;
    }
    FileObj file(path_.c_str(), kFileRead, false);
    if (file.Status() != kFileOk) {
        return nullptr;
    }
    Block block = AllocBlock(kDumpBlockSize);
    if (!block) {
        return nullptr;
    }
    int64_t position = firstLine * kBytesPerLine;
    if (file.Seek(position, kSeekSet) < 0) {
        return nullptr;
    }
    int64_t line = firstLine;
    char text[kHexPartBufferSize];
    while (line <= lastLine) {
        const size_t got = file.Read(block.get(), kDumpBlockSize);
        if (got == 0) {
            break;
        }
        if (IsModified()) {
            ApplyChanges(block.get(), position, static_cast<int64_t>(got));
        }
        for (size_t at = 0; at < got && line <= lastLine; at += kBytesPerLine, ++line) {
            const int64_t lineOffset = position + static_cast<int64_t>(at);
            int64_t valid = static_cast<int64_t>(got - at);
            if (valid > size_ - lineOffset) {
                valid = size_ - lineOffset;
            }
            if (valid > kBytesPerLine) {
                valid = kBytesPerLine;
            }
            FormatHexPart(text, block.get() + at, static_cast<int>(valid));
            Line stored = nullptr;
            if (!MakeLine(text, kHexPartLength, &stored)) {
                return nullptr;
            }
            lines->Append(stored);
            if (lines->ErrorCode() != 0) {
                DropLine(stored);
                return nullptr;
            }
        }
        position += static_cast<int64_t>(got);
    }
    return lines;
}
