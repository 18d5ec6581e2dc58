#pragma once
// A date and time as milliseconds since 0001-01-01 00:00:00.000 of the
// proleptic Gregorian calendar. Valid values run from 0 to the last
// millisecond of 9999-12-31.
#include <cstdint>

class Timestamp {
public:
    static constexpr int64_t kMaxValue = 315537897599999;

    // The current UTC time.
    Timestamp() { SetNow(true); }
    // The current UTC time when `now` is true, else 0.
    explicit Timestamp(bool now);

    int64_t GetValue() const noexcept { return value_; }

    // UTC when `utc` is true, else local time.
    void SetNow(bool utc);
    // False, leaving the value unchanged, when the fields give a value
    // outside the valid range. The fields are not checked one by one.
    bool SetDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                 int32_t millisecond) noexcept;
    void GetDate(int32_t& year, int32_t& month, int32_t& day) const noexcept;
    void GetTime(int32_t& hour, int32_t& minute, int32_t& second, int32_t& millisecond) const noexcept;
    int64_t GetDays() const noexcept;
    // Milliseconds from this value to now (UTC), saturated to 32 bits.
    int32_t ElapsedMs() const;

    static bool IsLeapYear(int32_t year) noexcept;
    // 0 for a month outside 1 to 12.
    static int32_t DaysInMonth(int32_t year, int32_t month) noexcept;
    // Days of the year before the month; month 13 gives the whole year and
    // any month outside 1 to 13 gives 0.
    static int32_t DaysBeforeMonth(int32_t year, int32_t month) noexcept;
    static bool IsValidDate(int32_t year, int32_t month, int32_t day) noexcept;
    static bool IsValidTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) noexcept;

private:
    int64_t value_ = 0;
};
