// LineStore: slot block management and the indexed operations.
#include "text/LineStore.h"

#include "text/LineBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

// Keeps the lines of a text as an array of pointers, where a null slot stands for an empty line.
// Insertions make room through GrowFor and SetCapacity before any slot shifts, so a failed
// allocation leaves the lines as they were. Removing or replacing slots only forgets the pointers,
// which lets lines change stores; their memory is released by FreeLine, FreeAll or the destructor.
// Refused indexes and failed growth leave a code and a value through ReportError.
std::unique_ptr<LineStore> LineStore::Create(int32_t capacity, int32_t growBy) {
    std::unique_ptr<LineStore> store(new (std::nothrow) LineStore(growBy));
    if (!store || !store->SetCapacity(capacity < 0 ? 0 : capacity)) {
        return nullptr;
    }
    return store;
}

// GrowFor divides by growBy_, so it must be at least 1.
LineStore::LineStore(int32_t growBy) : growBy_(growBy < 1 ? 1 : growBy) {}

LineStore::~LineStore() {
    // A subclass is gone by now, so its FreeLine could not be called anyway:
    // the lines are released plainly, in runs of their blocks.
    ReleaseLines(slots_, static_cast<size_t>(count_));
    std::free(slots_);
}

// Accepts i == count_, since that is a valid place to insert; code that reads or overwrites a slot
// needs the stricter test i < count_. Clears the error of an earlier call.
bool LineStore::CheckIndex(int32_t i) {
    errorCode_ = 0;
    if (i < 0) {
        ReportError(kStoreNegativeIndex, i);
    } else if (i > count_) {
        ReportError(kStoreIndexTooHigh, i);
    }
    return errorCode_ == 0;
}

Line LineStore::LineAt(int32_t i) {
    if (i >= 0 && i < count_) {
        return slots_[i];
    }
    // For i == count_ this records no error, so the caller gets nullptr with error code 0, just as
    // for an empty line.
    CheckIndex(i);
    return nullptr;
}

// Does no range check: i must be below count_. The length is counted anew on each call.
size_t LineStore::LengthAt(int32_t i) const {
    const char* s = slots_[i];
    return s ? std::strlen(s) : 0;
}

bool LineStore::GrowFor(int64_t needed) {
    if (needed <= capacity_) {
        return true;
    }
    // Rounds up to whole steps of growBy_: with capacity 10, growBy_ 4 and 15 needed, steps is (5
    // + 3) / 4 = 2 and the new capacity 18. The 64-bit arithmetic lets the INT32_MAX test see an
    // overflow.
    const int64_t steps = (needed - capacity_ + growBy_ - 1) / growBy_;
    const int64_t wanted = capacity_ + steps * growBy_;
    if (wanted > INT32_MAX || !SetCapacity(static_cast<int32_t>(wanted))) {
        ReportError(kStoreCannotGrow,
                    static_cast<int32_t>(wanted > INT32_MAX ? INT32_MAX : wanted));
        return false;
    }
    return true;
}

// Returns nothing, so a refusal shows only in errorCode_; the line is then in no slot and still
// the caller's to release.
void LineStore::InsertAt(int32_t i, Line line) {
    if (i == count_ && count_ < capacity_) {
        // Appending into a slot that is already there: the loaders' hot path.
        errorCode_ = 0;
        slots_[count_++] = line;
        return;
    }
    if (!CheckIndex(i)) {
        return;
    }
    if (!GrowFor(static_cast<int64_t>(count_) + 1)) {
        return;
    }
    std::memmove(slots_ + i + 1, slots_ + i, static_cast<size_t>(count_ - i) * sizeof(Line));
    slots_[i] = line;
    ++count_;
}

// Drops the slot without freeing its line; a caller that is not moving the line elsewhere must
// take the pointer first.
void LineStore::RemoveAt(int32_t i) {
    if (count_ == 0) {
        ReportError(kStoreEmpty, i);
        return;
    }
    if (i < 0 || i >= count_) {
        ReportError(i < 0 ? kStoreNegativeIndex : kStoreIndexTooHigh, i);
        return;
    }
    std::memmove(slots_ + i, slots_ + i + 1, static_cast<size_t>(count_ - i - 1) * sizeof(Line));
    --count_;
    slots_[count_] = nullptr;
}

bool LineStore::InsertEmpty(int32_t i, int32_t n) {
    if (!CheckIndex(i)) {
        return false;
    }
    if (n <= 0) {
        return true;
    }
    if (!GrowFor(static_cast<int64_t>(count_) + n)) {
        return false;
    }
    std::memmove(slots_ + i + n, slots_ + i, static_cast<size_t>(count_ - i) * sizeof(Line));
    std::memset(slots_ + i, 0, static_cast<size_t>(n) * sizeof(Line));
    count_ += n;
    return true;
}

bool LineStore::TakeLinesOf(LineStore& other) {
    if (other.count_ == 0) {
        return true;
    }
    if (!GrowFor(static_cast<int64_t>(count_) + other.count_)) {
        return false;
    }
    // From the back in steps, other's slot block shrinking behind each, so
    // the slots are never held twice over.
    constexpr int32_t kStep = 1 << 16;
    // count_ stays fixed during the loop, so each piece lands at its final place: with 3 lines
    // here and 70000 in other, the first pass moves 65536 to slots 4467 and up, the second fills 3
    // to 4466.
    const int32_t total = other.count_;
    while (other.count_ > 0) {
        const int32_t n = other.count_ < kStep ? other.count_ : kStep;
        other.count_ -= n;
        std::memcpy(slots_ + count_ + other.count_, other.slots_ + other.count_,
                    static_cast<size_t>(n) * sizeof(Line));
        std::memset(other.slots_ + other.count_, 0, static_cast<size_t>(n) * sizeof(Line));
        // A failed shrink does no harm: the block merely stays larger, and the moved slots are
        // already null.
        other.SetCapacity(other.count_);
    }
    count_ += total;
    return true;
}

void LineStore::RemoveRange(int32_t first, int32_t n) {
    if (n <= 0) {
        return;
    }
    if (count_ == 0) {
        ReportError(kStoreEmpty, first);
        return;
    }
    if (first < 0 || static_cast<int64_t>(first) + n > count_) {
        ReportError(first < 0 ? kStoreNegativeIndex : kStoreIndexTooHigh, first);
        return;
    }
    // With 10 lines, first 2 and n 3, slots 5 to 9 move down to 2 to 6, and 7 to 9 are cleared
    // below. The removed lines are not freed.
    std::memmove(slots_ + first, slots_ + first + n,
                 static_cast<size_t>(count_ - first - n) * sizeof(Line));
    std::memset(slots_ + count_ - n, 0, static_cast<size_t>(n) * sizeof(Line));
    count_ -= n;
}

// The old line is not freed, so the caller must fetch it beforehand and release it.
void LineStore::ReplaceAt(int32_t i, Line line) {
    if (count_ == 0) {
        ReportError(kStoreEmpty, i);
        return;
    }
    if (i < 0 || i >= count_) {
        ReportError(i < 0 ? kStoreNegativeIndex : kStoreIndexTooHigh, i);
        return;
    }
    slots_[i] = line;
}

// Compares pointers, not text; nullptr finds the first empty line.
int32_t LineStore::IndexOf(const char* line) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (slots_[i] == line) {
            return i;
        }
    }
    return -1;
}

void LineStore::FreeAll() {
    // Only an exact LineStore may take the fast way; a subclass may override FreeLine, which must
    // then see each line.
    if (typeid(*this) == typeid(LineStore)) {
        // FreeLine is the plain one: the lines go in runs of their blocks.
        ReleaseLines(slots_, static_cast<size_t>(count_));
        std::memset(slots_, 0, static_cast<size_t>(count_) * sizeof(Line));
        count_ = 0;
        return;
    }
    for (int32_t i = 0; i < count_; ++i) {
        if (slots_[i]) {
            FreeLine(slots_[i]);
            slots_[i] = nullptr;
        }
    }
    count_ = 0;
}

void LineStore::FreeLine(Line line) {
    DropLine(line);
}

bool LineStore::SetCapacity(int32_t n) {
    if (n == capacity_) {
        return true;
    }
    if (n < count_) {
        return false;  // the lines held would lose their slots
    }
    if (n <= 0) {
        std::free(slots_);
        slots_ = nullptr;
        capacity_ = 0;
        return true;
    }
    if (!slots_) {
        // A fresh block comes zeroed from calloc, without touching its pages.
        slots_ = static_cast<Line*>(std::calloc(static_cast<size_t>(n), sizeof(Line)));
        if (!slots_) {
            return false;
        }
        capacity_ = n;
        return true;
    }
    // slots_ is replaced only after success, because a failed realloc leaves the old block valid.
    auto* grown = static_cast<Line*>(std::realloc(slots_, static_cast<size_t>(n) * sizeof(Line)));
    if (!grown) {
        return false;
    }
    if (n > capacity_) {
        std::memset(grown + capacity_, 0, static_cast<size_t>(n - capacity_) * sizeof(Line));
    }
    slots_ = grown;
    capacity_ = n;
    return true;
}

void LineStore::ReportError(int32_t code, int32_t info) {
    errorCode_ = code;
    errorInfo_ = info;
}

// The text needs no terminating zero. False means only that memory ran out, and *out is then
// untouched.
bool MakeLine(const char* text, size_t len, Line* out) {
    if (len == 0) {
        *out = nullptr;
        return true;
    }
    auto* s = static_cast<char*>(std::malloc(len + 1));
    if (!s) {
        return false;
    }
    std::memcpy(s, text, len);
    s[len] = '\0';
    *out = s;
    return true;
}

void DropLine(Line line) {
    // A line inside a block must not reach free, as it is no allocation of its own;
    // ReleaseBlockLine counts it off its block instead.
    if (line && !ReleaseBlockLine(line)) {
        std::free(line);
    }
}
