// The dialog's listings and the walk over the chosen directory trees.
#include "grep/FileList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "grep/GrepOptions.h"
#include "platform/Memory.h"
#include "platform/Wildcard.h"

namespace {

size_t capacity = kFileListCapacity;

// Paths are kept in blocks of this size; a path is never split.
constexpr size_t kPathBlock = 1 << 20;
// How often, in paths listed, the walk asks how much memory is left.
constexpr size_t kMemoryCheckEvery = 1 << 16;

}  // namespace

void SetFileListCapacityForTesting(size_t value) {
    capacity = value == 0 ? kFileListCapacity : value;
}

bool FileNameLess(const std::string& a, const std::string& b) {
    return a < b;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool PathList::Add(std::string_view dir, std::string_view name) {
    const bool slash = dir.empty() || dir.back() != '/';
    const size_t length = dir.size() + (slash ? 1 : 0) + name.size();
    const size_t need = length + 1;
    try {
        if (paths_.size() == paths_.capacity()) {
            paths_.reserve(paths_.empty() ? 1024 : paths_.size() * 2);
        }
        if (blocks_.empty() || kPathBlock - used_ < need) {
            blocks_.emplace_back(new char[std::max(kPathBlock, need)]);
            used_ = 0;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, dir.data(), dir.size());
    size_t n = dir.size();
    if (slash) {
        at[n++] = '/';
    }
    std::memcpy(at + n, name.data(), name.size());
    at[length] = '\0';
    used_ += need;
    paths_.push_back(at);
    return true;
}

namespace {

enum class EntryKind { File, Directory, Other };

struct DirEntry {
    std::string name;
    EntryKind kind;
};

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

EntryKind KindOf(const std::string& dir, const dirent* entry) {
    switch (entry->d_type) {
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
    if (::stat(JoinPath(dir, entry->d_name).c_str(), &st) != 0) {
        return EntryKind::Other;
    }
    return S_ISREG(st.st_mode)   ? EntryKind::File
           : S_ISDIR(st.st_mode) ? EntryKind::Directory
                                 : EntryKind::Other;
}

// The entries of dir except "." and "..", in FileNameLess order. False when
// the directory, or part of it, cannot be read.
bool ReadDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
    entries.clear();
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
    if (!d) {
        return false;
    }
    bool whole = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(d.get());
        if (entry == nullptr) {
            whole = errno == 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        entries.push_back({std::string(name), KindOf(dir, entry)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return FileNameLess(a.name, b.name); });
    return whole;
}

std::vector<DirEntry> ReadDirectory(const std::string& dir) {
    std::vector<DirEntry> entries;
    ReadDirectory(dir, entries);
    return entries;
}

bool Hidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// A path the system takes: shorter than PATH_MAX with its zero byte.
bool FitsPathLimit(size_t dirLength, size_t nameLength) {
    return dirLength + 1 + nameLength < PATH_MAX;
}

struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(id.ino) * 0x9E3779B97F4A7C15ULL ^
                                     static_cast<uint64_t>(id.dev));
    }
};

class TreeWalk {
public:
    TreeWalk(const std::vector<std::string>& patterns, FileList& list,
             const std::function<void()>& onFile, const std::function<void()>& onDirectory,
             const std::atomic<bool>* cancel)
        : patterns_(patterns),
          list_(list),
          onFile_(onFile),
          onDirectory_(onDirectory),
          cancel_(cancel) {}

    // Whether the run was cancelled.
    bool Cancelled() const {
        return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
    }

    // Marks dir as walked without walking it.
    void MarkWalked(const std::string& dir) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            walked_.insert({st.st_dev, st.st_ino});
        }
    }

    // Lists path when there is room, else counts it as left out.
    void AddFile(std::string_view dir, std::string_view name) {
        if (!FitsPathLimit(dir.size(), name.size())) {
            ++list_.leftOut.beyondPathLimit;
            return;
        }
        if (full_ || !Room() || !list_.paths.Add(dir, name)) {
            if (!full_ && list_.paths.size() < capacity) {
                list_.leftOut.outOfMemory = true;
            }
            full_ = true;
            ++list_.leftOut.beyondCapacity;
            return;
        }
        if (onFile_) {
            onFile_();
        }
    }

    void Walk(const std::string& dir) {
        if (Cancelled()) {
            return;
        }
        if (dir.size() >= PATH_MAX) {
            ++list_.leftOut.beyondPathLimit;
            return;
        }
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0) {
            ++(errno == ENAMETOOLONG ? list_.leftOut.beyondPathLimit
                                     : list_.leftOut.unreadableDirs);
            return;
        }
        if (!S_ISDIR(st.st_mode) || !walked_.insert({st.st_dev, st.st_ino}).second) {
            return;
        }
        if (onDirectory_) {
            onDirectory_();
        }
        std::vector<DirEntry> entries;
        if (!ReadDirectory(dir, entries)) {
            ++list_.leftOut.unreadableDirs;
        }
        std::vector<bool> listed(entries.size(), false);
        for (const std::string& pattern : patterns_) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].kind != EntryKind::File || listed[i] ||
                    !WildcardMatch(pattern, entries[i].name)) {
                    continue;
                }
                if (Cancelled()) {
                    return;
                }
                listed[i] = true;
                AddFile(dir, entries[i].name);
            }
        }
        for (const DirEntry& entry : entries) {
            if (entry.kind == EntryKind::Directory && !Hidden(entry.name)) {
                Walk(JoinPath(dir, entry.name));
            }
        }
    }

private:
    // Whether a further path may be listed: below the capacity and, checked
    // now and then, with memory to spare.
    bool Room() const {
        const size_t n = list_.paths.size();
        if (n >= capacity) {
            return false;
        }
        return n % kMemoryCheckEvery != kMemoryCheckEvery - 1 ||
               FreeMemory() >= kFileListMemoryReserve;
    }

    const std::vector<std::string>& patterns_;
    FileList& list_;
    const std::function<void()>& onFile_;
    const std::function<void()>& onDirectory_;
    const std::atomic<bool>* cancel_;
    std::unordered_set<FileId, FileIdHash> walked_;
    bool full_ = false;
};

}  // namespace

bool ListSpecFiles(const std::string& dir, std::string_view spec, std::vector<std::string>& names) {
    names.clear();
    const std::vector<std::string> patterns = SplitFileSpec(spec);
    if (std::all_of(patterns.begin(), patterns.end(),
                    [](const std::string& p) { return p.empty(); })) {
        return false;
    }
    for (const DirEntry& entry : ReadDirectory(dir)) {
        if (entry.kind != EntryKind::File || Hidden(entry.name)) {
            continue;
        }
        if (std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
                return !p.empty() && WildcardMatch(p, entry.name);
            })) {
            names.push_back(entry.name);
        }
    }
    return true;
}

std::vector<std::string> ListSubdirectories(const std::string& dir) {
    std::vector<std::string> names;
    if (dir != "/") {
        names.emplace_back("..");
    }
    for (const DirEntry& entry : ReadDirectory(dir)) {
        if (entry.kind == EntryKind::Directory && !Hidden(entry.name)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

FileList BuildFileList(const GrepOptions& opts, const std::function<void()>& onFile,
                       const std::function<void()>& onDirectory, const std::atomic<bool>* cancel) {
    FileList list;
    list.leftOut.capacity = capacity;
    std::vector<std::string> patterns = SplitFileSpec(opts.fileSpec);
    std::erase_if(patterns, [](const std::string& p) { return p.empty(); });
    TreeWalk walk(patterns, list, onFile, onDirectory, cancel);
    for (const std::string& name : opts.chosenFiles) {
        walk.AddFile(opts.directory, name);
    }
    if (!opts.subdirectories || opts.chosenDirs.empty()) {
        return list;
    }
    walk.MarkWalked(opts.directory);
    for (const std::string& dir : opts.chosenDirs) {
        if (walk.Cancelled()) {
            break;
        }
        walk.Walk(JoinPath(opts.directory, dir));
    }
    return list;
}
