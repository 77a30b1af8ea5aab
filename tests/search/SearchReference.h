// A plain reference for the searchers: the folding and word tables written out
// from their definitions, and a byte-by-byte search with the same reporting
// rules (non-overlapping, rejected whole-word candidates consumed).
#pragma once

#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <cstring>
#include <vector>

#include "search/BufferSearcher.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace ref {

inline unsigned char Fold(unsigned char c, bool dos) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 'a' + 'A');
    }
    if (dos) {
        switch (c) {
            case 0x84:
                return 0x8E;
            case 0x94:
                return 0x99;
            case 0x81:
                return 0x9A;
            default:
                return c;
        }
    }
    switch (c) {
        case 0xE4:
            return 0xC4;
        case 0xF6:
            return 0xD6;
        case 0xFC:
            return 0xDC;
        default:
            return c;
    }
}

inline bool Word(unsigned char c, bool dos) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
        return true;
    }
    const std::string extra = dos ? "\x81\x84\x8E\x94\x99\x9A\xE1" : "\xC4\xD6\xDC\xDF\xE4\xF6\xFC";
    return extra.find(static_cast<char>(c)) != std::string::npos;
}

inline bool EqualAt(const std::string& text, size_t at, const std::string& pat, uint16_t mode) {
    const bool exact = (mode & kSearchCaseSensitive) != 0;
    const bool dos = (mode & kSearchDosChars) != 0;
    for (size_t k = 0; k < pat.size(); ++k) {
        const auto a = static_cast<unsigned char>(text[at + k]);
        const auto b = static_cast<unsigned char>(pat[k]);
        if (exact ? a != b : Fold(a, dos) != Fold(b, dos)) {
            return false;
        }
    }
    return true;
}

// before / after: the byte just outside the text, or -1 for none.
inline bool WholeWordAt(const std::string& text, size_t start, size_t len, uint16_t mode,
                        int before, int after) {
    const bool dos = (mode & kSearchDosChars) != 0;
    const int prev = start == 0 ? before : static_cast<unsigned char>(text[start - 1]);
    const int next =
        start + len >= text.size() ? after : static_cast<unsigned char>(text[start + len]);
    return (prev < 0 || !Word(static_cast<unsigned char>(prev), dos)) &&
           (next < 0 || !Word(static_cast<unsigned char>(next), dos));
}

// Reported positions in order: forward the first byte of each match,
// backward the last byte.
inline std::vector<size_t> Matches(const std::string& text, const std::string& pat, uint16_t mode,
                                   int before = -1, int after = -1) {
    std::vector<size_t> out;
    const size_t m = pat.size();
    if (m == 0 || m > text.size()) {
        return out;
    }
    const bool whole = (mode & kSearchWholeWords) != 0;
    if ((mode & kSearchBackward) == 0) {
        size_t pos = 0;
        while (pos + m <= text.size()) {
            if (EqualAt(text, pos, pat, mode)) {
                if (!whole || WholeWordAt(text, pos, m, mode, before, after)) {
                    out.push_back(pos);
                }
                pos += m;
            } else {
                ++pos;
            }
        }
    } else {
        size_t end = text.size();
        while (end >= m) {
            const size_t start = end - m;
            if (EqualAt(text, start, pat, mode)) {
                if (!whole || WholeWordAt(text, start, m, mode, before, after)) {
                    out.push_back(end - 1);
                }
                end = start;
            } else {
                --end;
            }
        }
    }
    return out;
}

// Random text over a small alphabet, so partial matches are frequent; the
// alphabet mixes cases, umlauts of both sets and word and non-word bytes.
inline std::string RandomText(std::mt19937& rng, size_t len, const std::string& alphabet) {
    std::string s(len, ' ');
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (auto& c : s) {
        c = alphabet[pick(rng)];
    }
    return s;
}

inline const std::string kMixedAlphabet = std::string("aAbB _-") + "\xE4\xC4\x84\x8E\xE1\xDF";

// A store holding `lines` the way an edited document holds them: loaded into
// small blocks (so runs of lines end at block ends), lines that were removed
// leaving their bytes (rich in the test alphabets) in the blocks between the
// lines kept, and some lines replaced by strings of their own.
inline std::unique_ptr<LineStore> MakeStore(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return LineStore::Create(1, 10);
    }
    std::mt19937 rng(static_cast<unsigned>(lines.size() * 7919 + lines.front().size()));
    std::string text;
    std::vector<bool> removed;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (rng() % 4 == 0) {
            text += RandomText(rng, rng() % 20, "aAbB_ \x84\x8E\xE4") + (rng() % 2 ? "\r\n" : "\n");
            removed.push_back(true);
        }
        text += lines[i];
        if (i + 1 < lines.size()) {
            text += rng() % 2 ? "\r\n" : "\n";
        }
        removed.push_back(false);
    }
    const int fd = ::memfd_create("search-reference", 0);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    // Mostly tiny blocks; a third of the stores in blocks of the normal size.
    SetLoadBlockBytesForTesting(rng() % 3 == 0 ? 0 : 1 + rng() % 90);
    const bool loaded = LoadText(("/proc/self/fd/" + std::to_string(fd)).c_str(), store, longest);
    SetLoadBlockBytesForTesting(0);
    ::close(fd);
    if (!loaded || store->Count() != static_cast<int32_t>(removed.size())) {
        std::abort();
    }
    for (auto i = static_cast<int32_t>(removed.size()) - 1; i >= 0; --i) {
        if (removed[static_cast<size_t>(i)]) {
            DropLine(store->LineAt(i));
            store->RemoveAt(i);
        }
    }
    for (int32_t i = 0; i < store->Count(); ++i) {
        if (rng() % 4 == 0 && store->Get(i)) {
            Line own = nullptr;
            if (!MakeLine(store->Get(i), std::strlen(store->Get(i)), &own)) {
                std::abort();
            }
            DropLine(store->LineAt(i));
            store->ReplaceAt(i, own);
        }
        const char* kept = store->Get(i);
        if (lines[static_cast<size_t>(i)] != (kept ? kept : "")) {
            std::abort();
        }
    }
    return store;
}

inline std::string LineText(const LineStore& store, int32_t i) {
    const char* s = store.Get(i);
    return s ? std::string(s) : std::string();
}

using ::TempDir;

}  // namespace ref
