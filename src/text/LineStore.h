// LineStore: the in-memory form of a text document, an indexed sequence of
// 8-bit lines with a 32-bit index.
//
// Invariants:
//  1. A line is a zero-terminated string without line ends; an empty line is
//     stored as no string (nullptr), never as "". A line is either a string
//     of its own (malloc'd, as every edit makes), a piece of a LineBlock
//     that a loaded file or a pasted text filled (its line end became its
//     terminator there), or, in a document backed by its file, a file line:
//     a reference to the line's bytes in the file (FileLine.h), which is no
//     pointer at all. All three kinds are released only through FreeLine or
//     DropLine, which tell them apart; nothing may free(), realloc() or
//     lengthen a line in place (an edit that keeps the length may overwrite
//     its characters, after LineAt made it a string of its own).
//  2. Every line referenced from slots 0 .. Count()-1 belongs to the store.
//     FreeAll and destruction release them; RemoveAt, ReplaceAt and Detach
//     never release anything, because the caller has moved the line
//     elsewhere. A block belongs to no store: it lives as long as any line
//     in any store points into it, so block lines move between stores like
//     any other, and so do file lines. Stores and blocks belong to one
//     thread.
//  3. Slots Count() .. Capacity()-1 hold no line.
//  4. Growth is linear: a full store grows by GrowBy() slots.
//  5. The free slots lie in one gap, which sits where the last insertion or
//     removal was: inserting or removing lines costs the lines between the
//     gap and the place, not the lines behind it, so editing near the caret
//     costs the same at the top and at the end of any document.
//
// Reading: Get gives a line's text whatever its kind (a file line's text is
// a copy that stays valid for the next kFileLineViews file lines read);
// LineAt gives the line itself to change in place, making a file line a
// string of its own first; SlotAt gives the slot as it is, for moving a line
// between stores or freeing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/FileLine.h"

using Line = char*;

// The largest number of lines a document may hold.
inline constexpr int32_t MaxLines = 536870811;
// The most lines a document backed by its file holds (line numbers up to
// 2,147,483,647).
inline constexpr int32_t kMaxFileBackedLines = INT32_MAX;
// The longest line a text document may hold.
inline constexpr int32_t MaxLineLength = 32000;
// What a line of its own costs beyond its characters: its slot and the
// allocator's header and rounding. Short lines cost many times their length,
// so code that makes many lines counts this per line when it checks the
// free memory.
inline constexpr int64_t kLineOverheadBytes = static_cast<int64_t>(sizeof(Line)) + 16;
// What a loaded line costs beyond its bytes in the file: only its slot, since
// it stays in its block and its line end becomes its terminator.
inline constexpr int64_t kBlockLineOverheadBytes = static_cast<int64_t>(sizeof(Line));

// Error codes recorded in LineStore::ErrorCode().
inline constexpr int32_t kStoreNegativeIndex = -1;
inline constexpr int32_t kStoreIndexTooHigh = -2;
inline constexpr int32_t kStoreCannotGrow = -3;
inline constexpr int32_t kStoreEmpty = -4;
// LineAt: a file line could not be read into a string of its own.
inline constexpr int32_t kStoreCannotRead = -5;

class LineStore {
public:
    // Creates a store with room for `capacity` slots; nullptr when the slot
    // block cannot be allocated. growBy below 1 is taken as 1.
    static std::unique_ptr<LineStore> Create(int32_t capacity, int32_t growBy);

    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;
    virtual ~LineStore();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t GrowBy() const { return growBy_; }
    int32_t ErrorCode() const { return errorCode_; }
    int32_t ErrorInfo() const { return errorInfo_; }
    // The most lines the edits may give the store: MaxLines, unless set
    // higher for a document whose lines stay in its file.
    int32_t MaxCount() const { return maxCount_; }
    void SetMaxCount(int32_t n) { maxCount_ = n; }

    // Clears the error, then records -1 for i < 0 and -2 for i > Count().
    bool CheckIndex(int32_t i);
    // The line in slot i (nullptr for an empty line), to change in place; a
    // file line becomes a string of its own first (nullptr and
    // kStoreCannotRead when it cannot be read). i == Count() gives nullptr
    // without an error, other bad indexes record CheckIndex's error.
    Line LineAt(int32_t i);
    // Unchecked read access for hot paths; 0 <= i < Count(). A file line's
    // text is a copy (see FileLine.h for how long it stays valid).
    const char* Get(int32_t i) const {
        const char* s = slots_[Physical(i)];
        if (IsFileLine(s)) [[unlikely]] {
            return FileLineText(s);
        }
        return s;
    }
    // Length of line i (0 for an empty line); 0 <= i < Count().
    size_t LengthAt(int32_t i) const;
    // The slot as it is, a file line included; 0 <= i < Count().
    Line SlotAt(int32_t i) const { return slots_[Physical(i)]; }
    // The slots first .. last as one array when no gap lies between them
    // (for hot loops over many lines), else nullptr.
    const Line* Slots(int32_t first, int32_t last) const {
        const size_t at = Physical(first);
        return Physical(last) - at == static_cast<size_t>(last - first) ? slots_ + at : nullptr;
    }
    // Whether a file line ever entered the store.
    bool HasFileLines() const { return fileLines_; }
    // Whether line i is a file line, and where it lies; 0 <= i < Count().
    bool FileLineAt(int32_t i, FileLineRef& ref) const {
        const char* s = slots_[Physical(i)];
        if (!IsFileLine(s)) {
            return false;
        }
        ref = FileLineOf(s);
        return true;
    }

    void InsertAt(int32_t i, Line line);
    void Append(Line line) {
        if (gapStart_ == count_ && count_ < capacity_) {
            // The loaders' hot path: a slot that is already there.
            errorCode_ = 0;
            Note(line);
            slots_[count_++] = line;
            gapStart_ = count_;
            return;
        }
        InsertAt(count_, line);
    }
    // Appends lines[0 .. n) in one step; false (-3 recorded, nothing
    // changed) when the store cannot grow.
    bool AppendLines(const Line* lines, int32_t n);
    void RemoveAt(int32_t i);
    // Block forms of InsertAt and RemoveAt, one move of the lines between the
    // gap and i however many lines: InsertEmpty opens n empty lines at i (0
    // <= i <= Count()), growing the block by whole GrowBy steps; false (-3
    // recorded, nothing changed) when it cannot grow, false with
    // CheckIndex's error for a bad i. RemoveRange drops the n lines from
    // first on without freeing them; a range outside 0 .. Count()-1 records
    // -1, -2 or -4 and removes nothing.
    bool InsertEmpty(int32_t i, int32_t n);
    void RemoveRange(int32_t first, int32_t n);
    // Moves every line of other behind this store's lines in one copy of the
    // slots, other left empty; false (-3 recorded, both unchanged) when this
    // store cannot grow.
    bool TakeLinesOf(LineStore& other);
    void ReplaceAt(int32_t i, Line line);
    int32_t IndexOf(const char* line) const;
    void Detach() {
        count_ = 0;
        gapStart_ = 0;
    }
    void FreeAll();

    virtual void FreeLine(Line line);
    // Resizes the slot block to n slots (0 releases it), new slots zero; false
    // with the store unchanged when allocation fails or n is below Count().
    virtual bool SetCapacity(int32_t n);
    virtual void ReportError(int32_t code, int32_t info);

protected:
    explicit LineStore(int32_t growBy);

private:
    // Makes room for needed slots in whole steps of GrowBy(); false, with
    // kStoreCannotGrow reported and the store unchanged, when that fails.
    bool GrowFor(int64_t needed);
    // Where line i lies in the slot block: behind the gap from gapStart_ on.
    size_t Physical(int32_t i) const {
        return i < gapStart_ ? static_cast<size_t>(i)
                             : static_cast<size_t>(i) + static_cast<size_t>(capacity_ - count_);
    }
    // Moves the gap to start before line i (0 <= i <= Count()).
    void MoveGapTo(int32_t i);
    void Note(Line line) { fileLines_ = fileLines_ || IsFileLine(line); }

    // Lines 0 .. gapStart_-1 in slots_[0 ..], the gap of Capacity() - Count()
    // slots, then the rest of the lines up to the block's end.
    Line* slots_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t gapStart_ = 0;
    int32_t growBy_ = 1;
    int32_t maxCount_ = MaxLines;
    int32_t errorCode_ = 0;
    int32_t errorInfo_ = 0;
    bool fileLines_ = false;
};

// Allocates a line holding a copy of text[0..len). For len == 0 *out becomes
// nullptr (an empty line) and the result is true; false when allocation fails.
bool MakeLine(const char* text, size_t len, Line* out);
// Releases a line of either kind: frees a string of its own, takes a block
// line off its block (nullptr is fine).
void DropLine(Line line);
