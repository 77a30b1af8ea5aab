// MatchList entries: their shown forms and what the results window reads
// from them.
#include "grep/MatchList.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

#include "platform/DateTime.h"

namespace {

// Makes the entries of a result list, turns them into shown or copied text, and works out which
// file and position an entry opens. An entry keeps raw data, and its marks, padding and hex digits
// are added only when EntryText is asked for them. A match does not carry its file's name, so
// OpenRequestFor finds it by walking up to the nearest header, which makes the order of the list
// part of its meaning.
constexpr size_t kNumberBuffer = 32;
constexpr char kTextHeaderMark = '-';
constexpr char kBinaryHeaderMark = '+';

std::string HeaderText(char mark, std::string_view path) {
    std::string text;
    text.reserve(path.size() + kHeaderPrefix);
    text += mark;
    text += ' ';
    text += path;
    return text;
}

}  // namespace

MatchEntry TextHeader(std::string_view path) {
    return {EntryKind::TextHeader, 0, std::string(path)};
}

MatchEntry BinaryHeader(std::string_view path) {
    return {EntryKind::BinaryHeader, 0, std::string(path)};
}

MatchEntry TextMatch(int64_t lineNumber, std::string_view line) {
    return {EntryKind::TextMatch, lineNumber, std::string(line)};
}

MatchEntry BinaryMatch(int64_t offset, int32_t length) {
    return {EntryKind::BinaryMatch, offset, {}, length};
}

std::string EntryText(const MatchEntry& entry) {
    char number[kNumberBuffer];
    switch (entry.kind) {
        case EntryKind::TextHeader:
            return HeaderText(kTextHeaderMark, entry.bytes);
        case EntryKind::BinaryHeader:
            return HeaderText(kBinaryHeaderMark, entry.bytes);
        case EntryKind::TextMatch: {
            // An int64_t prints as at most 20 characters, so with colon, tab and NUL at most 23 of
            // the 32 bytes are used. The number is padded to five places: 42 gives three spaces
            // before it.
            const int n = std::snprintf(number, sizeof number, "%5" PRId64 ":\t", entry.number);
            std::string text;
            text.reserve(static_cast<size_t>(n) + entry.bytes.size());
            text.append(number, static_cast<size_t>(n));
            text.append(entry.bytes);
            return text;
        }
        case EntryKind::BinaryMatch: {
            // Offset 255 gives "  $000000FF". Eight digits are a minimum, so offsets from 4 GiB on
            // simply grow wider.
            const int n = std::snprintf(number, sizeof number, "  $%08" PRIX64,
                                        static_cast<uint64_t>(entry.number));
            return std::string(number, static_cast<size_t>(n));
        }
    }
    return {};
}

std::optional<GrepOpenRequest> OpenRequestFor(const MatchList& list, size_t index,
                                              int32_t matchLength) {
    if (index >= list.size()) {
        return std::nullopt;
    }
    const MatchEntry& entry = list[index];
    GrepOpenRequest request;
    request.matchLength = entry.length > 0 ? entry.length : matchLength;
    request.hexMode = entry.kind == EntryKind::BinaryHeader || entry.kind == EntryKind::BinaryMatch;
    if (entry.IsHeader()) {
        request.fileName = entry.bytes;
        return request;
    }
    // A line index beyond what a document holds, or a negative number, opens
    // the file without a position; an offset may lie anywhere in a file.
    const int64_t position = entry.kind == EntryKind::TextMatch ? entry.number - 1 : entry.number;
    const int64_t largest = entry.kind == EntryKind::TextMatch ? INT32_MAX : INT64_MAX;
    request.position =
        position >= 0 && position <= largest ? position : GrepOpenRequest::kNoPosition;
    size_t header = index;
    // The walk also stops at entry 0 whatever its kind, so the check after the loop is needed to
    // tell a header from a list that starts with matches.
    while (header > 0 && !list[header].IsHeader()) {
        --header;
    }
    if (!list[header].IsHeader()) {
        return std::nullopt;
    }
    request.fileName = list[header].bytes;
    return request;
}

std::string CopyTextOf(const MatchEntry& entry) {
    return entry.kind == EntryKind::BinaryMatch ? EntryText(entry) : entry.bytes;
}

std::optional<std::string> FileInfoText(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so size and time are those of the link's target.
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    const std::optional<LocalDateTime> when = ToLocalDateTime(st.st_mtime);
    if (!when) {
        return std::nullopt;
    }
    char date[kDateTimeBufferSize];
    char time[kDateTimeBufferSize];
    FormatDate(date, when->year, when->month, when->day);
    FormatTime(time, when->hour, when->minute);
    char info[kNumberBuffer + 2 * kDateTimeBufferSize];
    const int n = std::snprintf(info, sizeof info, "\t%7" PRId64 "%12s%7s",
                                static_cast<int64_t>(st.st_size), date, time);
    return std::string(info, static_cast<size_t>(n));
}
