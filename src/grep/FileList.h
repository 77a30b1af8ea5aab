// The files of a global search: the dialog's file and directory lists of one
// directory, and BuildFileList, the ordered list of paths a run scans, with
// what the walk had to leave out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep/LeftOut.h"

struct GrepOptions;

// The most paths one file list holds; memory may end it sooner.
inline constexpr size_t kFileListCapacity = 4000000;
// The walk stops listing while less memory than this is left.
inline constexpr int64_t kFileListMemoryReserve = 64LL << 20;

// The order of the names in the lists and of the entries of a directory in
// the walk: byte by byte, so a listing is the same on every system.
bool FileNameLess(const std::string& a, const std::string& b);

// The names of the files of directory dir that match any pattern of the file
// specification, in FileNameLess order, each once. Only regular files (a
// link to one included) whose names do not begin with a dot are listed.
// False when the file specification holds no pattern that is not empty (names
// then stays empty); a directory that cannot be read lists nothing.
bool ListSpecFiles(const std::string& dir, std::string_view spec, std::vector<std::string>& names);

// The subdirectories of dir whose names do not begin with a dot, in
// FileNameLess order, with ".." first unless dir is the root. Links to
// directories count as directories.
std::vector<std::string> ListSubdirectories(const std::string& dir);

// dir joined with name by one '/'.
std::string JoinPath(std::string_view dir, std::string_view name);

// Full paths kept back to back in large blocks, a few bytes of bookkeeping
// each, so that millions of them fit where memory allows. One thread adds
// while others read the paths added so far: nothing added ever moves.
class PathList {
public:
    PathList();
    PathList(PathList&& other) noexcept;
    PathList& operator=(PathList&& other) noexcept;

    // Appends dir joined with name as JoinPath joins them; false, and
    // nothing added, when there is no memory for it or the list holds
    // kFileListCapacity paths.
    bool Add(std::string_view dir, std::string_view name);
    // The paths added so far, every one of them readable.
    size_t size() const { return size_.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }
    // Zero-terminated; valid while the list lives.
    const char* CStr(size_t i) const { return index_[i / kIndexChunk][i % kIndexChunk]; }
    std::string_view operator[](size_t i) const { return CStr(i); }

private:
    static constexpr size_t kIndexChunk = 1 << 16;

    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;  // bytes taken in the last block
    // Chunks of path pointers; room for every chunk is reserved at once, so
    // that adding a chunk moves none.
    std::vector<std::unique_ptr<const char*[]>> index_;
    std::atomic<size_t> size_{0};
};

// The paths of a walk and what it left out: directories it could not read,
// paths longer than the system takes, and the files it had no room for
// (counted by walking on without listing them).
struct FileList {
    PathList paths;
    GrepLeftOut leftOut;
};

// Collects the paths to scan: the chosenFiles of opts.directory in order,
// then, with subdirectories set, each tree of chosenDirs in order. A
// directory of a tree lists its files pattern by pattern (each file once,
// even when several patterns match it; dot files included), then walks its
// subdirectories depth first; names that begin with a dot are never entered,
// nor is a directory already walked, opts.directory counting as walked (a
// link back up the tree ends there). Only regular files are listed. Past
// kFileListCapacity paths, or with too little memory left, the walk goes on
// only to count what it leaves out; it stops as soon as cancel is set. onFile
// is called once for each path added and onDirectory before each directory
// of the walk; either may be empty.
FileList BuildFileList(const GrepOptions& opts, const std::function<void()>& onFile,
                       const std::function<void()>& onDirectory, const std::atomic<bool>* cancel);
// The same into list (empty), whose paths other threads may read while the
// walk adds them (onFile is called after each path is readable), with
// readers threads reading the directories ahead of the walk.
void BuildFileList(const GrepOptions& opts, FileList& list, const std::function<void()>& onFile,
                   const std::function<void()>& onDirectory, const std::atomic<bool>* cancel,
                   unsigned readers);

// Tests lower the capacity (0 restores kFileListCapacity).
void SetFileListCapacityForTesting(size_t capacity);
