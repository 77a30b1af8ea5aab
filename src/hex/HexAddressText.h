// Reading a byte address typed in hexadecimal mode: hexadecimal digits only,
// as the go-to and print dialogs take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The address that text spells: 1 to maxDigits (at most 16) hexadecimal
// digits of either case and nothing else (no sign, no blank), at most
// INT64_MAX. Nothing for any other text.
std::optional<int64_t> ParseHexAddress(std::string_view text, size_t maxDigits = 16);
