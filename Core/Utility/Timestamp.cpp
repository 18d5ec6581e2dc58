/*
 * Converts between one count of milliseconds since 0001-01-01 and calendar fields. SetDate builds
 * the count from fields, and GetDate and GetTime take it apart again, the first from the whole
 * days and the second from what is left of the last day. SetNow feeds the system clock through
 * SetDate, so both ways of setting a value pass the same range check. The month arithmetic in both
 * directions rests on DaysBeforeMonth and IsLeapYear.
 */
#include "Core/Utility/Timestamp.h"

#include <limits>
#include <time.h>

namespace {
constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The thirteenth entry is needed by GetDate, whose first guess for late December is month 13.
constexpr int32_t kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

struct CalendarFields {
    int32_t year, month, day, hour, minute, second, millisecond;
};

// The system clock read as calendar fields, in UTC or local time.
CalendarFields ReadSystemClock(bool utc)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm broken{};
    if (utc)
        gmtime_r(&seconds, &broken);
    else
        localtime_r(&seconds, &broken);
    // tm counts years from 1900 and months from 0; nanoseconds are cut, not rounded, to
    // milliseconds.
    return {broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour,
            broken.tm_min, broken.tm_sec, static_cast<int32_t>(now.tv_nsec / 1000000)};
}
} // namespace

Timestamp::Timestamp(bool now)
{
    if (now)
        SetNow(true);
}

void Timestamp::SetNow(bool utc)
{
    const CalendarFields f = ReadSystemClock(utc);
    SetDate(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond);
}

bool Timestamp::SetDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                        int32_t millisecond) noexcept
{
    // 128-bit so that any field values give a value to check, never overflow.
    const __int128 y = static_cast<__int128>(year) - 1;
    // The quotients add the leap days of the full years before this one. Day 32 of January simply
    // counts on to 1 February.
    const __int128 days = 365 * y + y / 4 - y / 100 + y / 400 + DaysBeforeMonth(year, month) + day - 1;
    const __int128 value = (((days * 24 + hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    if (value < 0 || value > kMaxValue)
        return false;
    value_ = static_cast<int64_t>(value);
    return true;
}

void Timestamp::GetDate(int32_t& year, int32_t& month, int32_t& day) const noexcept
{
    int64_t remainder = value_ / kMillisecondsPerDay;
    int64_t y = remainder / 146097 * 400 + 1;
    remainder %= 146097;

    // The last day of a 400-year cycle is day 146096, and 146096 / 36524 gives 4, so the cap keeps
    // it in the fourth century. The cap on years below does the same for day 1460 of a four-year
    // cycle.
    int64_t centuries = remainder / 36524;
    if (centuries > 3)
        centuries = 3;
    y += centuries * 100;
    remainder -= centuries * 36524;

    y += remainder / 1461 * 4;
    remainder %= 1461;

    int64_t years = remainder / 365;
    if (years > 3)
        years = 3;
    y += years;
    remainder -= years * 365;

    year = static_cast<int32_t>(y);
    const int32_t dayOfYear = static_cast<int32_t>(remainder);
    // Dividing by 29 gives the right month or one too many, so one step back is enough. Day 30
    // gives index 1, but 30 is less than 31, so it falls back to January and becomes the 31st.
    int32_t index = dayOfYear / 29;
    if (dayOfYear < DaysBeforeMonth(year, index + 1))
        --index;
    month = index + 1;
    day = dayOfYear - DaysBeforeMonth(year, month) + 1;
}

void Timestamp::GetTime(int32_t& hour, int32_t& minute, int32_t& second, int32_t& millisecond) const noexcept
{
    const int64_t ms = value_ % kMillisecondsPerDay;
    hour = static_cast<int32_t>(ms / 3600000);
    // For 3723004 ms the hour is 1, the minute 2, and the 3004 left here give 3 s and 4 ms.
    const int64_t rest = ms % 3600000 % 60000;
    minute = static_cast<int32_t>(ms % 3600000 / 60000);
    second = static_cast<int32_t>(rest / 1000);
    millisecond = static_cast<int32_t>(rest % 1000);
}

int64_t Timestamp::GetDays() const noexcept { return value_ / kMillisecondsPerDay; }

int32_t Timestamp::ElapsedMs() const
{
    // Now is read in UTC, so a value set from local time would be off by the zone's offset. The
    // 32-bit limit is reached after about 24.8 days.
    const int64_t elapsed = Timestamp(true).value_ - value_;
    if (elapsed > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (elapsed < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(elapsed);
}

bool Timestamp::IsLeapYear(int32_t year) noexcept
{
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t Timestamp::DaysInMonth(int32_t year, int32_t month) noexcept
{
    if (month < 1 || month > 12)
        return 0;
    return kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int32_t Timestamp::DaysBeforeMonth(int32_t year, int32_t month) noexcept
{
    if (month < 1 || month > 13)
        return 0;
    return kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

bool Timestamp::IsValidDate(int32_t year, int32_t month, int32_t day) noexcept
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool Timestamp::IsValidTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) noexcept
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
           millisecond >= 0 && millisecond <= 999;
}
