// The dialog's listings and the walk over the chosen directory trees.
#include "grep/FileList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "grep/GrepOptions.h"
#include "platform/Wildcard.h"

// Lists directories for the search dialog and collects the paths that a search scans. All listings
// go through ReadDirectory, which classifies the entries and sorts them with this byte order, so
// results do not depend on the order the file system returns. BuildFileList takes the chosen files
// first and then hands the chosen directories to one TreeWalk, which appends to the same vector of
// paths. That walk remembers the directories it has entered and stops at the capacity or on
// cancel.
bool FileNameLess(const std::string& a, const std::string& b) {
    return a < b;
}

// Adds the slash only when dir does not end in one: "/" and "a" give "/a", and so do "" and "a".
std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

namespace {

enum class EntryKind { File, Directory, Other };

struct DirEntry {
    std::string name;
    EntryKind kind;
};

// unique_ptr calls this only for a non-null handle, so a failed opendir is never closed.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Uses the type delivered with the entry where it can, which saves a stat call per name.
EntryKind KindOf(const std::string& dir, const dirent* entry) {
    switch (entry->d_type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Directory;
        // A link must be followed to learn its kind, and some file systems report no type at all.
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::Other;
    }
    struct stat st {};
    // stat follows links, so a link counts as what it points to. A dangling link fails here and
    // becomes Other, which no listing includes.
    if (::stat(JoinPath(dir, entry->d_name).c_str(), &st) != 0) {
        return EntryKind::Other;
    }
    return S_ISREG(st.st_mode)   ? EntryKind::File
           : S_ISDIR(st.st_mode) ? EntryKind::Directory
                                 : EntryKind::Other;
}

// The entries of dir except "." and "..", in FileNameLess order; empty when
// the directory cannot be read.
std::vector<DirEntry> ReadDirectory(const std::string& dir) {
    std::vector<DirEntry> entries;
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
    if (!d) {
        return entries;
    }
    while (const dirent* entry = ::readdir(d.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // The name is copied because the next readdir may overwrite the entry.
        entries.push_back({std::string(name), KindOf(dir, entry)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return FileNameLess(a.name, b.name); });
    return entries;
}

bool Hidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// Walks one or more trees into a shared list. It holds references to the constructor's arguments,
// so these must outlive it.
class TreeWalk {
public:
    TreeWalk(const std::vector<std::string>& patterns, std::vector<std::string>& paths,
             const std::function<void()>& onFile, const std::function<void()>& onDirectory,
             const std::atomic<bool>* cancel)
        : patterns_(patterns),
          paths_(paths),
          onFile_(onFile),
          onDirectory_(onDirectory),
          cancel_(cancel) {}

    void Walk(const std::string& dir) {
        if (Stopped()) {
            return;
        }
        struct stat st {};
        // The tests run in this order so that only existing directories are recorded. Device and
        // inode identify a directory whatever path led to it, so a link back to a parent fails the
        // insertion and ends the recursion.
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !walked_.emplace(st.st_dev, st.st_ino).second) {
            return;
        }
        if (onDirectory_) {
            onDirectory_();
        }
        const std::vector<DirEntry> entries = ReadDirectory(dir);
        // Marks entries already added. Patterns form the outer loop, so with "*.h" and "*.c" the
        // file b.h is listed before a.c, and a file that matches twice keeps its first place.
        std::vector<bool> listed(entries.size(), false);
        for (const std::string& pattern : patterns_) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].kind != EntryKind::File || listed[i] ||
                    !WildcardMatch(pattern, entries[i].name)) {
                    continue;
                }
                // Checked before each addition, so the list never exceeds the capacity. Returning
                // here also skips the subdirectories.
                if (Stopped()) {
                    return;
                }
                listed[i] = true;
                paths_.push_back(JoinPath(dir, entries[i].name));
                if (onFile_) {
                    onFile_();
                }
            }
        }
        for (const DirEntry& entry : entries) {
            if (entry.kind == EntryKind::Directory && !Hidden(entry.name)) {
                Walk(JoinPath(dir, entry.name));
            }
        }
    }

    bool Stopped() const {
        // cancel may be null. Relaxed order is enough, because only the flag itself is read and no
        // other data depends on it.
        return paths_.size() >= kFileListCapacity ||
               (cancel_ && cancel_->load(std::memory_order_relaxed));
    }

private:
    const std::vector<std::string>& patterns_;
    std::vector<std::string>& paths_;
    const std::function<void()>& onFile_;
    const std::function<void()>& onDirectory_;
    const std::atomic<bool>* cancel_;
    // Kept across calls of Walk, so chosen trees that overlap are not listed twice.
    std::set<std::pair<dev_t, ino_t>> walked_;
};

}  // namespace

bool ListSpecFiles(const std::string& dir, std::string_view spec, std::vector<std::string>& names) {
    names.clear();
    const std::vector<std::string> patterns = SplitFileSpec(spec);
    // Also true for an empty list of patterns. names has been cleared by then, so a false result
    // leaves it empty.
    if (std::all_of(patterns.begin(), patterns.end(),
                    [](const std::string& p) { return p.empty(); })) {
        return false;
    }
    // Entries form the outer loop here, unlike in TreeWalk, so names come out sorted and any_of
    // adds each one once.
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
    // ReadDirectory drops "..", so it is added by hand, even when dir cannot be read. Only the
    // exact string "/" counts as the root.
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

std::vector<std::string> BuildFileList(const GrepOptions& opts, const std::function<void()>& onFile,
                                       const std::function<void()>& onDirectory,
                                       const std::atomic<bool>* cancel) {
    std::vector<std::string> paths;
    // Chosen names are taken as given: neither their existence nor cancel is checked, only the
    // capacity.
    for (const std::string& name : opts.chosenFiles) {
        if (paths.size() >= kFileListCapacity) {
            return paths;
        }
        paths.push_back(JoinPath(opts.directory, name));
        if (onFile) {
            onFile();
        }
    }
    if (!opts.subdirectories || opts.chosenDirs.empty()) {
        return paths;
    }
    std::vector<std::string> patterns = SplitFileSpec(opts.fileSpec);
    // If no pattern is left, the trees are still walked and onDirectory is called, but no file is
    // added.
    std::erase_if(patterns, [](const std::string& p) { return p.empty(); });
    TreeWalk walk(patterns, paths, onFile, onDirectory, cancel);
    for (const std::string& dir : opts.chosenDirs) {
        // The lower limit applies only between trees. With 9999 paths the next tree starts and may
        // fill the list up to 16380; with 10000 it does not start.
        if (walk.Stopped() || paths.size() >= kFileListWalkLimit) {
            break;
        }
        walk.Walk(JoinPath(opts.directory, dir));
    }
    return paths;
}
