// RegexTables: the character tables the regular-expression library matches a
// code page view with: case, word characters and classes of code page 1252
// or 437, built from the searchers' own definitions.
#pragma once

#include <cstddef>
#include <cstdint>

// The length of the library's table set: lower case, flip case, the class
// bitmaps and the character types.
inline constexpr size_t kRegexTablesLength = 1088;

// The tables of a code page (dos: 437, else 1252), made once and kept for
// the life of the program, so compiled patterns may point at them. Case
// pairs are the searchers' fold pairs (FoldPartner), \w and \b follow
// WordChar, letters are the word characters that are neither digits nor
// '_'; digits, space, punctuation and controls are those of ASCII.
const uint8_t* RegexCodePageTables(bool dos);

// The same layout from a plain definition, for the tests that check it
// against the library's own tables of the "C" locale.
struct RegexCharDefinition {
    unsigned char partner[256];  // the other case of a byte, or the byte itself
    bool upper[256];
    bool lower[256];
    bool letter[256];
    bool word[256];
};
void BuildRegexTables(const RegexCharDefinition& def, uint8_t* out);
