// StrList: a short ordered list of owned zero-terminated strings (histories,
// file lists, filters, recently used files).
//
// Invariants:
//  1. Every string in slots 0 .. Count()-1 was allocated with malloc (or
//     DupString) and belongs to the list; destruction and FreeAll free them.
//  2. Count() never exceeds MaxStrListItems; an insertion beyond it fails.
//  3. RemoveAt hands the string back to the caller without freeing it.
#pragma once

#include <cstdint>
#include <memory>

// The most entries a StrList holds.
inline constexpr int32_t MaxStrListItems = 16380;

class StrList {
public:
    // An empty list with room for capacity entries that grows by growBy
    // (growBy 0 means it never grows beyond capacity). nullptr when the slot
    // block cannot be allocated.
    static std::unique_ptr<StrList> Create(int32_t capacity, int32_t growBy);

    StrList(const StrList&) = delete;
    StrList& operator=(const StrList&) = delete;
    ~StrList();

    int32_t Count() const { return count_; }
    // The string at index i, nullptr outside 0 .. Count()-1.
    const char* At(int32_t i) const;

    // Takes ownership of item (a malloc'd string) and puts it at index i
    // (0 .. Count()). False when the index is bad, the list is full or cannot
    // grow; item then stays the caller's.
    bool InsertAt(int32_t i, char* item);
    bool Append(char* item) { return InsertAt(count_, item); }
    // Copies text and appends the copy; false when allocation or insertion fails.
    bool AppendCopy(const char* text);
    // Takes the string at i out of the list without freeing it (nullptr for a
    // bad index); the caller owns it.
    char* RemoveAt(int32_t i);
    // Removes the string at i and frees it.
    void FreeAt(int32_t i);
    // Frees every string; the list is empty afterwards.
    void FreeAll();

private:
    explicit StrList(int32_t growBy) : growBy_(growBy < 0 ? 0 : growBy) {}
    bool Reserve(int32_t n);

    char** slots_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t growBy_ = 0;
};

// A malloc'd copy of text (nullptr when text is nullptr or allocation fails).
char* DupString(const char* text);
