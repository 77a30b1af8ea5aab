// The check of a file filter's pattern, and the list-box lines of filters.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsFile.h"  // FileFilter

// Whether text is a usable pattern: one or more file specifications
// separated by "," or ";" (spaces after a separator are skipped), each one a
// name the wildcards can match in a directory: not empty, no "/", at most
// NAME_MAX bytes, and not "." or "..". Empty text is not valid.
bool ValidPattern(std::string_view text);
