// MatchList: the result of a global search, one entry per file header or
// match, and the readings of its entries that the results window needs
// ("&Open file", "&Copy", the file information of Alt+I).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/GrepOpenRequest.h"

// Once a list holds more entries than this, a run adds no more matches.
inline constexpr size_t kMatchListFull = 16280;

// The four kinds of entries:
//   "- path"          a file scanned as text (or any file when no text is searched)
//   "+ path"          a file scanned as raw bytes
//   "%5ld:\tline"     a matching line, numbered from 1, with its bytes as stored
//   "  $%08lX"        the byte offset of a match in a raw file
enum class EntryKind { TextHeader, BinaryHeader, TextMatch, BinaryMatch };

inline constexpr char kTextHeaderMark = '-';
inline constexpr char kBinaryHeaderMark = '+';
// A header's path starts after the mark and one space.
inline constexpr size_t kHeaderPrefix = 2;

std::string TextHeader(std::string_view path);
std::string BinaryHeader(std::string_view path);
std::string TextMatchEntry(int64_t lineNumber, std::string_view line);
std::string BinaryMatchEntry(int64_t offset);

bool IsHeader(std::string_view entry);
EntryKind KindOf(std::string_view entry);

using MatchList = std::vector<std::string>;

// What "&Open file" asks for the entry at index: a header names its file
// (hexMode for a "+" header, no position); a text match the line (its number
// - 1) of the nearest header above it; a binary match the offset, in hex
// mode. Nothing for an index outside the list, an entry that reads as
// neither, or a match without a header above it. matchLength is the length
// of the text the run searched for.
std::optional<GrepOpenRequest> OpenRequestFor(const MatchList& list, size_t index,
                                              int32_t matchLength);

// The line "&Copy" takes from a shown entry: a header's text after its first
// two characters; any other entry's text after its first tab, or the whole
// entry when it has none.
std::string_view CopyTextOf(std::string_view shownEntry);

// Alt+I: the header entry of the list followed by its file's information
// ("\t%7ld%12s%7s": size, date of last change, time). Nothing when the entry
// is no header or the file cannot be examined. The list's own entry is what
// shows again when the information is hidden, so a name holding a tab comes
// back whole.
std::optional<std::string> FileInfoEntry(std::string_view header);
