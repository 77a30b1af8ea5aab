// Date and time texts and file times in local time.
#include "platform/DateTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "support/TempDir.h"

namespace {

// Month and day are not padded, and the numbers are written without a range check, so even the
// lowest int comes out whole.
TEST(DateTime, FormatDateIsMonthDayYear) {
    char buffer[kDateTimeBufferSize];
    EXPECT_STREQ(FormatDate(buffer, 1994, 12, 3), "12/3/1994");
    EXPECT_EQ(FormatDate(2026, 1, 31), "1/31/2026");
    EXPECT_EQ(FormatDate(-2147483647 - 1, -2147483647 - 1, -2147483647 - 1),
              "-2147483648/-2147483648/-2147483648");
}

// Hours keep their single digit: 9 and 5 give "9:05".
TEST(DateTime, FormatTimePadsMinutes) {
    char buffer[kDateTimeBufferSize];
    EXPECT_STREQ(FormatTime(buffer, 9, 5), "9:05");
    EXPECT_EQ(FormatTime(23, 59), "23:59");
    EXPECT_EQ(FormatTime(0, 0), "0:00");
}

TEST(DateTime, FileModificationTimeIsLocalTime) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.File("f");
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);

    // In std::tm years count from 1900 and months from 0, so month 6 is July and must come back as
    // 7.
    std::tm local{};
    local.tm_year = 2001 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 14;
    local.tm_hour = 8;
    local.tm_min = 7;
    local.tm_sec = 30;
    // With -1 mktime works out itself whether daylight saving time applies; a wrong fixed value
    // could shift the hour.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // The first entry is the access time, the second the modification time.
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(file.c_str(), times), 0);

    const auto stamp = FileModificationTime(file);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->year, 2001);
    EXPECT_EQ(stamp->month, 7);
    EXPECT_EQ(stamp->day, 14);
    EXPECT_EQ(stamp->hour, 8);
    EXPECT_EQ(stamp->minute, 7);
    EXPECT_EQ(stamp->second, 30);

    EXPECT_FALSE(FileModificationTime(dir.File("missing")).has_value());
}

}  // namespace
