// ChangeList: a sorted array of byte changes searched by binary search.
#include "hex/ChangeList.h"

#include <cstdlib>
#include <cstring>

namespace {

// Capacity of a list when its first record arrives.
constexpr int32_t kInitialCapacity = 10;

}  // namespace

ChangeList::~ChangeList() {
    std::free(records_);
}

int32_t ChangeList::LowerBound(int64_t offset) const {
    int32_t lo = 0;
    int32_t hi = count_;
    // Records before lo have smaller offsets, those from hi on equal or larger ones. With offsets
    // 3, 7, 9 and a search for 8, lo moves to 2, then hi to 2, and 2 is returned.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (records_[mid].Offset < offset) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

const ByteChange* ChangeList::Find(int64_t offset) const {
    const int32_t i = LowerBound(offset);
    if (i < count_ && records_[i].Offset == offset) {
        return &records_[i];
    }
    return nullptr;
}

bool ChangeList::Reserve(int32_t needed) {
    if (needed <= capacity_) {
        return true;
    }
    // Geometric growth keeps filling the list to its limit linear in time;
    // the limit itself bounds the block at kMaxChanges records.
    int32_t newCapacity = capacity_ < kInitialCapacity ? kInitialCapacity : capacity_ * 2;
    // Doubling from 10 reaches 10240; the next step, 20480, is cut to 16380.
    if (newCapacity > kMaxChanges) {
        newCapacity = kMaxChanges;
    }
    if (newCapacity < needed) {
        return false;
    }
    // A failed realloc leaves the old block valid, so records_ changes only after the null test
    // and the list stays usable.
    void* block = std::realloc(records_, static_cast<size_t>(newCapacity) * sizeof(ByteChange));
    if (block == nullptr) {
        return false;
    }
    records_ = static_cast<ByteChange*>(block);
    capacity_ = newCapacity;
    return true;
}

ChangeInsert ChangeList::Insert(const ByteChange& change) {
    const int32_t i = LowerBound(change.Offset);
    // Tested before Full(), so a full list still takes a new value for an offset it holds.
    // OldValue is overwritten too, so the caller must pass the original byte along.
    if (i < count_ && records_[i].Offset == change.Offset) {
        records_[i] = change;
        return ChangeInsert::Replaced;
    }
    if (Full()) {
        return ChangeInsert::Full;
    }
    if (!Reserve(count_ + 1)) {
        return ChangeInsert::NoMemory;
    }
    // i is an index, not a pointer, so it still holds if Reserve moved the block.
    std::memmove(&records_[i + 1], &records_[i],
                 static_cast<size_t>(count_ - i) * sizeof(ByteChange));
    records_[i] = change;
    ++count_;
    return ChangeInsert::Inserted;
}

bool ChangeList::Remove(int64_t offset) {
    const int32_t i = LowerBound(offset);
    if (i >= count_ || records_[i].Offset != offset) {
        return false;
    }
    std::memmove(&records_[i], &records_[i + 1],
                 static_cast<size_t>(count_ - i - 1) * sizeof(ByteChange));
    --count_;
    return true;
}

void ChangeList::Clear() {
    // The block and its capacity stay for later inserts.
    count_ = 0;
}
