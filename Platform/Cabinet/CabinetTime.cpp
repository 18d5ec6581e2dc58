/*
 * Turns a stamp's fields into Unix seconds with range checks, timegm, and a test that timegm left
 * the date alone.
 */
#include "Platform/Cabinet/CabinetTime.h"

std::optional<std::time_t> CabinetTimeToUnix(const CabinetDateTime& stamp)
{
    if (stamp.month < 1 || stamp.month > 12 || stamp.day < 1 || stamp.day > 31 || stamp.hour < 0 ||
        stamp.hour > 23 || stamp.minute < 0 || stamp.minute > 59 || stamp.second < 0 || stamp.second > 59)
        return std::nullopt;
    std::tm fields{};
    // tm counts years from 1900 and months from 0: February 2024 is 124 and 1.
    fields.tm_year = stamp.year - 1900;
    fields.tm_mon = stamp.month - 1;
    fields.tm_mday = stamp.day;
    fields.tm_hour = stamp.hour;
    fields.tm_min = stamp.minute;
    fields.tm_sec = stamp.second;
    // timegm rewrites fields: 30 February 2023 comes back as 2 March.
    const std::time_t moment = timegm(&fields);
    // timegm carries a day beyond the month's end into the next month.
    if (moment == static_cast<std::time_t>(-1) || fields.tm_mday != stamp.day || fields.tm_mon != stamp.month - 1)
        return std::nullopt;
    return moment;
}
