// StreamSave: the runs of file lines, copied as they lie, and the lines in
// memory between them.
#include "text/StreamSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/FreeDeleter.h"
#include "text/FileSource.h"
#include "text/SaveParts.h"

namespace {

constexpr size_t kWriteBuffer = size_t{256} << 10;  // lines in memory are collected this much
constexpr size_t kCopyStep = size_t{8} << 20;       // a run is copied this much at a time
constexpr mode_t kNewFileMode = 0666;
constexpr char kCrLf[] = {'\r', '\n'};

// What the calls of the writer share: the save rule may call it twice (a
// refused rename is followed by a write in place).
struct SaveState {
    std::string keptCopy;        // told by the save rule before a write in place
    int keptFd = -1;             // the kept copy, open for reading
    std::vector<uint32_t> read;  // the sources whose file is being rewritten
    int writtenFd = -1;          // the file written, open for reading
    // For runs that copy_file_range cannot copy, made when first needed.
    std::unique_ptr<char, FreeDeleter> copyBuffer;

    ~SaveState() {
        if (keptFd >= 0) {
            ::close(keptFd);
        }
        if (writtenFd >= 0) {
            ::close(writtenFd);
        }
    }
};

// A descriptor for reading the file fd writes, whatever name it ends under.
int ReopenForReading(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

// Whether copy_file_range can say nothing about these files and a plain
// read and write must do.
bool CopyRangeUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF;
}

class StreamWriter {
public:
    StreamWriter(int fd, const LineStore& store, LineEnd lineEnd, SaveState& state, char* buffer)
        : fd_(fd),
          store_(store),
          state_(state),
          out_(fd, buffer, kWriteBuffer),
          behind_(fd),
          ending_(lineEnd == LineEnd::CrLf ? kCrLf : kCrLf + 1),
          endingLength_(lineEnd == LineEnd::CrLf ? 2 : 1) {}

    // 0, or the errno of the write that failed (ESTALE: a line's file
    // changed).
    int Run(const TextRange& r);

private:
    struct Piece {
        FileSource* source = nullptr;
        int64_t start = 0;
        int64_t end = 0;
        bool pendingEnd = false;  // a line end follows
    };

    int EndRun();
    int Copy(FileSource& source, int64_t start, int64_t end);
    // The descriptor source's bytes are read from: the kept copy when it is
    // the file being written.
    int ReaderOf(FileSource& source);
    // The file being written is rewritten in place: every source over it
    // reads the kept copy from now on.
    int TakeKeptCopy();
    int FlushBuffer() {
        if (!out_.Flush()) {
            return errno != 0 ? errno : EIO;
        }
        return 0;
    }

    int fd_;
    const LineStore& store_;
    SaveState& state_;
    textsave::BufferedWriter out_;
    WriteBehind behind_;
    const char* ending_;
    const int endingLength_;
    Piece run_;
    struct stat target_ {};
    bool copyRange_ = true;
};

int StreamWriter::ReaderOf(FileSource& source) {
    for (uint32_t id : state_.read) {
        if (id == source.Id()) {
            return state_.keptFd;
        }
    }
    return source.Fd();
}

int StreamWriter::TakeKeptCopy() {
    if (state_.keptCopy.empty()) {
        return 0;  // a new file: nothing is read from what it overwrites
    }
    for (FileSource* source : FileSourcesOf(target_.st_dev, target_.st_ino)) {
        if (state_.keptFd < 0) {
            state_.keptFd = ::open(state_.keptCopy.c_str(), O_RDONLY | O_CLOEXEC);
            if (state_.keptFd < 0) {
                return errno;
            }
        }
        state_.read.push_back(source->Id());
    }
    return 0;
}

int StreamWriter::Copy(FileSource& source, int64_t start, int64_t end) {
    const int in = ReaderOf(source);
    if (in < 0) {
        return EIO;
    }
    const bool ownBytes = in == source.Fd();
    off_t at = start;
    while (at < end) {
        const size_t step =
            end - at < static_cast<int64_t>(kCopyStep) ? static_cast<size_t>(end - at) : kCopyStep;
        ssize_t n = -1;
        if (copyRange_) {
            n = ::copy_file_range(in, &at, fd_, nullptr, step, 0);
            if (n < 0 && CopyRangeUnsupported(errno)) {
                copyRange_ = false;
            } else if (n < 0) {
                return errno;
            }
        }
        if (!copyRange_) {
            if (!state_.copyBuffer) {
                state_.copyBuffer.reset(static_cast<char*>(std::malloc(kCopyStep)));
                if (!state_.copyBuffer) {
                    return ENOMEM;
                }
            }
            char* const buffer = state_.copyBuffer.get();
            n = ReadFullyAt(in, buffer, step, at);
            if (n < 0) {
                return errno;
            }
            if (const int error = WriteAllBytes(fd_, buffer, static_cast<size_t>(n))) {
                return error;
            }
            at += n;
        }
        if (n == 0 || (ownBytes && !source.Check())) {
            return ESTALE;  // cut short, or changed by another program
        }
        source.Drop(in, at - n, n);
        behind_.Wrote(static_cast<size_t>(n));
    }
    return 0;
}

int StreamWriter::EndRun() {
    if (run_.source == nullptr) {
        return 0;
    }
    if (const int error = FlushBuffer()) {
        return error;
    }
    if (const int error = Copy(*run_.source, run_.start, run_.end)) {
        return error;
    }
    if (run_.pendingEnd) {
        out_.Put(ending_, static_cast<size_t>(endingLength_));
    }
    run_ = Piece{};
    return 0;
}

int StreamWriter::Run(const TextRange& r) {
    if (::fstat(fd_, &target_) != 0) {
        return errno;
    }
    if (const int error = TakeKeptCopy()) {
        return error;
    }
    for (int32_t i = r.FromLine; i <= r.ToLine; ++i) {
        const bool ending = i < r.ToLine;
        const size_t from = i == r.FromLine ? static_cast<size_t>(r.FromCol) : 0;
        FileLineRef ref;
        FileSource* source = nullptr;
        if (store_.FileLineAt(i, ref)) {
            source = FileSourceById(ref.source);
            if (source == nullptr || source->Changed()) {
                return ESTALE;
            }
            const size_t to =
                i == r.ToLine ? static_cast<size_t>(r.ToCol) : static_cast<size_t>(ref.length);
            if (from == 0 && to == static_cast<size_t>(ref.length)) {
                // The line as it lies: it joins the run when it follows the
                // run's last line in the file with a line end of the kind
                // written between them.
                if (run_.source == source && run_.pendingEnd &&
                    source->UniformLineEnd() == endingLength_ &&
                    ref.offset == run_.end + endingLength_) {
                    run_.end = ref.offset + ref.length;
                } else {
                    if (const int error = EndRun()) {
                        return error;
                    }
                    run_ = Piece{source, ref.offset, ref.offset + ref.length, false};
                }
                run_.pendingEnd = ending;
                continue;
            }
        }
        if (const int error = EndRun()) {
            return error;
        }
        const char* text = store_.Get(i);
        const size_t to = i == r.ToLine ? static_cast<size_t>(r.ToCol) : store_.LengthAt(i);
        if (source != nullptr && source->Changed()) {
            return ESTALE;  // the copy of its text could not be read
        }
        if (to > from) {
            out_.Put(text + from, to - from);
        }
        if (ending) {
            out_.Put(ending_, static_cast<size_t>(endingLength_));
        }
        if (out_.Failed()) {
            return FlushBuffer();
        }
    }
    if (const int error = EndRun()) {
        return error;
    }
    return FlushBuffer();
}

}  // namespace

FileOutcome SaveStreamed(const char* fileName, const LineStore& store, const TextRange& r,
                         LineEnd lineEnd, FileSource** written) {
    if (written != nullptr) {
        *written = nullptr;
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kWriteBuffer)));
    if (!buffer) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Memory, ENOMEM);
    }
    SaveState state;
    ReplaceOptions options;
    options.newFileMode = kNewFileMode;
    options.contentSize = [&] { return textsave::SaveRangeBytes(store, r, lineEnd); };
    options.keptCopyMade = [&state](const std::string& path) { state.keptCopy = path; };
    const ReplaceResult result = ReplaceFileAtomically(fileName, options, [&](int fd) {
        if (written != nullptr) {
            if (state.writtenFd >= 0) {
                ::close(state.writtenFd);
            }
            state.writtenFd = ReopenForReading(fd);
        }
        StreamWriter writer(fd, store, lineEnd, state, buffer.get());
        return writer.Run(r);
    });
    // A file rewritten in place holds other bytes now (or its old ones
    // again, with another time): its lines are read from the kept copy,
    // which holds what they were.
    for (uint32_t id : state.read) {
        if (FileSource* source = FileSourceById(id)) {
            const int copy = ::fcntl(state.keptFd, F_DUPFD_CLOEXEC, 0);
            if (copy >= 0) {
                source->Replace(copy);
            }
        }
    }
    if (result.Ok() && written != nullptr && state.writtenFd >= 0) {
        int error = 0;
        *written = FileSource::Adopt(state.writtenFd, error);
        state.writtenFd = -1;
    }
    return OutcomeOf(result);
}
