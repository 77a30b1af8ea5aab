// File name helpers: full paths, their name and directory parts, and where
// the settings file lives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The absolute, lexically normalised form of path: relative paths are taken
// from the current directory; ".", ".." and repeated '/' are removed (".."
// at the root stays at the root); a trailing '/' is dropped. Symbolic links
// are not resolved and case is kept. Empty when path is empty, holds a NUL
// byte, or is relative and the current directory cannot be determined.
std::string ExpandPath(std::string_view path);
// The same with an explicit base directory for relative paths (base must be
// absolute; otherwise the result is empty).
std::string ExpandPath(std::string_view path, std::string_view base);

// The process's current directory; nothing when it cannot be determined
// (removed, or out of reach).
std::optional<std::string> CurrentWorkingDirectory();

// The name after the last '/' (the whole text when there is none).
std::string_view NamePart(std::string_view path);

// The directory to make current for a file: the part before the last '/',
// except that a file directly in the root gives "/". Nothing when the name
// has no '/', which leaves the current directory unchanged.
std::optional<std::string> DirectoryPart(std::string_view path);

// The settings directory: $SCRIVO_HOME when set, else
// $XDG_CONFIG_HOME/scrivo, else ~/.config/scrivo. It is created with mode
// 0700 when missing (a failure to create it shows when the file is written).
// Empty values and relative $XDG_CONFIG_HOME are ignored.
std::string SettingsDirectory();

// The program's cache directory: $XDG_CACHE_HOME/scrivo, else
// ~/.cache/scrivo (an empty or relative $XDG_CACHE_HOME is ignored). It and
// any missing parents are created with mode 0700; existing ones are kept as
// they are.
std::string CacheDirectory();

// The settings file's name without a directory.
inline constexpr const char* kSettingsFileName = "SCRIVO.INI";
// SCRIVO.INI in the settings directory.
std::string SettingsFilePath();
