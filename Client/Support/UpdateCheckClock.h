#pragma once
// When the next update check is due. The date of the last completed check
// is kept as days since 1970-01-01 (local date), so the interval counts
// across the turn of a year.
#include <cstdint>
#include <functional>

// Today's local date as days since 1970-01-01.
int32_t LocalDaysSinceEpoch();

// The clock the two calls read; tests give their own.
using DayClock = std::function<int32_t()>;

// Stores today as LastUpdateCheck.
bool StoreLastUpdateCheck(const DayClock& today = LocalDaysSinceEpoch);

// Due when LastUpdateCheckOverride is set, or when UpdateInterval days (7
// when missing, 0 or less) have passed since LastUpdateCheck, or when that
// date lies ahead of today (the clock went back, or the value is not ours).
bool IsUpdateCheckDue(const DayClock& today = LocalDaysSinceEpoch);
