// CharsetDetect: a guess at the character set of an 8-bit file from its
// first bytes, by uchardet, limited to the sets of CodePage.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/CodePage.h"

// How much of a file's start the guess needs; more is not read.
inline constexpr size_t kCharsetGuessBytes = 64 * 1024;

// The set uchardet names for bytes that are not UTF-8, when it names one of
// CodePage's with enough to go on: at least kCharsetGuessMinHigh bytes above
// 127 (a few accented letters fit many sets alike). None when it names no
// set, a set that is not there, or UTF-8 or ASCII.
std::optional<CodePageId> GuessCodePage(const char* bytes, size_t length);
inline constexpr size_t kCharsetGuessMinHigh = 16;
