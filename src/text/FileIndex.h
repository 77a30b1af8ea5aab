// FileIndex: finds the lines of a file whose lines stay in it, in parts on
// several threads, while the document is already shown.
//
// The file is cut into parts: a small first one, which Start reads on the
// calling thread so that the first screen has its lines at once, and large
// ones that the threads take in order. A part owns the lines that start in
// it, by the loader's rule (TextLoadParts.cpp): it passes over the end of
// the line the part before owns and finishes its own last line beyond its
// end. The parts' lines go into the document's store in the file's order,
// on the thread that owns the store, through Take; the threads never run
// more than a few parts ahead of it, so the lines found wait in memory only
// briefly. The loader's text rules hold: a NUL byte or a line longer than
// MaxLineLength stops the index with kLoadNotText, and the first refusal in
// the file's order is the one reported. Each read checks that the file is
// still the one being indexed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "text/LineStore.h"
#include "text/TextTraits.h"

class FileSource;

class FileIndex {
public:
    enum class State { Running, Done, Failed };

    // Holds source until it is destroyed.
    explicit FileIndex(FileSource& source);
    // Stops the threads; lines not taken are dropped.
    ~FileIndex();
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;

    // Reads the first part on this thread, then starts the threads on the
    // rest. False when the first part refuses the file (Status says why).
    bool Start();
    // The lines the first part found per byte, for sizing the store.
    int64_t EstimatedLines() const;

    // Moves the lines of the parts done into store, in order (as file lines,
    // counted on the source), up to the first part not done yet; tells how
    // the index stands then.
    State Take(LineStore& store);
    State Current() const { return state_; }
    // The kLoad status of a failed index.
    int Status() const { return status_; }
    // The bytes of the file whose lines are in the store, of Size().
    int64_t BytesTaken() const { return taken_; }
    int64_t Size() const { return size_; }
    // The longest line and what the bytes said, of the lines taken.
    int32_t Longest() const { return longest_; }
    TextTraits Traits() const;

    // Waits up to ms milliseconds for the next part to be done.
    void WaitForPart(int ms);

private:
    struct Part;
    void Work();
    void RunPart(size_t k, int fd, std::vector<char>& buffer);
    bool Join(Part& part, LineStore& store);

    FileSource& source_;
    const int64_t size_;
    std::vector<std::unique_ptr<Part>> parts_;
    size_t next_ = 0;      // the next part a thread takes (under lock_)
    size_t consumed_ = 0;  // parts moved into the store
    std::mutex lock_;
    std::condition_variable changed_;  // a part is done, one was taken, or stop_
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;

    State state_ = State::Running;
    int status_ = 0;
    int64_t taken_ = 0;
    int64_t expect_ = 0;  // where the next part's first line must start
    int32_t longest_ = 0;
    bool allTwo_ = true;
    int64_t firstLines_ = 0;
    int64_t firstBytes_ = 0;
    TextTraitsScanner scanner_;
    unsigned threadCount_ = 1;
};

// Tests cut files into parts of their own size on their own threads; 0
// restores the normal choice.
void SetFileIndexPartsForTesting(size_t firstBytes, size_t partBytes, unsigned threads);
// Tests hold the threads back before each part after the first, so that an
// index is still running when they look; false lets them go on.
void HoldFileIndexForTesting(bool hold);
