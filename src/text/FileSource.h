// FileSource: an open file whose lines documents read where they lie, and the
// bounded cache of its blocks.
//
// Invariants:
//  1. A source keeps the descriptor it was opened with (or the one handed to
//     Replace, which holds the same bytes) for as long as it lives, so a file
//     deleted or renamed away stays readable. The file is never mapped:
//     every byte comes through pread, and a file cut short by another program
//     gives a short read, never a fault.
//  2. Every read checks, after it, that the file is still the one whose
//     lines were found: the same inode, size and modification time. Once it
//     is not, the source is changed for good: no byte of it is handed out
//     again and its cached blocks are dropped.
//  3. A source lives while anything refers to it: each file line in any
//     store counts, and so does each Hold. The last Release closes it.
//  4. The block cache holds at most kBlockCacheBytes for all sources.
// Reads through the cache, Hold and Release belong to the thread that owns
// the documents; ReadAt and Check may be called on any thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/FileLine.h"

inline constexpr size_t kBlockCacheBytes = size_t{64} << 20;
inline constexpr size_t kCacheBlockBytes = size_t{256} << 10;

class FileSource {
public:
    // Opens path for reading as a new source held once; nullptr, with error
    // set, when it cannot be opened, is no regular file or is larger than a
    // file line can reach, or when every source id is in use (EMFILE).
    static FileSource* Open(const std::string& path, int& error);
    // The same for a descriptor already open for reading (taken over, also
    // on failure).
    static FileSource* Adopt(int fd, int& error);

    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint32_t Id() const { return id_; }
    int Fd() const { return fd_; }
    // The size of the file as its lines were found.
    int64_t Size() const { return size_; }
    uint64_t Device() const { return device_; }
    uint64_t Inode() const { return inode_; }

    void Hold() { AddRefs(1); }
    void Release() { DropRefs(1); }
    // n more (fewer) file lines of this source are in stores.
    void AddLines(int64_t n) { AddRefs(n); }
    void DropLines(int64_t n) { DropRefs(n); }

    // The file as it is now is still the one whose lines were found (one
    // fstat); false once it changed (for good).
    bool Check();
    // The file has been found changed.
    bool Changed() const { return changed_.load(std::memory_order_acquire); }
    // Reads exactly n bytes at offset straight from the file; false on an
    // error, a short read or a change (then the source is changed).
    bool ReadAt(int64_t offset, char* out, size_t n) { return ReadAt(fd_, offset, out, n); }
    // The same through fd, a descriptor of the same file (OpenReader).
    bool ReadAt(int fd, int64_t offset, char* out, size_t n);
    // A descriptor of the file of its own, for a thread that reads a stretch
    // of it from start to end, so that the kernel reads ahead for it alone;
    // -1 when none can be had (Fd() then serves). The caller closes it.
    int OpenReader() const;
    // The same through the block cache.
    bool ReadCached(int64_t offset, char* out, size_t n);
    // A file larger than the memory is read from end to end (index, search,
    // save) without keeping what was read in the page cache, where it would
    // only push out what is still to come: Drop lets go of n bytes at offset
    // when the source does so.
    void SetDropBehind(bool drop) { dropBehind_.store(drop, std::memory_order_relaxed); }
    void Drop(int fd, int64_t offset, int64_t n) const;

    // The length of every line end of the file where all are alike: 1 (LF
    // only), 2 (CR LF only), else 0 (also while it is not known yet). Runs
    // of lines are copied with their line ends only when these are the
    // ones written.
    int UniformLineEnd() const { return uniformEnd_.load(std::memory_order_relaxed); }
    void SetUniformLineEnd(int bytes) { uniformEnd_.store(bytes, std::memory_order_relaxed); }

    // From now on the bytes come from fd, which holds the same bytes as the
    // file did (the copy kept while the file was rewritten in place); the
    // source takes fd over and knows it by its own inode, size and time.
    // False (fd closed) when fd cannot be looked at.
    bool Replace(int fd);

private:
    FileSource(uint32_t id, int fd);
    ~FileSource();
    bool Stamp();
    void MarkChanged();
    void AddRefs(int64_t n) { refs_.fetch_add(n, std::memory_order_relaxed); }
    void DropRefs(int64_t n);

    const uint32_t id_;
    int fd_;
    int64_t size_ = 0;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    int64_t mtimeNs_ = 0;
    std::atomic<int64_t> refs_{0};
    std::atomic<bool> changed_{false};
    std::atomic<int> uniformEnd_{0};
    std::atomic<bool> dropBehind_{false};
};

// The source of a file line's id, or nullptr when there is none.
FileSource* FileSourceById(uint32_t id);
// The sources over the file with this identity.
std::vector<FileSource*> FileSourcesOf(uint64_t device, uint64_t inode);
// Sources alive now, for tests.
size_t LiveFileSources();
