// DirListing: what the walk of a global search reads of one directory (its
// identity and its sorted entries), and DirReadAhead, which reads the
// directories below the one being walked on threads of their own so that a
// walk in its fixed order waits for the disk only where nothing was ahead.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class EntryKind { File, Directory, Other };

struct DirEntry {
    std::string name;
    EntryKind kind;  // a link counts as what it leads to; a dangling one as Other
};

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const;
};

struct DirListing {
    // The errno of a path that cannot be examined (0 when it can).
    int error = 0;
    bool isDirectory = false;
    FileId id;
    // False when the directory, or part of it, could not be read.
    bool whole = false;
    // Without "." and "..", ordered byte by byte.
    std::vector<DirEntry> entries;
};

// Names that begin with a dot: not listed by the dialog, never entered by
// the walk.
bool HiddenName(std::string_view name);

// Reads path (links followed) as the walk sees it.
DirListing ReadDirListing(const std::string& path);

class DirReadAhead {
public:
    // helpers threads read ahead (none: every directory is read when it is
    // asked for); they stop when cancel is set.
    DirReadAhead(unsigned helpers, const std::atomic<bool>* cancel);
    ~DirReadAhead();
    DirReadAhead(const DirReadAhead&) = delete;
    DirReadAhead& operator=(const DirReadAhead&) = delete;

    // Reads paths ahead, the first one first.
    void Ahead(const std::vector<std::string>& paths);
    // The listing of path, read ahead or read now; the subdirectories it
    // names are then read ahead, first one first.
    DirListing Get(const std::string& path);

private:
    enum class JobState { Queued, Reading, Done };
    struct Job {
        JobState state = JobState::Queued;
        DirListing listing;
    };

    void Work();
    // Queues path unless it is queued, read or too many are; called with
    // mutex_ held, as are the two below.
    bool Queue(const std::string& path);
    void WakeFor(size_t added);
    // Queues the visible subdirectories of listing, the directory at path,
    // unless it was met before under another path.
    void QueueBelow(const std::string& path, const DirListing& listing);

    const std::atomic<bool>* cancel_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable read_;
    // Paths to read, the next on top; an entry whose job is gone or started
    // is passed over.
    std::vector<std::string> stack_;
    std::unordered_map<std::string, Job> jobs_;
    std::unordered_set<FileId, FileIdHash> seen_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};
