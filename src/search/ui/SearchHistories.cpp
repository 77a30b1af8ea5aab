// The histories of the search dialogs.
#include "search/ui/SearchHistories.h"

#include <cstdlib>
#include <cstring>

namespace {

// The lists start with room for 10 entries and grow by 4.
constexpr int32_t kHistoryCapacity = 10;
constexpr int32_t kHistoryGrowBy = 4;

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        const auto la = (ca >= 'A' && ca <= 'Z') ? ca - 'A' + 'a' : ca;
        const auto lb = (cb >= 'A' && cb <= 'Z') ? cb - 'A' + 'a' : cb;
        if (la != lb) {
            return false;
        }
    }
    // The loop stops at the end of the shorter text, so this is true only if both end together:
    // "1F" equals "1f", but not "1F0".
    return *a == *b;
}

}  // namespace

StrList* SearchHistories::List(Kind kind) {
    auto& list = lists_[static_cast<int>(kind)];
    if (!list) {
        list = StrList::Create(kHistoryCapacity, kHistoryGrowBy);
    }
    return list.get();
}

int32_t SearchHistories::Count(Kind kind) const {
    const auto& list = lists_[static_cast<int>(kind)];
    return list ? list->Count() : 0;
}

const char* SearchHistories::At(Kind kind, int32_t i) const {
    const auto& list = lists_[static_cast<int>(kind)];
    return list ? list->At(i) : nullptr;
}

void SearchHistories::Add(Kind kind, const char* text) {
    if (!text || *text == '\0') {
        return;
    }
    StrList* list = List(kind);
    if (!list) {
        return;
    }
    // At(0) is null for an empty list, which skips the comparison. Only the newest entry is
    // compared, so adding A, B, A keeps all three.
    if (const char* newest = list->At(0)) {
        const bool exact = kind == Kind::FindTexts || kind == Kind::ReplaceTexts;
        if (exact ? std::strcmp(newest, text) == 0 : SameIgnoringCase(newest, text)) {
            return;
        }
    }
    char* copy = DupString(text);
    if (!copy) {
        return;
    }
    // Once inserted, the copy belongs to the list, which frees it through FreeAt() or FreeAll();
    // after a failed insertion it must be freed here.
    if (!list->InsertAt(0, copy)) {
        std::free(copy);
        return;
    }
    // Trimming follows the insertion, so a 51st entry pushes out the one at index 50, the oldest.
    while (list->Count() > kHistoryMaxEntries) {
        list->FreeAt(list->Count() - 1);
    }
}

void SearchHistories::Clear() {
    for (auto& list : lists_) {
        if (list) {
            // The lists themselves stay allocated and are used again by the next Add().
            list->FreeAll();
        }
    }
}

SearchHistories& ProgramSearchHistories() {
    static SearchHistories histories;
    return histories;
}
