/*
 * Recognises SZDD files and expands them through libmspack without giving the library any file
 * names. A table of callbacks replaces the library's file access: each "name" is really the
 * address of a Binding, which carries either the input descriptor or the output sink.
 * ReadSzddHeader and ExpandSzdd both rewind the descriptor, open it through such a binding and
 * close the header again before returning. Both therefore move the file position, while
 * HasSzddSignature leaves it alone.
 */
#include "setup/SzddReader.h"

#include <mspack.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace setup {

namespace {

constexpr unsigned char kSignature[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned char kQBasicSignature[] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};
// HasSzddSignature reads one block and compares it with both signatures, so their sizes must
// agree.
static_assert(sizeof(kSignature) == sizeof(kQBasicSignature));

// What libmspack's "file names" point at: the decompressor is handed the
// address of one of these instead of a name, so it reads our descriptor
// and writes into our sink.
struct Binding {
    int fd = -1;                                                     // input
    const std::function<bool(const char*, size_t)>* sink = nullptr;  // output
    int64_t written = 0;
    bool sinkStopped = false;
};

Binding* Bound(mspack_file* file) {
    return reinterpret_cast<Binding*>(file);
}

// The "name" comes from NameOf and is handed back unchanged as the file handle, which Bound later
// turns into the Binding again. Nothing is opened, so Close has nothing to release and the
// descriptor stays with the caller.
mspack_file* Open(mspack_system*, const char* name, int) {
    return reinterpret_cast<mspack_file*>(const_cast<char*>(name));
}

void Close(mspack_file*) {}

int Read(mspack_file* file, void* buffer, int bytes) {
    for (;;) {
        const ssize_t n = ::read(Bound(file)->fd, buffer, static_cast<size_t>(bytes));
        // A read interrupted by a signal is repeated; other errors pass on as -1, which libmspack
        // takes as a failed read.
        if (n >= 0 || errno != EINTR) {
            return static_cast<int>(n);
        }
    }
}

int Write(mspack_file* file, void* buffer, int bytes) {
    Binding* b = Bound(file);
    if (b->sink == nullptr ||
        !(*b->sink)(static_cast<const char*>(buffer), static_cast<size_t>(bytes))) {
        // The library only sees a failed write, so this flag is what lets ExpandSzdd tell a
        // stopping sink from a bad source.
        b->sinkStopped = true;
        return -1;
    }
    b->written += bytes;
    return bytes;
}

int Seek(mspack_file* file, off_t offset, int mode) {
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                       : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                                     : SEEK_END;
    return ::lseek(Bound(file)->fd, offset, whence) < 0 ? -1 : 0;
}

off_t Tell(mspack_file* file) {
    return ::lseek(Bound(file)->fd, 0, SEEK_CUR);
}

void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void Free(void* ptr) {
    std::free(ptr);
}

void Copy(void* src, void* dest, size_t bytes) {
    // libmspack passes the source first, memmove wants the destination first.
    std::memmove(dest, src, bytes);
}

// The initialisers are positional and must keep the member order of mspack_system.
mspack_system kSystem = {Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};
using Decompressor = std::unique_ptr<msszdd_decompressor, DecompressorDeleter>;

const char* NameOf(Binding& binding) {
    return reinterpret_cast<const char*>(&binding);
}

}  // namespace

bool HasSzddSignature(int fd) {
    unsigned char head[sizeof(kSignature)] = {};
    const ssize_t n = ::pread(fd, head, sizeof(head), 0);
    return n == static_cast<ssize_t>(sizeof(head)) &&
           (std::memcmp(head, kSignature, sizeof(head)) == 0 ||
            std::memcmp(head, kQBasicSignature, sizeof(head)) == 0);
}

std::optional<SzddHeader> ReadSzddHeader(int fd) {
    Decompressor d(mspack_create_szdd_decompressor(&kSystem));
    if (!d || ::lseek(fd, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    // The library keeps using this address until close, so the binding must outlive the header.
    Binding input{fd, nullptr, 0, false};
    msszddd_header* header = d->open(d.get(), NameOf(input));
    if (header == nullptr) {
        return std::nullopt;
    }
    // The values are copied out first, because close frees the header.
    const SzddHeader result{static_cast<int64_t>(header->length), header->missing_char};
    d->close(d.get(), header);
    return result;
}

ExpandStatus ExpandSzdd(int fd, const std::function<bool(const char*, size_t)>& sink) {
    Decompressor d(mspack_create_szdd_decompressor(&kSystem));
    if (!d || ::lseek(fd, 0, SEEK_SET) != 0) {
        return ExpandStatus::SourceError;
    }
    Binding input{fd, nullptr, 0, false};
    Binding output{-1, &sink, 0, false};
    msszddd_header* header = d->open(d.get(), NameOf(input));
    if (header == nullptr) {
        return ExpandStatus::SourceError;
    }
    const int64_t length = header->length;
    const int error = d->extract(d.get(), header, NameOf(output));
    d->close(d.get(), header);
    // This test comes before the error check, since a stopped sink also makes extract report an
    // error and would otherwise look like SourceError.
    if (output.sinkStopped) {
        return ExpandStatus::SinkStopped;
    }
    // A truncated file ends the expansion early without an error of its
    // own: the promised length is what tells.
    if (error != MSPACK_ERR_OK || output.written != length) {
        return ExpandStatus::SourceError;
    }
    return ExpandStatus::Ok;
}

}  // namespace setup
