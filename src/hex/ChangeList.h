// ChangeList: the pending byte changes of a hex document, sorted by offset.
//
// Invariants:
//  1. Records are ordered by Offset, ascending (signed 64-bit comparison),
//     with at most one record per offset.
//  2. Count() never exceeds kMaxChanges; an insert into a full list is
//     refused and leaves the list as it was.
//  3. The list owns its records; lookups never allocate.
#pragma once

#include <cstddef>
#include <cstdint>

// The most byte changes that can be pending at once.
inline constexpr int32_t kMaxChanges = 16380;

struct ByteChange {
    int64_t Offset = 0;
    uint8_t NewValue = 0;
    uint8_t OldValue = 0;  // the file's byte when this offset was first changed
};

enum class ChangeInsert {
    Inserted,
    Replaced,  // a record at that offset existed and now holds the new values
    Full,      // the list already holds kMaxChanges records
    NoMemory,
};

class ChangeList {
public:
    ChangeList() = default;
    ChangeList(const ChangeList&) = delete;
    ChangeList& operator=(const ChangeList&) = delete;
    ~ChangeList();

    int32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    bool Full() const { return count_ >= kMaxChanges; }
    // Record i in offset order; 0 <= i < Count().
    const ByteChange& At(int32_t i) const { return records_[i]; }

    // The record at offset, or nullptr.
    const ByteChange* Find(int64_t offset) const;
    // Index of the first record whose Offset is >= offset (Count() if none).
    int32_t LowerBound(int64_t offset) const;

    // Inserts the record, or replaces the one at the same offset.
    ChangeInsert Insert(const ByteChange& change);
    // Removes the record at offset; false when there is none.
    bool Remove(int64_t offset);
    void Clear();

private:
    bool Reserve(int32_t needed);

    ByteChange* records_ = nullptr;  // malloc'd block of capacity_ records
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
