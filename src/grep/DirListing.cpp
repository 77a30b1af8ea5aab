// Reading a directory for the walk, and reading ahead of it.
#include "grep/DirListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

#include "grep/FileList.h"

namespace {

// Directories read ahead and not yet asked for (queued, being read or read)
// at most; past it the walk reads what it needs itself.
constexpr size_t kAheadDirs = 4096;
// Each thread that reads a directory holds a buffer of this size on its own stack; a larger
// directory takes several rounds of getdents64.
constexpr size_t kDentsBuffer = 32 * 1024;

EntryKind KindOfMode(mode_t mode) {
    return S_ISREG(mode)   ? EntryKind::File
           : S_ISDIR(mode) ? EntryKind::Directory
                           : EntryKind::Other;
}

// Takes the kind from the directory record where that settles it, which saves a stat per entry.
// Links and file systems that report DT_UNKNOWN go on to the stat below; sockets, devices and
// pipes are Other at once.
EntryKind KindOf(int dirFd, const char* name, unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Directory;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::Other;
    }
    struct stat st {};
    // Flag 0 follows links, so a link to a directory becomes Directory, while a dangling one makes
    // the call fail and ends as Other.
    return ::fstatat(dirFd, name, &st, 0) == 0 ? KindOfMode(st.st_mode) : EntryKind::Other;
}

}  // namespace

bool HiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

size_t FileIdHash::operator()(const FileId& id) const {
    // The multiplication spreads neighbouring inode numbers over the 64 bits before the device is
    // mixed in; unsigned overflow just wraps.
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.ino) * 0x9E3779B97F4A7C15ULL ^
                                 static_cast<uint64_t>(id.dev));
}

DirListing ReadDirListing(const std::string& path) {
    DirListing listing;
    // O_DIRECTORY makes the open fail for a plain file, which then takes the stat branch below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd < 0) {
        // Not a directory, or one that cannot be opened: what it is all the
        // same, so that it counts as walked once.
        if (::stat(path.c_str(), &st) != 0) {
            listing.error = errno;
            return listing;
        }
        // whole stays false here, so an unreadable directory differs from an empty one, which has
        // whole set and no entries.
        listing.isDirectory = S_ISDIR(st.st_mode);
        listing.id = {st.st_dev, st.st_ino};
        return listing;
    }
    if (::fstat(fd, &st) != 0) {
        listing.error = errno;
        ::close(fd);
        return listing;
    }
    listing.isDirectory = true;
    listing.id = {st.st_dev, st.st_ino};
    listing.whole = true;
    alignas(dirent64) char buffer[kDentsBuffer];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) {
            // 0 means the end was reached, a negative result an error; entries gathered before an
            // error are kept.
            listing.whole = got == 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Records vary in length, so the step comes before the continue below; skipping "."
            // without it would loop forever.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            listing.entries.push_back({name, KindOf(fd, name, entry->d_type)});
        }
    }
    ::close(fd);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return listing;
}

DirReadAhead::DirReadAhead(unsigned helpers, const std::atomic<bool>* cancel) : cancel_(cancel) {
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            // When the system refuses another thread, the ones already started carry on; with none
            // at all, Get and Ahead work without a queue.
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

DirReadAhead::~DirReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a helper between testing its condition and going to sleep
        // cannot miss the wake-up.
        stop_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

DirListing DirReadAhead::Get(const std::string& path) {
    if (threads_.empty()) {
        return ReadDirListing(path);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = jobs_.find(path);
    if (it != jobs_.end() && it->second.state != JobState::Queued) {
        // The element stays where it is while others are added.
        Job& job = it->second;
        // Waiting releases the mutex, so the helper can store its result. Work tests for stop and
        // cancel only before it takes a job, so one being read is still finished.
        read_.wait(lock, [&] { return job.state == JobState::Done; });
        DirListing listing = std::move(job.listing);
        // Erased by key, since jobs added during the wait may have rehashed the map and
        // invalidated the iterator.
        jobs_.erase(path);
        return listing;
    }
    if (it != jobs_.end()) {
        // Its path remains on stack_; Work passes over it when it finds no queued job.
        jobs_.erase(it);  // queued only: read here, now
    }
    lock.unlock();
    DirListing listing = ReadDirListing(path);
    lock.lock();
    // The insert succeeds once per directory identity, so a link leading back to a parent queues
    // nothing more.
    if (listing.isDirectory && seen_.insert(listing.id).second) {
        QueueBelow(path, listing);
    }
    return listing;
}

void DirReadAhead::Ahead(const std::vector<std::string>& paths) {
    if (threads_.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    size_t added = 0;
    // stack_ is last in, first out: for a, b, c the pushes run c, b, a, and a is read first.
    for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
        added += Queue(*p) ? 1 : 0;
    }
    WakeFor(added);
}

bool DirReadAhead::Queue(const std::string& path) {
    // try_emplace comes last so that a refused path leaves no job behind.
    if (jobs_.size() >= kAheadDirs || path.size() >= PATH_MAX || !jobs_.try_emplace(path).second) {
        return false;
    }
    stack_.push_back(path);
    return true;
}

void DirReadAhead::WakeFor(size_t added) {
    for (size_t k = 0; k < added && k < threads_.size(); ++k) {
        queued_.notify_one();
    }
}

void DirReadAhead::QueueBelow(const std::string& path, const DirListing& listing) {
    size_t added = 0;
    for (auto e = listing.entries.rbegin(); e != listing.entries.rend(); ++e) {
        if (e->kind == EntryKind::Directory && !HiddenName(e->name)) {
            added += Queue(JoinPath(path, e->name)) ? 1 : 0;
        }
    }
    WakeFor(added);
}

void DirReadAhead::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] {
            return stop_ || !stack_.empty() ||
                   (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed));
        });
        if (stop_ || (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed))) {
            return;
        }
        const std::string path = std::move(stack_.back());
        stack_.pop_back();
        auto it = jobs_.find(path);
        if (it == jobs_.end() || it->second.state != JobState::Queued) {
            continue;
        }
        // Marked before the mutex is released, so that Get waits for this read instead of starting
        // a second one.
        it->second.state = JobState::Reading;
        lock.unlock();
        DirListing listing = ReadDirListing(path);
        lock.lock();
        // The job stays while it is read: the walk waits for it instead.
        it = jobs_.find(path);
        if (listing.isDirectory && seen_.insert(listing.id).second) {
            QueueBelow(path, listing);
        }
        it->second.listing = std::move(listing);
        it->second.state = JobState::Done;
        // read_ is shared by all paths, so a woken Get checks the state of its own job again.
        read_.notify_all();
    }
}
