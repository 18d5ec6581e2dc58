#pragma once
// The date and time a cabinet stores with each entry, to two seconds. The
// stamp is taken as universal time, as the cabinet tools write it here and
// as the system's own file times are.
#include <ctime>
#include <optional>

struct CabinetDateTime {
    int year = 1980;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to the month's last day
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The moment the fields name; none when they name no real
// date and time (month 13, 30 February, hour 24, ...).
std::optional<std::time_t> CabinetTimeToUnix(const CabinetDateTime& stamp);
