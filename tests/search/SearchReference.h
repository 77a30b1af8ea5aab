// A plain reference for the searchers: the folding and word tables written out
// from their definitions, and a byte-by-byte search with the same reporting
// rules (non-overlapping, rejected whole-word candidates consumed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "search/BufferSearcher.h"
#include "text/LineStore.h"

namespace ref {

inline unsigned char Fold(unsigned char c, bool dos) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 'a' + 'A');
    }
    if (dos) {
        switch (c) {
            case 0x84: return 0x8E;
            case 0x94: return 0x99;
            case 0x81: return 0x9A;
            default: return c;
        }
    }
    switch (c) {
        case 0xE4: return 0xC4;
        case 0xF6: return 0xD6;
        case 0xFC: return 0xDC;
        default: return c;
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
inline bool WholeWordAt(const std::string& text, size_t start, size_t len, uint16_t mode, int before, int after) {
    const bool dos = (mode & kSearchDosChars) != 0;
    const int prev = start == 0 ? before : static_cast<unsigned char>(text[start - 1]);
    const int next = start + len >= text.size() ? after : static_cast<unsigned char>(text[start + len]);
    return (prev < 0 || !Word(static_cast<unsigned char>(prev), dos)) &&
           (next < 0 || !Word(static_cast<unsigned char>(next), dos));
}

// Reported positions in order: forward the first byte of each match,
// backward the last byte.
inline std::vector<size_t> Matches(const std::string& text, const std::string& pat, uint16_t mode, int before = -1,
                                   int after = -1) {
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

inline std::unique_ptr<LineStore> MakeStore(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(static_cast<int32_t>(lines.size()) + 1, 10);
    for (const auto& s : lines) {
        Line line = nullptr;
        if (!MakeLine(s.data(), s.size(), &line)) {
            std::abort();
        }
        store->Append(line);
    }
    return store;
}

inline std::string LineText(const LineStore& store, int32_t i) {
    const char* s = store.Get(i);
    return s ? std::string(s) : std::string();
}

// A temporary directory removed with its files at the end of the test.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/scrivo-search-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::abort();
        }
        path_ = buf.data();
    }
    ~TempDir() {
        for (const auto& f : files_) {
            ::unlink(f.c_str());
        }
        ::rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

}  // namespace ref
