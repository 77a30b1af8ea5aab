// The files of a global search: the dialog's file and directory lists of one
// directory, and BuildFileList, the ordered list of paths a run scans.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct GrepOptions;

// The most paths one file list holds (the capacity of the program's lists).
inline constexpr size_t kFileListCapacity = 16380;
// A further chosen subdirectory is walked only while fewer paths are listed.
inline constexpr size_t kFileListWalkLimit = 10000;

// The order of the names in the lists and of the entries of a directory in
// the walk: byte by byte, so a listing is the same on every system.
bool FileNameLess(const std::string& a, const std::string& b);

// The names of the files of directory dir that match any pattern of the file
// specification, in FileNameLess order, each once. Only regular files (a
// link to one included) whose names do not begin with a dot are listed.
// False when the file specification holds no pattern that is not empty (names
// then stays empty); a directory that cannot be read lists nothing.
bool ListSpecFiles(const std::string& dir, std::string_view spec, std::vector<std::string>& names);

// The subdirectories of dir whose names do not begin with a dot, in
// FileNameLess order, with ".." first unless dir is the root. Links to
// directories count as directories.
std::vector<std::string> ListSubdirectories(const std::string& dir);

// dir joined with name by one '/'.
std::string JoinPath(std::string_view dir, std::string_view name);

// Collects the paths to scan: the chosenFiles of opts.directory in order,
// then, with subdirectories set, each tree of chosenDirs in order (a tree is
// started only while fewer than kFileListWalkLimit paths are listed). A
// directory of a tree lists its files pattern by pattern (each file once,
// even when several patterns match it; dot files included), then walks its
// subdirectories depth first; names that begin with a dot are never entered,
// nor is a directory already walked (a link back up the tree ends there).
// Only regular files are listed. The walk stops at kFileListCapacity paths
// and as soon as cancel is set. onFile is called once for each path added
// and onDirectory before each directory of the walk; either may be empty.
std::vector<std::string> BuildFileList(const GrepOptions& opts, const std::function<void()>& onFile,
                                       const std::function<void()>& onDirectory,
                                       const std::atomic<bool>* cancel);
