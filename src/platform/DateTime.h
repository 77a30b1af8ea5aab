// Dates and times as the program shows them, and a file's modification time.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

// Room for any date or time these functions write, terminator included.
inline constexpr size_t kDateTimeBufferSize = 40;

// Writes "month/day/year" ("%d/%d/%d") into buffer, which holds at least
// kDateTimeBufferSize bytes, and returns buffer.
char* FormatDate(char* buffer, int year, int month, int day);
// Writes "hour:minute" ("%d:%02d") into buffer (kDateTimeBufferSize bytes).
char* FormatTime(char* buffer, int hour, int minute);

std::string FormatDate(int year, int month, int day);
std::string FormatTime(int hour, int minute);

// A calendar date and wall-clock time in local time; month and day from 1.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A point in time as local date and time; nothing when it cannot be shown.
std::optional<LocalDateTime> ToLocalDateTime(std::time_t when);
// The local date and time of a file's last modification; nothing when the
// file cannot be examined. Symbolic links are followed.
std::optional<LocalDateTime> FileModificationTime(const std::string& path);
