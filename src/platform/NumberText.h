// Reading whole numbers from text: signed decimal, or hexadecimal after '$',
// and the value of one hexadecimal digit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The signed 32-bit number that the whole of text spells: an optional '+'
// or '-', then decimal digits, or '$' and hexadecimal digits (either case).
// Decimal values must fit in 32 bits; hexadecimal ones may use all 32 bits
// and wrap to the signed value ("$FFFFFFFF" is -1). Nothing when text is
// empty, holds anything else (spaces included) or does not fit.
std::optional<int32_t> ParseInt32(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigit(char ch);
