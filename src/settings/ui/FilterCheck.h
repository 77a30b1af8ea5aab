// The check of a file filter's pattern, and the list-box lines of filters.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsFile.h"  // FileFilter

// Limits of one file specification of a pattern: name and extension.
inline constexpr int kSpecNameMax = 8;
inline constexpr int kSpecExtensionMax = 3;

// Whether text is a usable pattern: one or more file specifications
// separated by "," or ";" (spaces after a separator are skipped), each with
// exactly one "." that is not its first character, at most 8 characters
// before it and 3 after it, and only characters allowed in a DOS file name
// (letters compared in upper case). Empty text is not valid.
bool ValidPattern(std::string_view text);

// Whether the 8-bit character may stand in a file specification (after
// upper-casing a to z).
bool AllowedSpecChar(unsigned char ch);
