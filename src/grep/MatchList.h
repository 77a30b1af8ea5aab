// MatchList: the result of a global search as data, one entry per file
// header or match, the text each entry is shown as, and what the results
// window reads from the entries ("&Open file", "&Copy", the file information
// of Alt+I).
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

// The kinds of entries, and how each is shown:
//   TextHeader    "- path"        a file scanned as text (or any file when no text is searched)
//   BinaryHeader  "+ path"        a file scanned as raw bytes
//   TextMatch     "%5ld:\tline"   a matching line, numbered from 1, with its bytes as stored
//   BinaryMatch   "  $%08lX"      the byte offset of a match in a raw file
enum class EntryKind { TextHeader, BinaryHeader, TextMatch, BinaryMatch };

struct MatchEntry {
    EntryKind kind = EntryKind::TextHeader;
    // TextMatch: the line number from 1; BinaryMatch: the byte offset.
    int64_t number = 0;
    // Headers: the full path (any bytes); TextMatch: the line without its
    // line end; BinaryMatch: empty.
    std::string bytes;
    // BinaryMatch of a regular expression: the match's length, which "&Open
    // file" selects (OpenRequestFor's matchLength); 0 for a literal text,
    // whose length is the run's.
    int32_t length = 0;

    bool IsHeader() const {
        return kind == EntryKind::TextHeader || kind == EntryKind::BinaryHeader;
    }
    bool operator==(const MatchEntry&) const = default;
};

using MatchList = std::vector<MatchEntry>;

MatchEntry TextHeader(std::string_view path);
MatchEntry BinaryHeader(std::string_view path);
MatchEntry TextMatch(int64_t lineNumber, std::string_view line);
MatchEntry BinaryMatch(int64_t offset, int32_t length = 0);

// The text an entry is shown as (the forms above).
std::string EntryText(const MatchEntry& entry);
// A header's text begins with its mark and one space before the path.
inline constexpr size_t kHeaderPrefix = 2;

// What "&Open file" asks for the entry at index: a header names its file
// (hexMode for a raw file, no position); a text match the line (its number
// - 1) of the nearest header above it; a binary match the offset, in hex
// mode. Nothing for an index outside the list or a match without a header
// above it. A line beyond what a document holds gives no position.
// matchLength is the length of the text the run searched for.
std::optional<GrepOpenRequest> OpenRequestFor(const MatchList& list, size_t index,
                                              int32_t matchLength);

// The line "&Copy" takes from an entry: a header's path, a text match's line
// bytes, a binary match's shown text.
std::string CopyTextOf(const MatchEntry& entry);

// Alt+I: what is shown after a header while the file information is on
// ("\t%7ld%12s%7s": size, date of last change, time). Nothing when the file
// cannot be examined.
std::optional<std::string> FileInfoText(const std::string& path);
