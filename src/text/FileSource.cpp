// FileSource: the table of sources, the block cache and the reading side of
// file lines (FileLine.h).
#include "text/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/FileIo.h"
#include "text/LineStore.h"

namespace {

constexpr int kBlockKeyShift = 48;  // a cache key: the source's serial above the block's index

// The table: a source's id is its index. Lookups read it without a lock; ids
// are given and taken back under the lock.
std::array<std::atomic<FileSource*>, kMaxFileSources> gSources{};
// Each source gets a serial of its own, so that nothing kept of a source
// that is gone can be taken for a later one with the same id.
std::array<std::atomic<uint64_t>, kMaxFileSources> gSerials{};
std::atomic<uint64_t> gNextSerial{1};
std::mutex gTableLock;
std::atomic<size_t> gLive{0};

// Seconds and nanoseconds as one number, so that Check compares times at full precision: 2 s and 5
// ns give 2000000005.
int64_t MtimeNs(const struct stat& st) {
    constexpr int64_t kNsPerSecond = 1000000000;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
}

// 0 stands for no source: gNextSerial starts at 1, and DropRefs puts 0 back when an id becomes
// free.
uint64_t SerialOf(uint32_t id) {
    return id < kMaxFileSources ? gSerials[id].load(std::memory_order_acquire) : 0;
}

// The blocks read lately, the least recently used one given up first.
class BlockCache {
public:
    // Copies n bytes at offset of source into out, reading the blocks that
    // are not held; false when a read fails.
    bool Read(FileSource& source, uint64_t serial, int64_t offset, char* out, size_t n) {
        // Held through the disk reads too, because the pointer Find returns is good only until
        // another Find drops that block.
        std::lock_guard<std::mutex> lock(lock_);
        while (n > 0) {
            // A range may span blocks. If blocks held 100 bytes, 80 bytes at offset 250 would take
            // 50 from block 2 at position 50, then 30 from the start of block 3.
            const int64_t index = offset / static_cast<int64_t>(kCacheBlockBytes);
            const auto within =
                static_cast<size_t>(offset % static_cast<int64_t>(kCacheBlockBytes));
            const Block* block = Find(source, serial, index);
            // The file's last block can be shorter than the others, so a position beyond its bytes
            // fails here and the subtraction below cannot wrap.
            if (block == nullptr || within >= block->size) {
                return false;
            }
            const size_t take = std::min(n, block->size - within);
            std::memcpy(out, block->bytes.get() + within, take);
            out += take;
            offset += static_cast<int64_t>(take);
            n -= take;
        }
        return true;
    }
    // Gives up every block of the source with this serial.
    void Forget(uint64_t serial) {
        std::lock_guard<std::mutex> lock(lock_);
        for (auto it = blocks_.begin(); it != blocks_.end();) {
            // Shifting the block index out leaves the serial, so one pass over the list finds the
            // source's blocks whatever their index.
            if (it->key >> kBlockKeyShift == serial) {
                held_ -= it->size;
                index_.erase(it->key);
                it = blocks_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Block {
        uint64_t key = 0;
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };

    // Returns the block from the list, or reads it in after evicting others; nullptr when it lies
    // past the end, memory runs out or the read fails. The caller must hold lock_.
    const Block* Find(FileSource& source, uint64_t serial, int64_t index) {
        const uint64_t key = (serial << kBlockKeyShift) | static_cast<uint64_t>(index);
        if (const auto found = index_.find(key); found != index_.end()) {
            // Splicing moves the node to the front without copying it, so the iterators kept in
            // index_ stay valid.
            blocks_.splice(blocks_.begin(), blocks_, found->second);
            return &*found->second;
        }
        const int64_t start = index * static_cast<int64_t>(kCacheBlockBytes);
        const int64_t rest = source.Size() - start;
        if (rest <= 0) {
            return nullptr;
        }
        const size_t size = rest < static_cast<int64_t>(kCacheBlockBytes)
                                ? static_cast<size_t>(rest)
                                : kCacheBlockBytes;
        Block block;
        // The least recently used block makes room, and lends its bytes.
        while (!blocks_.empty() && held_ + size > kBlockCacheBytes) {
            Block& last = blocks_.back();
            held_ -= last.size;
            index_.erase(last.key);
            if (!block.bytes && last.size == kCacheBlockBytes) {
                block.bytes = std::move(last.bytes);
            }
            blocks_.pop_back();
        }
        if (!block.bytes) {
            block.bytes.reset(new (std::nothrow) char[kCacheBlockBytes]);
            if (!block.bytes) {
                return nullptr;
            }
        }
        // The block is not in the list yet, so a failed read leaves nothing half filled behind;
        // blocks evicted for it are already out of held_ and index_.
        if (!source.ReadAt(start, block.bytes.get(), size)) {
            return nullptr;
        }
        block.key = key;
        block.size = size;
        try {
            blocks_.push_front(std::move(block));
            index_[key] = blocks_.begin();
        } catch (const std::bad_alloc&) {
            // If push_front threw, the front is some other block and stays; if the index threw,
            // the new block is at the front and must go, or it would sit in the list unindexed.
            // held_ has not counted it yet in either case.
            if (!blocks_.empty() && blocks_.front().key == key) {
                blocks_.pop_front();
            }
            return nullptr;
        }
        held_ += size;
        return &blocks_.front();
    }

    std::mutex lock_;
    std::list<Block> blocks_;
    std::unordered_map<uint64_t, std::list<Block>::iterator> index_;
    size_t held_ = 0;
};

BlockCache& Cache() {
    static BlockCache* cache = new BlockCache;  // lives to the very end, as lines may
    return *cache;
}

// The copies FileLineText hands out, one ring per thread.
struct LineView {
    const char* slot = nullptr;
    // The same slot bits can come back once an id is given to another file; the serial keeps an
    // old copy from answering for the new line.
    uint64_t serial = 0;
    std::string text;
};
struct ViewRing {
    std::array<LineView, kFileLineViews> views;
    size_t next = 0;
};

// What a line that cannot be vouched for reads as.
const char* ZeroLine() {
    static const char zeros[MaxLineLength + 1] = {};
    return zeros;
}

}  // namespace

FileSource::FileSource(uint32_t id, int fd) : id_(id), fd_(fd) {}

FileSource::~FileSource() {
    ::close(fd_);
}

FileSource* FileSource::Open(const std::string& path, int& error) {
    // Without blocking: a pipe of that name must not be waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    return Adopt(fd, error);
}

// Takes over fd in every case: the new source closes it in its destructor, and each failure path
// closes it before returning nullptr.
FileSource* FileSource::Adopt(int fd, int& error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return nullptr;
    }
    // Offsets are packed into 42 bits of a slot, so a larger file would have lines whose offsets
    // lose their top bits.
    if (st.st_size > kMaxFileLineOffset) {
        error = EFBIG;
        ::close(fd);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gTableLock);
    for (uint32_t id = 0; id < kMaxFileSources; ++id) {
        if (gSources[id].load(std::memory_order_relaxed) != nullptr) {
            continue;
        }
        auto* source = new (std::nothrow) FileSource(id, fd);
        if (source == nullptr) {
            error = ENOMEM;
            ::close(fd);
            return nullptr;
        }
        // Size, identity and time are recorded before the source is published below, since lookups
        // read the table without the lock.
        source->Stamp();
        // The first reference belongs to the caller, which keeps the source alive before any line
        // refers to it.
        source->refs_.store(1, std::memory_order_relaxed);
        // The serial is stored before the pointer, so a thread that finds the source in the table
        // also sees its serial.
        gSerials[id].store(gNextSerial.fetch_add(1), std::memory_order_release);
        gSources[id].store(source, std::memory_order_release);
        gLive.fetch_add(1);
        return source;
    }
    // All kMaxFileSources ids are in use.
    error = EMFILE;
    ::close(fd);
    return nullptr;
}

bool FileSource::Stamp() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return false;
    }
    size_ = st.st_size;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    mtimeNs_ = MtimeNs(st);
    return true;
}

void FileSource::DropRefs(int64_t n) {
    // fetch_sub yields the count before the subtraction, so equality means it reached zero:
    // dropping 5 of 5 goes on, dropping 2 of 5 returns here.
    if (refs_.fetch_sub(n, std::memory_order_acq_rel) != n) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(gTableLock);
        gSources[id_].store(nullptr, std::memory_order_release);
        // Must come before the serial is zeroed, as the serial is what finds the blocks. The
        // cache's lock is taken inside the table's lock; code holding the cache's lock must not
        // take the table's.
        Cache().Forget(gSerials[id_].load());
        gSerials[id_].store(0, std::memory_order_release);
        gLive.fetch_sub(1);
    }
    delete this;
}

void FileSource::MarkChanged() {
    changed_.store(true, std::memory_order_release);
}

// Compares the open descriptor with what Stamp or Replace recorded. Once a difference or a failed
// fstat is seen, the source stays marked and later calls return false without asking the system.
bool FileSource::Check() {
    if (Changed()) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_ino != inode_ || st.st_dev != device_ ||
        st.st_size != size_ || MtimeNs(st) != mtimeNs_) {
        MarkChanged();
        return false;
    }
    return true;
}

bool FileSource::ReadAt(int fd, int64_t offset, char* out, size_t n) {
    // The range must lie wholly within the recorded size: with size 100, 10 bytes at offset 90
    // pass and 11 are refused, without marking the file changed.
    if (Changed() || offset < 0 || offset + static_cast<int64_t>(n) > size_) {
        return false;
    }
    const ssize_t got = ReadFullyAt(fd, out, n, offset);
    if (got != static_cast<ssize_t>(n)) {
        // Cut short, or the disk failed: nothing of it can be trusted.
        MarkChanged();
        return false;
    }
    // Checked after the read, so that a change made while the bytes were being copied is noticed
    // too; on false the contents of out must not be used.
    return Check();
}

bool FileSource::ReadCached(int64_t offset, char* out, size_t n) {
    if (Changed()) {
        return false;
    }
    // Blocks already held are copied without another look at the file, so a change on disk shows
    // only once something marks the source.
    return Cache().Read(*this, SerialOf(id_), offset, out, n);
}

int FileSource::OpenReader() const {
    // Opening through /proc gives a descriptor with its own open file description, which dup would
    // share, so the sequential advice below affects this reader only. It also works after the path
    // was renamed or removed. The caller closes the result.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    const int own = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (own >= 0 && (::fstat(own, &st) != 0 || st.st_ino != inode_ || st.st_dev != device_)) {
        ::close(own);
        return -1;
    }
    if (own >= 0) {
        ::posix_fadvise(own, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return own;
}

void FileSource::Drop(int fd, int64_t offset, int64_t n) const {
    // A length of 0 would mean everything up to the end of the file to posix_fadvise, hence the
    // test of n.
    if (dropBehind_.load(std::memory_order_relaxed) && n > 0) {
        ::posix_fadvise(fd, offset, n, POSIX_FADV_DONTNEED);
    }
}

// Takes over fd, closing it on failure. The recorded size, the serial and the cached blocks stay
// as they are, so the new file must hold the same bytes at the same offsets; another length makes
// the next Check mark the source changed.
bool FileSource::Replace(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    ::close(fd_);
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    mtimeNs_ = MtimeNs(st);
    return true;
}

FileSource* FileSourceById(uint32_t id) {
    return id < kMaxFileSources ? gSources[id].load(std::memory_order_acquire) : nullptr;
}

// The pointers carry no reference of their own, so they hold only while something else keeps those
// sources alive.
std::vector<FileSource*> FileSourcesOf(uint64_t device, uint64_t inode) {
    std::vector<FileSource*> found;
    for (uint32_t id = 0; id < kMaxFileSources; ++id) {
        FileSource* source = FileSourceById(id);
        if (source != nullptr && source->Device() == device && source->Inode() == inode) {
            found.push_back(source);
        }
    }
    return found;
}

size_t LiveFileSources() {
    return gLive.load();
}

const char* FileLineText(const char* slot) {
    const FileLineRef ref = FileLineOf(slot);
    if (ref.length == 0) {
        return nullptr;
    }
    FileSource* source = FileSourceById(ref.source);
    const uint64_t serial = SerialOf(ref.source);
    if (source == nullptr || source->Changed()) {
        return ZeroLine();
    }
    thread_local ViewRing ring;
    for (LineView& view : ring.views) {
        if (view.slot == slot && view.serial == serial) {
            return view.text.c_str();
        }
    }
    LineView& view = ring.views[ring.next];
    ring.next = (ring.next + 1) % ring.views.size();
    // Cleared until the text is complete: if the resize or the read fails, no later lookup can
    // match this view, as a file line's slot is never null.
    view.slot = nullptr;
    try {
        view.text.resize(static_cast<size_t>(ref.length));
    } catch (const std::bad_alloc&) {
        return ZeroLine();
    }
    if (!source->ReadCached(ref.offset, view.text.data(), view.text.size())) {
        return ZeroLine();
    }
    view.slot = slot;
    view.serial = serial;
    return view.text.c_str();
}

int32_t FileLineLength(const char* slot) {
    const FileLineRef ref = FileLineOf(slot);
    const FileSource* source = FileSourceById(ref.source);
    return source != nullptr && !source->Changed() ? ref.length : 0;
}

char* CopyFileLine(const char* slot, bool& ok) {
    ok = true;
    const FileLineRef ref = FileLineOf(slot);
    if (ref.length == 0) {
        return nullptr;
    }
    FileSource* source = FileSourceById(ref.source);
    // Allocated with malloc, so the caller releases it with free; the extra byte is for the
    // terminator.
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(ref.length) + 1));
    if (text == nullptr || source == nullptr ||
        !source->ReadCached(ref.offset, text, static_cast<size_t>(ref.length))) {
        std::free(text);
        ok = false;
        return nullptr;
    }
    text[ref.length] = '\0';
    return text;
}

// Call it once for each slot given up, empty lines included: the length is not looked at, so they
// count like the others.
void ReleaseFileLine(const char* slot) {
    if (FileSource* source = FileSourceById(FileLineOf(slot).source)) {
        source->DropLines(1);
    }
}
