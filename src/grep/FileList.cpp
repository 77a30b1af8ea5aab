// The dialog's listings and the walk over the chosen directory trees.
#include "grep/FileList.h"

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

#include "grep/DirListing.h"
#include "grep/GrepOptions.h"
#include "platform/Memory.h"
#include "platform/Wildcard.h"

namespace {

// Gives the dialog the files and subdirectories of one directory, and collects the paths of a run.
// For a run, BuildFileList makes one TreeWalk, which takes the chosen files first and then goes
// down each chosen tree, pattern by pattern in every directory. AddFile puts each path into the
// PathList or counts it in leftOut when it is too long or finds no room. One thread adds while
// others read, so PathList moves nothing it holds and publishes its size last. This variable is
// the limit the walk obeys; PathList keeps to kFileListCapacity by itself.
size_t capacity = kFileListCapacity;

// Paths are kept in blocks of this size; a path is never split.
constexpr size_t kPathBlock = 1 << 20;
// How often, in paths listed, the walk asks how much memory is left.
constexpr size_t kMemoryCheckEvery = 1 << 16;

}  // namespace

void SetFileListCapacityForTesting(size_t value) {
    capacity = value == 0 ? kFileListCapacity : value;
}

// Compares bytes as unsigned values, so "B" comes before "a" and bytes above 127 come after all of
// ASCII.
bool FileNameLess(const std::string& a, const std::string& b) {
    return a < b;
}

// A slash is added unless dir already ends in one: "/" and "a" give "/a". An empty dir gets one
// too.
std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

PathList::PathList() {
    // 4000000 / 65536 is 61 rounded down; one more chunk takes the remainder, 62 in all.
    index_.reserve(kFileListCapacity / kIndexChunk + 1);
}

PathList::PathList(PathList&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      used_(other.used_),
      index_(std::move(other.index_)),
      size_(other.size_.load()) {
    // An atomic cannot be moved, so the size is copied by hand and then cleared here: other has
    // given up its chunks and must not report paths in them.
    other.size_ = 0;
}

PathList& PathList::operator=(PathList&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    used_ = other.used_;
    index_ = std::move(other.index_);
    size_ = other.size_.load();
    other.size_ = 0;
    return *this;
}

bool PathList::Add(std::string_view dir, std::string_view name) {
    const bool slash = dir.empty() || dir.back() != '/';
    const size_t length = dir.size() + (slash ? 1 : 0) + name.size();
    // One byte more for the terminating zero: "/a" and "b.c" have length 6 and need 7.
    const size_t need = length + 1;
    const size_t n = size_.load(std::memory_order_relaxed);
    if (n >= kFileListCapacity) {
        return false;
    }
    try {
        // A new chunk is due at each multiple of 65536; path 65536 goes to chunk 1, slot 0.
        if (n % kIndexChunk == 0) {
            // Growing the vector would move the chunk pointers while other threads read through
            // them, so the list refuses the path instead.
            if (index_.size() == index_.capacity()) {
                return false;
            }
            index_.emplace_back(new const char*[kIndexChunk]);
        }
        // The test for no blocks comes first, since used_ is 0 then and would promise room that
        // does not exist. The tail of a block too full for the path stays unused.
        if (blocks_.empty() || kPathBlock - used_ < need) {
            blocks_.emplace_back(new char[std::max(kPathBlock, need)]);
            used_ = 0;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, dir.data(), dir.size());
    size_t k = dir.size();
    if (slash) {
        at[k++] = '/';
    }
    std::memcpy(at + k, name.data(), name.size());
    at[length] = '\0';
    used_ += need;
    index_[n / kIndexChunk][n % kIndexChunk] = at;
    // Stored only after the bytes and the pointer are in place. The release pairs with the acquire
    // in size(), so a thread that sees n + 1 can also read path n.
    size_.store(n + 1, std::memory_order_release);
    return true;
}

namespace {

std::vector<DirEntry> ReadDirectory(const std::string& dir) {
    return ReadDirListing(dir).entries;
}

// A path the system takes: shorter than PATH_MAX with its zero byte.
bool FitsPathLimit(size_t dirLength, size_t nameLength) {
    // The 1 stands for the slash and is counted even when the directory already ends in one.
    return dirLength + 1 + nameLength < PATH_MAX;
}

// One object serves the whole run, so the directories already walked and the full state carry over
// from tree to tree. It keeps references to its arguments, which must outlive it.
class TreeWalk {
public:
    TreeWalk(const std::vector<std::string>& patterns, FileList& list,
             const std::function<void()>& onFile, const std::function<void()>& onDirectory,
             const std::atomic<bool>* cancel, unsigned readers)
        : patterns_(patterns),
          list_(list),
          onFile_(onFile),
          onDirectory_(onDirectory),
          cancel_(cancel),
          reader_(readers, cancel) {}

    // Whether the run was cancelled.
    bool Cancelled() const {
        // Without a flag the walk cannot be cancelled. Relaxed order is enough, as no other data
        // is read on the strength of the flag.
        return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
    }

    // Reads the directories of paths ahead of the walk.
    void ReadAhead(const std::vector<std::string>& paths) { reader_.Ahead(paths); }

    // Marks dir as walked without walking it.
    void MarkWalked(const std::string& dir) {
        struct stat st {};
        // stat follows links, so the target's identity is stored; if it fails, nothing is marked.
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
        // Once one path is refused for room, full_ refuses all later ones, even shorter ones that
        // would fit. The list thus has no gaps from lack of room.
        if (full_ || !Room() || !list_.paths.Add(dir, name)) {
            // A first refusal while the list is still below the capacity can only come from
            // memory; at the capacity the flag stays clear.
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
        const DirListing listing = reader_.Get(dir);
        if (listing.error != 0) {
            ++(listing.error == ENAMETOOLONG ? list_.leftOut.beyondPathLimit
                                             : list_.leftOut.unreadableDirs);
            return;
        }
        // The insert both tests and marks the directory, so one reached again through a link or a
        // second tree is neither listed nor counted twice.
        if (!listing.isDirectory || !walked_.insert(listing.id).second) {
            return;
        }
        if (onDirectory_) {
            onDirectory_();
        }
        // A partial listing counts as unreadable, yet the entries it does hold are still listed
        // and walked.
        if (!listing.whole) {
            ++list_.leftOut.unreadableDirs;
        }
        const std::vector<DirEntry>& entries = listing.entries;
        // Remembers what an earlier pattern took. With "*.c" and "*.h", the files a.c, a.h and b.c
        // are listed as a.c, b.c, a.h.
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
        // No cancel test is needed here: each nested Walk makes one before it reads anything.
        for (const DirEntry& entry : entries) {
            if (entry.kind == EntryKind::Directory && !HiddenName(entry.name)) {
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
        // Memory is asked for only at sizes 65535, 131071 and so on, so short lists never pay for
        // the check. A refusal is final, because AddFile then sets full_.
        return n % kMemoryCheckEvery != kMemoryCheckEvery - 1 ||
               FreeMemory() >= kFileListMemoryReserve;
    }

    const std::vector<std::string>& patterns_;
    FileList& list_;
    const std::function<void()>& onFile_;
    const std::function<void()>& onDirectory_;
    const std::atomic<bool>* cancel_;
    DirReadAhead reader_;
    // Device and inode of each directory walked, so different paths to the same directory compare
    // equal.
    std::unordered_set<FileId, FileIdHash> walked_;
    bool full_ = false;
};

}  // namespace

bool ListSpecFiles(const std::string& dir, std::string_view spec, std::vector<std::string>& names) {
    names.clear();
    const std::vector<std::string> patterns = SplitFileSpec(spec);
    // Also true when there are no patterns at all.
    if (std::all_of(patterns.begin(), patterns.end(),
                    [](const std::string& p) { return p.empty(); })) {
        return false;
    }
    for (const DirEntry& entry : ReadDirectory(dir)) {
        // Dot files are skipped here, whereas the walk lists them when a pattern matches.
        if (entry.kind != EntryKind::File || HiddenName(entry.name)) {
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
    // Added before the directory is read, so there is a way up even from one that lists nothing.
    if (dir != "/") {
        names.emplace_back("..");
    }
    for (const DirEntry& entry : ReadDirectory(dir)) {
        if (entry.kind == EntryKind::Directory && !HiddenName(entry.name)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

FileList BuildFileList(const GrepOptions& opts, const std::function<void()>& onFile,
                       const std::function<void()>& onDirectory, const std::atomic<bool>* cancel) {
    FileList list;
    BuildFileList(opts, list, onFile, onDirectory, cancel, 0);
    return list;
}

void BuildFileList(const GrepOptions& opts, FileList& list, const std::function<void()>& onFile,
                   const std::function<void()>& onDirectory, const std::atomic<bool>* cancel,
                   unsigned readers) {
    list.leftOut.capacity = capacity;
    std::vector<std::string> patterns = SplitFileSpec(opts.fileSpec);
    // If no pattern remains, the trees are still walked and their directories reported through
    // onDirectory, but no file of them is listed.
    std::erase_if(patterns, [](const std::string& p) { return p.empty(); });
    // Readers are asked for only when there are trees to walk.
    TreeWalk walk(patterns, list, onFile, onDirectory, cancel,
                  opts.subdirectories && !opts.chosenDirs.empty() ? readers : 0);
    // These are taken by name alone, without matching them against the patterns or checking their
    // kind.
    for (const std::string& name : opts.chosenFiles) {
        walk.AddFile(opts.directory, name);
    }
    if (!opts.subdirectories || opts.chosenDirs.empty()) {
        return;
    }
    walk.MarkWalked(opts.directory);
    std::vector<std::string> trees;
    for (const std::string& dir : opts.chosenDirs) {
        trees.push_back(JoinPath(opts.directory, dir));
    }
    // Hands over the same paths in the same order as the loop below walks them.
    walk.ReadAhead(trees);
    for (const std::string& dir : opts.chosenDirs) {
        if (walk.Cancelled()) {
            break;
        }
        walk.Walk(JoinPath(opts.directory, dir));
    }
}
