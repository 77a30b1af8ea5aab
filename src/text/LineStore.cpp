// LineStore: slot block management and the indexed operations.
#include "text/LineStore.h"

#include "text/LineBlock.h"

#include <algorithm>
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
    const size_t gap = static_cast<size_t>(capacity_ - count_);
    ReleaseLines(slots_, static_cast<size_t>(gapStart_));
    ReleaseLines(slots_ + gapStart_ + gap, static_cast<size_t>(count_ - gapStart_));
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
    if (i < 0 || i >= count_) {
        CheckIndex(i);
        return nullptr;
    }
    Line& slot = slots_[Physical(i)];
    if (IsFileLine(slot)) {
        // Changed in place from here on, so the text becomes the store's.
        bool ok = false;
        Line text = CopyFileLine(slot, ok);
        if (!ok) {
            ReportError(kStoreCannotRead, i);
            return nullptr;
        }
        ReleaseFileLine(slot);
        slot = text;
    }
    return slot;
}

size_t LineStore::LengthAt(int32_t i) const {
    const char* s = slots_[Physical(i)];
    if (!s) {
        return 0;
    }
    if (IsFileLine(s)) [[unlikely]] {
        return static_cast<size_t>(FileLineLength(s));
    }
    return std::strlen(s);
}

void LineStore::MoveGapTo(int32_t i) {
    const size_t gap = static_cast<size_t>(capacity_ - count_);
    if (i == gapStart_ || gap == 0) {
        gapStart_ = i;
        return;
    }
    if (i < gapStart_) {
        // Lines i .. gapStart_-1 move behind the gap; what they leave is gap.
        const auto n = static_cast<size_t>(gapStart_ - i);
        std::memmove(slots_ + i + gap, slots_ + i, n * sizeof(Line));
        std::memset(slots_ + i, 0, std::min(n, gap) * sizeof(Line));
    } else {
        // Lines gapStart_ .. i-1 come in front of the gap.
        const auto n = static_cast<size_t>(i - gapStart_);
        std::memmove(slots_ + gapStart_, slots_ + gapStart_ + gap, n * sizeof(Line));
        const size_t cleared = std::min(n, gap);
        std::memset(slots_ + i + gap - cleared, 0, cleared * sizeof(Line));
    }
    gapStart_ = i;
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

void LineStore::InsertAt(int32_t i, Line line) {
    if (i == count_ && gapStart_ == count_ && count_ < capacity_) {
        // Appending into a slot that is already there: the loaders' hot path.
        errorCode_ = 0;
        Note(line);
        slots_[count_++] = line;
        gapStart_ = count_;
        return;
    }
    if (!CheckIndex(i)) {
        return;
    }
    if (!GrowFor(static_cast<int64_t>(count_) + 1)) {
        return;
    }
    MoveGapTo(i);
    Note(line);
    slots_[i] = line;
    ++gapStart_;
    ++count_;
}

bool LineStore::AppendLines(const Line* lines, int32_t n) {
    if (n <= 0) {
        return true;
    }
    errorCode_ = 0;
    if (!GrowFor(static_cast<int64_t>(count_) + n)) {
        return false;
    }
    MoveGapTo(count_);
    std::memcpy(slots_ + count_, lines, static_cast<size_t>(n) * sizeof(Line));
    for (int32_t k = 0; k < n && !fileLines_; ++k) {
        Note(lines[k]);
    }
    count_ += n;
    gapStart_ = count_;
    return true;
}

void LineStore::RemoveAt(int32_t i) {
    if (count_ == 0) {
        ReportError(kStoreEmpty, i);
        return;
    }
    if (i < 0 || i >= count_) {
        ReportError(i < 0 ? kStoreNegativeIndex : kStoreIndexTooHigh, i);
        return;
    }
    MoveGapTo(i + 1);
    --gapStart_;
    slots_[gapStart_] = nullptr;
    --count_;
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
    MoveGapTo(i);
    // The gap's slots are empty already.
    gapStart_ += n;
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
    MoveGapTo(count_);
    other.MoveGapTo(other.count_);
    fileLines_ = fileLines_ || other.fileLines_;
    // From the back in steps, other's slot block shrinking behind each, so
    // the slots are never held twice over.
    constexpr int32_t kStep = 1 << 16;
    const int32_t total = other.count_;
    while (other.count_ > 0) {
        const int32_t n = other.count_ < kStep ? other.count_ : kStep;
        other.count_ -= n;
        other.gapStart_ = other.count_;
        std::memcpy(slots_ + count_ + other.count_, other.slots_ + other.count_,
                    static_cast<size_t>(n) * sizeof(Line));
        std::memset(other.slots_ + other.count_, 0, static_cast<size_t>(n) * sizeof(Line));
        other.SetCapacity(other.count_);
    }
    count_ += total;
    gapStart_ = count_;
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
    MoveGapTo(first + n);
    gapStart_ = first;
    std::memset(slots_ + first, 0, static_cast<size_t>(n) * sizeof(Line));
    count_ -= n;
}

void LineStore::ReplaceAt(int32_t i, Line line) {
    if (count_ == 0) {
        ReportError(kStoreEmpty, i);
        return;
    }
    if (i < 0 || i >= count_) {
        ReportError(i < 0 ? kStoreNegativeIndex : kStoreIndexTooHigh, i);
        return;
    }
    Note(line);
    slots_[Physical(i)] = line;
}

int32_t LineStore::IndexOf(const char* line) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (slots_[Physical(i)] == line) {
            return i;
        }
    }
    return -1;
}

void LineStore::FreeAll() {
    MoveGapTo(count_);
    if (typeid(*this) == typeid(LineStore)) {
        // FreeLine is the plain one: the lines go in runs of their blocks.
        ReleaseLines(slots_, static_cast<size_t>(count_));
        std::memset(slots_, 0, static_cast<size_t>(count_) * sizeof(Line));
        count_ = 0;
        gapStart_ = 0;
        return;
    }
    for (int32_t i = 0; i < count_; ++i) {
        if (slots_[i]) {
            FreeLine(slots_[i]);
            slots_[i] = nullptr;
        }
    }
    count_ = 0;
    gapStart_ = 0;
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
        gapStart_ = 0;
        return true;
    }
    if (!slots_) {
        // A fresh block comes zeroed from calloc, without touching its pages.
        slots_ = static_cast<Line*>(std::calloc(static_cast<size_t>(n), sizeof(Line)));
        if (!slots_) {
            return false;
        }
        capacity_ = n;
        gapStart_ = count_;
        return true;
    }
    // The lines behind the gap keep to the end of the block: when it shrinks
    // they come forward first, when it grows they follow its new end.
    const auto behind = static_cast<size_t>(count_ - gapStart_);
    const size_t oldCapacity = static_cast<size_t>(capacity_);
    if (n < capacity_) {
        MoveGapTo(count_);
    }
    auto* grown = static_cast<Line*>(std::realloc(slots_, static_cast<size_t>(n) * sizeof(Line)));
    if (!grown) {
        return false;
    }
    slots_ = grown;
    if (n > capacity_) {
        const auto size = static_cast<size_t>(n);
        std::memmove(slots_ + size - behind, slots_ + oldCapacity - behind, behind * sizeof(Line));
        // The gap grew by the new slots: clear what it now spans beyond the
        // old gap (fresh memory, and where the moved lines were).
        std::memset(slots_ + oldCapacity - behind, 0, (size - oldCapacity) * sizeof(Line));
    }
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
    if (!line) {
        return;
    }
    if (IsFileLine(line)) {
        ReleaseFileLine(line);
    } else if (!ReleaseBlockLine(line)) {
        std::free(line);
    }
}
