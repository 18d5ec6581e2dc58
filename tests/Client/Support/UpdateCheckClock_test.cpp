/*
 * Tests when an update check is due, using day numbers in place of the real time.
 * StoreLastUpdateCheck records the day its clock gives, and IsUpdateCheckDue compares that with
 * the day from another clock, the interval preference and the override preference. Day and At turn
 * calendar dates into such clocks. Each case runs in a fresh scoped root, so no preference carries
 * over, and the last test alone uses the real clock.
 */
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UpdateCheckClock.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>

namespace {

using namespace std::chrono;

// Counts whole days from 1970-01-01, which is day 0, so the difference of two results is the
// number of days between the dates, across year ends too.
int32_t Day(year_month_day date)
{
    return static_cast<int32_t>(sys_days(date).time_since_epoch().count());
}

DayClock At(year_month_day date)
{
    // The date is captured by value because the returned clock is called after At has returned.
    return [date] { return Day(date); };
}

TEST(UpdateCheckClock, DueAfterTheIntervalAlsoAcrossTheEndOfAYear)
{
    struct Case {
        const char* what;
        year_month_day last;
        year_month_day today;
        std::optional<int32_t> interval;
        bool due;
    };
    // Without an interval, or with one of 0 or less, 7 days apply. The check is due once the
    // difference reaches the interval: June 10 to 17 is 7 days and due, June 10 to 16 is 6 and
    // not. A last check in the future is due at once.
    const Case cases[] = {
        {"same day", 2026y / 6 / 10, 2026y / 6 / 10, std::nullopt, false},
        {"six days", 2026y / 6 / 10, 2026y / 6 / 16, std::nullopt, false},
        {"seven days", 2026y / 6 / 10, 2026y / 6 / 17, std::nullopt, true},
        {"eight days across new year", 2026y / 12 / 27, 2027y / 1 / 4, std::nullopt, true},
        {"six days across new year", 2026y / 12 / 29, 2027y / 1 / 4, std::nullopt, false},
        // The day of the year took these for 2 and 5 days.
        {"a year and two days", 2024y / 12 / 30, 2026y / 1 / 1, std::nullopt, true},
        {"six days after a leap year's last day", 2024y / 12 / 31, 2025y / 1 / 6, 6, true},
        {"interval 1, the next day", 2026y / 3 / 1, 2026y / 3 / 2, 1, true},
        {"interval 30, 29 days", 2026y / 2 / 1, 2026y / 3 / 2, 30, false},
        {"interval 0 is 7", 2026y / 3 / 1, 2026y / 3 / 7, 0, false},
        {"interval -5 is 7", 2026y / 3 / 1, 2026y / 3 / 8, -5, true},
        {"interval -5 is 7, six days", 2026y / 3 / 1, 2026y / 3 / 7, -5, false},
        {"last check ahead of today", 2026y / 3 / 9, 2026y / 3 / 1, std::nullopt, true},
    };
    for (const Case& c : cases) {
        ScopedTuvikRoot root;
        ASSERT_TRUE(StoreLastUpdateCheck(At(c.last)));
        if (c.interval) {
            // The preference is unsigned, so -5 is stored as 4294967291 and has to be read back as
            // a signed number to count as negative.
            ASSERT_TRUE(PrefSetDword(kPrefUpdateInterval, static_cast<uint32_t>(*c.interval)));
        }
        EXPECT_EQ(IsUpdateCheckDue(At(c.today)), c.due) << c.what;
    }
}

TEST(UpdateCheckClock, TheOverrideMakesEveryStartDue)
{
    ScopedTuvikRoot root;
    ASSERT_TRUE(StoreLastUpdateCheck(At(2026y / 6 / 10)));
    EXPECT_FALSE(IsUpdateCheckDue(At(2026y / 6 / 10)));
    ASSERT_TRUE(PrefSetDword(kPrefLastUpdateCheckOverride, 1));
    EXPECT_TRUE(IsUpdateCheckDue(At(2026y / 6 / 10)));
    // Setting the override back to 0 restores the normal rule, so it leaves the stored day alone.
    ASSERT_TRUE(PrefSetDword(kPrefLastUpdateCheckOverride, 0));
    EXPECT_FALSE(IsUpdateCheckDue(At(2026y / 6 / 10)));
}

TEST(UpdateCheckClock, StoresDaysSinceTheEpoch)
{
    ScopedTuvikRoot root;
    // Nothing stored yet: day 0 was long ago.
    EXPECT_TRUE(IsUpdateCheckDue(At(2026y / 6 / 10)));
    ASSERT_TRUE(StoreLastUpdateCheck(At(2027y / 1 / 2)));
    uint32_t stored = 0;
    ASSERT_TRUE(PrefGetDword(kPrefLastUpdateCheck, stored));
    // 57 years of 365 days plus 14 leap days put 2027-01-01 at 20819, so January 2 is 20820.
    EXPECT_EQ(stored, 20820u);
}

TEST(UpdateCheckClock, TheRealClockGivesTodaysLocalDate)
{
    const std::time_t now = std::time(nullptr);
    const int32_t utcDay = static_cast<int32_t>(now / 86400);
    const int32_t localDay = LocalDaysSinceEpoch();
    // Local time is less than a day away from UTC, so the local date can differ from the UTC day
    // by at most one either way.
    EXPECT_GE(localDay, utcDay - 1);
    EXPECT_LE(localDay, utcDay + 1);
}

} // namespace
