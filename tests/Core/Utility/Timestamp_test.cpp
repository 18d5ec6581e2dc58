/*
 * Checks the conversion between calendar fields and a count of milliseconds that starts at 0 on 1
 * January of year 1. Known dates pin the count itself, and a sweep over whole years then checks
 * that each day survives the trip through SetDate and GetDate. The remaining tests cover refused
 * values, the static calendar and validity functions, and the current time. Most stamps are built
 * with false, which starts them at 0 instead of the current time.
 */
#include "Core/Utility/Timestamp.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int32_t year, month, day, hour, minute, second, millisecond;
    // Milliseconds since 0001-01-01 00:00. For 2000-02-29 that is 730178 whole days times
    // 86400000, or 63087379200000.
    int64_t value;
};

TEST(TimestampTest, DatesGiveTheirGregorianMillisecondsAndBack)
{
    // The first and last rows are the two ends of the valid range. The 1900 row falls just after a
    // February without a leap day and has a time part of 47655016 ms.
    const DateCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {2000, 2, 29, 0, 0, 0, 0, 63087379200000},
        {2000, 12, 31, 0, 0, 0, 0, 63113817600000},
        {1970, 1, 1, 0, 0, 0, 0, 62135596800000},
        {1900, 3, 1, 13, 14, 15, 16, 59931753255016},
        {9999, 12, 31, 23, 59, 59, 999, 315537897599999},
    };
    for (const DateCase& c : cases) {
        Timestamp stamp(false);
        ASSERT_TRUE(stamp.SetDate(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond)) << c.year;
        EXPECT_EQ(stamp.GetValue(), c.value) << c.year << "-" << c.month << "-" << c.day;
        int32_t year, month, day, hour, minute, second, millisecond;
        stamp.GetDate(year, month, day);
        stamp.GetTime(hour, minute, second, millisecond);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(millisecond, c.millisecond);
        // Integer division drops the time of day, so 1900-03-01 13:14:15.016 still counts 693654
        // days.
        EXPECT_EQ(stamp.GetDays(), c.value / 86400000);
    }
}

TEST(TimestampTest, EveryDayOfLeapAndCommonYearsRoundTrips)
{
    // Covers the leap rules from both sides: 100 and 1900 are common centuries, 400 and 2000 are
    // leap ones, and 1 and 9999 are the outermost years.
    for (int32_t year : {1, 4, 100, 400, 1900, 2000, 2023, 2024, 9999}) {
        for (int32_t month = 1; month <= 12; ++month)
            for (int32_t day = 1; day <= Timestamp::DaysInMonth(year, month); ++day) {
                Timestamp stamp(false);
                ASSERT_TRUE(stamp.SetDate(year, month, day, 0, 0, 0, 0));
                int32_t y, m, d;
                stamp.GetDate(y, m, d);
                // Packs the three fields into one number so that a failure shows the whole date,
                // such as 20240229.
                ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
            }
    }
}

TEST(TimestampTest, ValuesOutsideTheValidRangeAreRefusedAndKeepTheOldValue)
{
    Timestamp stamp(false);
    ASSERT_TRUE(stamp.SetDate(2000, 2, 29, 0, 0, 0, 0));
    EXPECT_FALSE(stamp.SetDate(9999, 12, 31, 23, 59, 59, 1000)); // one millisecond past the end
    EXPECT_FALSE(stamp.SetDate(1, 1, 1, 0, 0, 0, -1));
    // Extreme fields must not overflow into a value that happens to look valid.
    EXPECT_FALSE(stamp.SetDate(INT32_MAX, 12, 31, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
    EXPECT_FALSE(stamp.SetDate(INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0, 0));
    // The four refused calls must leave the date set at the top unchanged.
    EXPECT_EQ(stamp.GetValue(), 63087379200000);
    // Fields are not checked one by one: 25 o'clock is the next day's 1 o'clock.
    ASSERT_TRUE(stamp.SetDate(2000, 2, 28, 25, 0, 0, 0));
    Timestamp expected(false);
    ASSERT_TRUE(expected.SetDate(2000, 2, 29, 1, 0, 0, 0));
    EXPECT_EQ(stamp.GetValue(), expected.GetValue());
}

TEST(TimestampTest, CalendarTables)
{
    EXPECT_TRUE(Timestamp::IsLeapYear(2000));
    EXPECT_TRUE(Timestamp::IsLeapYear(2004));
    EXPECT_FALSE(Timestamp::IsLeapYear(1900));
    EXPECT_FALSE(Timestamp::IsLeapYear(2001));
    // Zero and negative years are never leap here, although 0 and -4 are divisible by 4.
    EXPECT_FALSE(Timestamp::IsLeapYear(0));
    EXPECT_FALSE(Timestamp::IsLeapYear(-4));
    EXPECT_EQ(Timestamp::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(Timestamp::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(Timestamp::DaysInMonth(2001, 12), 31);
    EXPECT_EQ(Timestamp::DaysInMonth(2001, 0), 0);
    EXPECT_EQ(Timestamp::DaysInMonth(2001, 13), 0);
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2001, 3), 59);
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2000, 3), 60);
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2000, 2), 31);
    // Month 13 is accepted and gives the length of the whole year; beyond that, as for -1, the
    // answer is 0.
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2000, 13), 366);
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2000, 14), 0);
    EXPECT_EQ(Timestamp::DaysBeforeMonth(2000, -1), 0);
}

TEST(TimestampTest, ValidityChecks)
{
    EXPECT_TRUE(Timestamp::IsValidDate(2000, 2, 29));
    EXPECT_FALSE(Timestamp::IsValidDate(1900, 2, 29));
    EXPECT_FALSE(Timestamp::IsValidDate(0, 1, 1));
    EXPECT_FALSE(Timestamp::IsValidDate(10000, 1, 1));
    EXPECT_FALSE(Timestamp::IsValidDate(2000, 13, 1));
    EXPECT_FALSE(Timestamp::IsValidDate(2000, 4, 31));
    EXPECT_TRUE(Timestamp::IsValidTime(23, 59, 59, 999));
    EXPECT_FALSE(Timestamp::IsValidTime(24, 0, 0, 0));
    EXPECT_FALSE(Timestamp::IsValidTime(0, 60, 0, 0));
    EXPECT_FALSE(Timestamp::IsValidTime(0, 0, 60, 0));
    EXPECT_FALSE(Timestamp::IsValidTime(0, 0, 0, 1000));
    EXPECT_FALSE(Timestamp::IsValidTime(-1, 0, 0, 0));
}

TEST(TimestampTest, NowIsAValidDateAfterThisCodeWasWritten)
{
    // The default constructor takes the current time, while the one given false stays at 0 until
    // SetNow.
    const Timestamp utc;
    Timestamp local(false);
    EXPECT_EQ(local.GetValue(), 0);
    local.SetNow(false);
    for (const Timestamp& stamp : {utc, local}) {
        int32_t year, month, day, hour, minute, second, millisecond;
        stamp.GetDate(year, month, day);
        stamp.GetTime(hour, minute, second, millisecond);
        EXPECT_GE(year, 2024);
        EXPECT_TRUE(Timestamp::IsValidDate(year, month, day));
        EXPECT_TRUE(Timestamp::IsValidTime(hour, minute, second, millisecond));
    }
    EXPECT_GE(utc.ElapsedMs(), 0);
}

TEST(TimestampTest, ElapsedMillisecondsSaturateForVeryOldValues)
{
    // The distance from year 1 is over 63 trillion milliseconds, far beyond an int32_t, so the
    // result must stop at INT32_MAX instead of wrapping.
    Timestamp old(false); // year 1
    EXPECT_EQ(old.ElapsedMs(), INT32_MAX);
}

} // namespace
