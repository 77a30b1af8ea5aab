// FileObj: a short-lived file over a POSIX descriptor that remembers the
// first failure of its operations in Status().
#pragma once

#include <cstddef>
#include <cstdint>

// Open modes.
inline constexpr int kFileRead = 0;
inline constexpr int kFileWrite = 1;
inline constexpr int kFileReadWrite = 2;

// Status codes.
inline constexpr uint8_t kFileOk = 0;
inline constexpr uint8_t kFileCreateFailed = 1;
inline constexpr uint8_t kFileOpenFailed = 2;
inline constexpr uint8_t kFileReadFailed = 3;
inline constexpr uint8_t kFileWriteFailed = 4;
inline constexpr uint8_t kFileSeekFailed = 5;

// Seek origins.
inline constexpr int kSeekSet = 0;
inline constexpr int kSeekCur = 1;
inline constexpr int kSeekEnd = 2;

class FileObj {
public:
    // Opens path with one of the modes above. With write access and create
    // set, the file is first created or truncated. The object exists in every
    // case; callers test Status() right after opening. Read-only opens never
    // wait (a pipe without a writer opens at once, and reading a pipe that
    // has no data fails instead of waiting); regular files read as usual.
    FileObj(const char* path, int mode, bool create);
    FileObj(const FileObj&) = delete;
    FileObj& operator=(const FileObj&) = delete;
    virtual ~FileObj();  // closes the descriptor

    int Handle() const { return handle_; }
    uint8_t Status() const { return status_; }
    // The errno of the call that set Status, 0 while it is kFileOk.
    int Error() const { return error_; }
    size_t LastRead() const { return lastRead_; }
    int64_t Position() const { return position_; }

    // Reads up to count bytes, fewer only at the end of the file; a failure
    // sets Status 3 and yields 0.
    size_t Read(void* buffer, size_t count);
    // Writes all count bytes; returns count, or -1 with Status 4.
    int64_t Write(const void* buffer, size_t count);
    // Returns the new position, or -1 with Status 5.
    virtual int64_t Seek(int64_t offset, int origin);
    virtual int64_t Tell() { return Seek(0, kSeekCur); }
    // The file's length; the position is kept.
    int64_t Size();
    // Closes now (also done on destruction); false when close reports an
    // error, which for a written file means data may not have reached disk.
    bool Close();

private:
    int handle_ = -1;
    uint8_t status_ = kFileOk;
    int error_ = 0;
    size_t lastRead_ = 0;
    int64_t position_ = 0;

    // Keeps the first failure with the errno its call left.
    void Fail(uint8_t code);
};
