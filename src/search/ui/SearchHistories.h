// The four histories of the search dialogs: texts to find (shared by the
// search and the replace dialog), replacement texts, line numbers and
// addresses. They live for the run of the program and are never saved.
#pragma once

#include <cstdint>
#include <memory>

#include "text/StrList.h"

// The most entries a history keeps; a longer one loses its oldest entry.
inline constexpr int32_t kHistoryMaxEntries = 50;

class SearchHistories {
public:
    enum class Kind { FindTexts, ReplaceTexts, LineNumbers, Addresses };

    SearchHistories() = default;
    SearchHistories(const SearchHistories&) = delete;
    SearchHistories& operator=(const SearchHistories&) = delete;

    // The list of one kind, newest entry first; made empty on first use (null
    // only when it cannot be allocated).
    StrList* List(Kind kind);
    // Number of entries (0 for a list never used) and the entry at index i
    // (0 = newest; null outside the list).
    int32_t Count(Kind kind) const;
    const char* At(Kind kind, int32_t i) const;

    // Records text as the newest entry unless it is empty or equals the
    // newest one (exactly for FindTexts and ReplaceTexts, ignoring ASCII letter case
    // for LineNumbers and Addresses), then trims the list to kHistoryMaxEntries.
    void Add(Kind kind, const char* text);
    // Forgets every entry of every list.
    void Clear();

private:
    static constexpr int kKinds = 4;
    std::unique_ptr<StrList> lists_[kKinds];
};

// The histories of the running program.
SearchHistories& ProgramSearchHistories();
