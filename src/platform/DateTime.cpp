// Date and time formatting, and file modification times in local time.
#include "platform/DateTime.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// Formats dates and times as text and splits time stamps into local calendar fields. The string
// overloads write through the buffer overloads into a local array, and FileModificationTime passes
// the stamp from stat on to ToLocalDateTime.
constexpr int kTmYearBase = 1900;

}  // namespace

char* FormatDate(char* buffer, int year, int month, int day) {
    std::snprintf(buffer, kDateTimeBufferSize, "%d/%d/%d", month, day, year);
    return buffer;
}

char* FormatTime(char* buffer, int hour, int minute) {
    // Only the minute is padded, so 9 and 5 give "9:05".
    std::snprintf(buffer, kDateTimeBufferSize, "%d:%02d", hour, minute);
    return buffer;
}

std::string FormatDate(int year, int month, int day) {
    char buffer[kDateTimeBufferSize];
    return FormatDate(buffer, year, month, day);
}

std::string FormatTime(int hour, int minute) {
    char buffer[kDateTimeBufferSize];
    return FormatTime(buffer, hour, minute);
}

std::optional<LocalDateTime> ToLocalDateTime(std::time_t when) {
    std::tm parts{};
    if (localtime_r(&when, &parts) == nullptr) {
        return std::nullopt;
    }
    LocalDateTime result;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    result.year = parts.tm_year + kTmYearBase;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

std::optional<LocalDateTime> FileModificationTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return ToLocalDateTime(info.st_mtime);
}
