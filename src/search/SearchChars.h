// Case folding and word characters of the searchers, for the ANSI (Windows)
// and the DOS character set.
//
// The folding is deliberately narrower than the letter case of the character
// sets: a-z and the three German umlauts a, o, u of each set fold to upper
// case, every other byte stays as it is (sharp s, accented letters and the
// upper-case umlauts included). Every fold class has at most two members, so a
// folded search can look for a byte and its partner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Charset.h"

namespace search_chars_detail {

inline constexpr unsigned char kAnsiLowerUmlauts[] = {0xE4, 0xF6, 0xFC};
inline constexpr unsigned char kAnsiUpperUmlauts[] = {0xC4, 0xD6, 0xDC};
inline constexpr unsigned char kAnsiExtraWordChars[] = {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC};
inline constexpr unsigned char kDosExtraWordChars[] = {0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};
inline constexpr int kByteValues = 256;

constexpr std::array<unsigned char, kByteValues> MakeFoldTable(bool dos) {
    std::array<unsigned char, kByteValues> table{};
    for (int i = 0; i < kByteValues; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = static_cast<unsigned char>(c - 'a' + 'A');
    }
    if (dos) {
        for (const DosLetterPair& pair : kDosLetterPairs) {
            table[pair.lower] = pair.upper;
        }
    } else {
        for (size_t i = 0; i < sizeof kAnsiLowerUmlauts; ++i) {
            table[kAnsiLowerUmlauts[i]] = kAnsiUpperUmlauts[i];
        }
    }
    return table;
}

// partner[b] is the other member of b's fold class, or b itself.
constexpr std::array<unsigned char, kByteValues> MakePartnerTable(bool dos) {
    const auto fold = MakeFoldTable(dos);
    std::array<unsigned char, kByteValues> table{};
    for (int i = 0; i < kByteValues; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (int i = 0; i < kByteValues; ++i) {
        if (fold[i] != i) {
            table[i] = fold[i];
            table[fold[i]] = static_cast<unsigned char>(i);
        }
    }
    return table;
}

constexpr std::array<bool, kByteValues> MakeWordTable(bool dos) {
    std::array<bool, kByteValues> table{};
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = true;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = true;
        table[c - 'A' + 'a'] = true;
    }
    table['_'] = true;
    for (unsigned char c : dos ? kDosExtraWordChars : kAnsiExtraWordChars) {
        table[c] = true;
    }
    return table;
}

inline constexpr auto kAnsiFold = MakeFoldTable(false);
inline constexpr auto kDosFold = MakeFoldTable(true);
inline constexpr auto kAnsiPartner = MakePartnerTable(false);
inline constexpr auto kDosPartner = MakePartnerTable(true);
inline constexpr auto kAnsiWord = MakeWordTable(false);
inline constexpr auto kDosWord = MakeWordTable(true);

}  // namespace search_chars_detail

// The 256-byte fold table of a character set: FoldTable(dos)[b] == FoldUpper(b, dos).
inline const unsigned char* FoldTable(bool dos) {
    return dos ? search_chars_detail::kDosFold.data() : search_chars_detail::kAnsiFold.data();
}

inline unsigned char FoldUpper(unsigned char ch, bool dos) {
    return FoldTable(dos)[ch];
}

// The other byte of ch's fold class (a <-> A, and the umlaut pairs), or ch
// itself when it folds to nothing else.
inline unsigned char FoldPartner(unsigned char ch, bool dos) {
    return dos ? search_chars_detail::kDosPartner[ch] : search_chars_detail::kAnsiPartner[ch];
}

// 0-9, A-Z, a-z, _ and the umlauts and sharp s of the character set.
inline bool WordChar(unsigned char ch, bool dos) {
    return dos ? search_chars_detail::kDosWord[ch] : search_chars_detail::kAnsiWord[ch];
}
