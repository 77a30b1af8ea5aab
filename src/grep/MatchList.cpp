// MatchList entries: their forms and what the results window reads from them.
#include "grep/MatchList.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/DateTime.h"

namespace {

// "&Open file" reads the number of a match from its first characters.
constexpr size_t kNumberField = 12;
constexpr int kDecimal = 10;
constexpr int kHex = 16;
constexpr size_t kNumberBuffer = 32;

// The readers below cut a header at kHeaderPrefix to get the path back, so the mark and the space
// must keep that length.
std::string Header(char mark, std::string_view path) {
    std::string entry;
    entry.reserve(path.size() + kHeaderPrefix);
    entry += mark;
    entry += ' ';
    entry += path;
    return entry;
}

// The number at the start of text after leading spaces, in base; nothing
// unless at least one digit and nothing else follows.
std::optional<int64_t> ReadNumber(std::string_view text, int base) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    // strtoll needs a terminated string, which a view into an entry does not give.
    const std::string digits(text.substr(i));
    if (digits.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, base);
    // Text left after the digits, as in decimal "12a", rejects the whole number. An overflowing
    // number passes here as the largest long long; OpenRequestFor turns it away with its INT32_MAX
    // test.
    if (end != digits.c_str() + digits.size() || value < 0) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

}  // namespace

std::string TextHeader(std::string_view path) {
    return Header(kTextHeaderMark, path);
}

std::string BinaryHeader(std::string_view path) {
    return Header(kBinaryHeaderMark, path);
}

std::string TextMatchEntry(int64_t lineNumber, std::string_view line) {
    char number[kNumberBuffer];
    const int n = std::snprintf(number, sizeof number, "%5" PRId64 ":\t", lineNumber);
    std::string entry;
    entry.reserve(static_cast<size_t>(n) + line.size());
    entry.append(number, static_cast<size_t>(n));
    entry.append(line);
    return entry;
}

std::string BinaryMatchEntry(int64_t offset) {
    char text[kNumberBuffer];
    // Offset 255 gives "  $000000FF"; an offset above FFFFFFFF takes more digits. The entry must
    // hold no tab, because KindOf tells it from a text match by that.
    const int n = std::snprintf(text, sizeof text, "  $%08" PRIX64, static_cast<uint64_t>(offset));
    return std::string(text, static_cast<size_t>(n));
}

bool IsHeader(std::string_view entry) {
    return !entry.empty() &&
           (entry.front() == kTextHeaderMark || entry.front() == kBinaryHeaderMark);
}

// The marks are tested before the tab because a path may itself contain one. A text match has a
// tab even when its line is empty, since TextMatchEntry writes it after the number.
EntryKind KindOf(std::string_view entry) {
    if (!entry.empty() && entry.front() == kTextHeaderMark) {
        return EntryKind::TextHeader;
    }
    if (!entry.empty() && entry.front() == kBinaryHeaderMark) {
        return EntryKind::BinaryHeader;
    }
    return entry.find('\t') != std::string_view::npos ? EntryKind::TextMatch
                                                      : EntryKind::BinaryMatch;
}

// A header gives a request for the file alone. For a match, the number comes from the entry itself
// and the file name from the nearest header above it, so the list must keep each file's matches
// below its header.
std::optional<GrepOpenRequest> OpenRequestFor(const MatchList& list, size_t index,
                                              int32_t matchLength) {
    if (index >= list.size()) {
        return std::nullopt;
    }
    const std::string& entry = list[index];
    GrepOpenRequest request;
    request.matchLength = matchLength;
    if (IsHeader(entry)) {
        request.hexMode = entry.front() == kBinaryHeaderMark;
        request.fileName = entry.substr(kHeaderPrefix);
        return request;
    }
    const std::string_view field = std::string_view(entry).substr(0, kNumberField);
    const size_t colon = field.find(':', 1);
    const size_t dollar = field.find('$', 1);
    // The colon is tested first because the matched line may bring a '$' into the field, as in "
    // 5:" followed by a tab and "$x".
    if (colon != std::string_view::npos) {
        const std::optional<int64_t> line = ReadNumber(field.substr(0, colon), kDecimal);
        // Entries count lines from 1 and the request from 0, so "   42:" gives position 41. A
        // zero, unreadable or too large number still opens the file, without a position.
        request.position = line && *line > 0 && *line <= INT32_MAX ? static_cast<int32_t>(*line - 1)
                                                                   : GrepOpenRequest::kNoPosition;
    } else if (dollar != std::string_view::npos) {
        // "$" introduces the hexadecimal digits; a number that only spaces
        // precede reads from the digits after it.
        const std::string_view before = field.substr(0, dollar);
        const bool onlySpaces = before.find_first_not_of(' ') == std::string_view::npos;
        // The digits are read to the end of the entry, not of the field, so a long offset is not
        // cut to a smaller, wrong one. "  $000000FF" gives 255; anything above 7FFFFFFF gives
        // kNoPosition.
        const std::optional<int64_t> offset =
            onlySpaces ? ReadNumber(std::string_view(entry).substr(dollar + 1), kHex)
                       : std::nullopt;
        request.hexMode = true;
        request.position = offset && *offset <= INT32_MAX ? static_cast<int32_t>(*offset)
                                                          : GrepOpenRequest::kNoPosition;
    } else {
        return std::nullopt;
    }
    size_t header = index;
    while (header > 0 && !IsHeader(list[header])) {
        --header;
    }
    // The walk also stops at entry 0, which need not be a header; without one there is no file to
    // name.
    if (!IsHeader(list[header])) {
        return std::nullopt;
    }
    request.fileName = list[header].substr(kHeaderPrefix);
    return request;
}

std::string_view CopyTextOf(std::string_view shownEntry) {
    if (IsHeader(shownEntry)) {
        // substr throws when its start lies beyond the end, so a header shorter than its prefix
        // gives an empty text instead.
        return shownEntry.size() >= kHeaderPrefix ? shownEntry.substr(kHeaderPrefix)
                                                  : std::string_view();
    }
    const size_t tab = shownEntry.find('\t');
    // Only the first tab ends the number; tabs in the line itself are kept in the copied text.
    return tab == std::string_view::npos ? shownEntry : shownEntry.substr(tab + 1);
}

// Asks the file system at the time of the call, so the size and date can be newer than the scan. A
// file that has gone since then, or a time that cannot be converted, gives nothing.
std::optional<std::string> FileInfoEntry(std::string_view header) {
    if (!IsHeader(header)) {
        return std::nullopt;
    }
    const std::string path(header.substr(kHeaderPrefix));
    struct stat st {};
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
    // The fields are padded on the left so that they line up: a size of 1234 becomes a tab, three
    // spaces and "1234". Longer values are not cut.
    const int n = std::snprintf(info, sizeof info, "\t%7" PRId64 "%12s%7s",
                                static_cast<int64_t>(st.st_size), date, time);
    std::string text(header);
    text.append(info, static_cast<size_t>(n));
    return text;
}
