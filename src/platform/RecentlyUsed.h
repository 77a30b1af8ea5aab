// The desktop's shared list of recently used files ("recently-used.xbel" in
// the freedesktop desktop bookmark format), which other programs read for
// their recent-file menus: the editor adds each file it opens or saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kRecentTextType = "text/plain";
inline constexpr const char* kRecentBinaryType = "application/octet-stream";

// The list: recently-used.xbel in $XDG_DATA_HOME, else in ~/.local/share.
// Empty when neither can be named.
std::string RecentlyUsedListPath();

// One use of a file by this program.
struct RecentUse {
    std::string file;       // absolute path
    std::string mimeType;   // "type/subtype"; another text counts as kRecentBinaryType
    std::string appName;    // the name the program's entries go under
    std::string appExec;    // its command line, "%f" standing for the file
    int64_t nowMicros = 0;  // the time of the use, in microseconds since 1970 (UTC)
};

// How large a list may get. A bigger list is made smaller by leaving out
// the bookmarks used longest ago; a file beyond maxReadBytes is not read
// and not changed.
struct RecentListLimits {
    size_t maxBytes = size_t{4} << 20;
    size_t maxReadBytes = size_t{16} << 20;
};

// The text of the list after use: text with the file's bookmark updated
// (its times, and this program's entry with its count one more) or a new
// bookmark added. Everything else stays byte for byte, except bookmarks
// left out to keep within maxBytes. An empty text stands for a new list.
// Nothing when text is not a list this code understands (not well-formed,
// another root, a document type with declarations of its own).
std::optional<std::string> RecentListWithUse(std::string_view text, const RecentUse& use,
                                             size_t maxBytes);

enum class RecentListStatus {
    Written,
    NotAList,   // the file at the list's name is not ours to change: not a
                // regular file of this user (a symbolic link, say), too
                // large, or not a list RecentListWithUse understands
    Unwritten,  // the file or its directory could not be read or written
};

// Adds use to the list at listPath and writes it back by an atomic replace
// (a new file renamed over the old one, so readers see the old list or the
// new one); the directory is made (0700) when missing and a new list is
// private to the user. A symbolic link at the name is never followed.
RecentListStatus RecordRecentUse(const std::string& listPath, const RecentUse& use,
                                 const RecentListLimits& limits = {});

// The call for the editor after a file was opened or saved: records path
// (made absolute) with mimeType under the name "scrivo" and this program's
// own path, now, in RecentlyUsedListPath(). False when it was not recorded.
bool AddToRecentlyUsed(const std::string& path, const std::string& mimeType = kRecentTextType);
