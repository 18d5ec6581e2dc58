/*
 * Turns the local calendar date into a day number and keeps that of the last check in the
 * preferences, so that deciding whether a check is due is a subtraction of two day numbers.
 */
#include "Client/Support/UpdateCheckClock.h"

#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"

#include <chrono>
#include <ctime>

int32_t LocalDaysSinceEpoch()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. Going through the calendar date makes the number
    // change at local midnight, not at midnight UTC.
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                           std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                           std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    return static_cast<int32_t>(std::chrono::sys_days(date).time_since_epoch().count());
}

bool StoreLastUpdateCheck(const DayClock& today)
{
    return PrefSetDword(kPrefLastUpdateCheck, static_cast<uint32_t>(today()));
}

bool IsUpdateCheckDue(const DayClock& today)
{
    uint32_t overridden = 0;
    if (PrefGetDword(kPrefLastUpdateCheckOverride, overridden) && overridden != 0)
        return true;
    uint32_t last = 0;
    uint32_t interval = 0;
    PrefGetDword(kPrefLastUpdateCheck, last);
    PrefGetDword(kPrefUpdateInterval, interval);
    const int64_t days = static_cast<int32_t>(interval) <= 0 ? 7 : static_cast<int32_t>(interval);
    // With 20000 stored and an interval of 0, taken as 7, day 20006 gives 6 and is not due, 20007
    // gives 7 and is due, and 19999 gives -1 and is due.
    const int64_t elapsed = int64_t(today()) - int64_t(last);
    return elapsed < 0 || elapsed >= days;
}
