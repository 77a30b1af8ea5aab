// StrList: slot block management of the short string lists.
#include "text/StrList.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Keeps an ordered array of string pointers in one slot block. Insertions all end in InsertAt,
// which enlarges a full block through Reserve; removals close the gap but never shrink the block.
// Strings are released with free, so only malloc'd ones may go in, which AppendCopy ensures by
// duplicating through DupString.
std::unique_ptr<StrList> StrList::Create(int32_t capacity, int32_t growBy) {
    std::unique_ptr<StrList> list(new (std::nothrow) StrList(growBy));
    if (!list) {
        return nullptr;
    }
    if (capacity > MaxStrListItems) {
        capacity = MaxStrListItems;
    }
    if (capacity > 0 && !list->Reserve(capacity)) {
        return nullptr;
    }
    return list;
}

StrList::~StrList() {
    FreeAll();
    std::free(slots_);
}

const char* StrList::At(int32_t i) const {
    return i >= 0 && i < count_ ? slots_[i] : nullptr;
}

bool StrList::Reserve(int32_t n) {
    auto* grown = static_cast<char**>(std::realloc(slots_, static_cast<size_t>(n) * sizeof(char*)));
    if (!grown) {
        return false;
    }
    // Stored only after success, since a failed realloc leaves the old block valid and still owned
    // here.
    slots_ = grown;
    capacity_ = n;
    return true;
}

bool StrList::InsertAt(int32_t i, char* item) {
    if (i < 0 || i > count_ || count_ >= MaxStrListItems) {
        return false;
    }
    if (count_ == capacity_) {
        int32_t wanted = capacity_ + (growBy_ > 0 ? growBy_ : 0);
        if (wanted > MaxStrListItems) {
            wanted = MaxStrListItems;
        }
        // With growBy_ 0, wanted equals capacity_ and a full list refuses; from capacity 16378
        // with growBy_ 10, wanted is cut from 16388 to 16380.
        if (wanted <= capacity_ || !Reserve(wanted)) {
            return false;
        }
    }
    std::memmove(slots_ + i + 1, slots_ + i, static_cast<size_t>(count_ - i) * sizeof(char*));
    slots_[i] = item;
    ++count_;
    return true;
}

bool StrList::AppendCopy(const char* text) {
    char* copy = DupString(text);
    if (!copy) {
        return false;
    }
    if (!Append(copy)) {
        // A refused insertion does not take the copy over, so it would leak here.
        std::free(copy);
        return false;
    }
    return true;
}

char* StrList::RemoveAt(int32_t i) {
    if (i < 0 || i >= count_) {
        return nullptr;
    }
    char* item = slots_[i];
    std::memmove(slots_ + i, slots_ + i + 1, static_cast<size_t>(count_ - i - 1) * sizeof(char*));
    --count_;
    return item;
}

void StrList::FreeAt(int32_t i) {
    // A bad index yields nullptr, which free ignores.
    std::free(RemoveAt(i));
}

void StrList::FreeAll() {
    for (int32_t i = 0; i < count_; ++i) {
        std::free(slots_[i]);
    }
    // The slot block and its capacity stay for reuse, so the destructor frees the block itself.
    count_ = 0;
}

char* DupString(const char* text) {
    if (!text) {
        return nullptr;
    }
    const size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(len + 1));
    if (copy) {
        std::memcpy(copy, text, len + 1);
    }
    return copy;
}
