/*
 * Reads a number preference and falls back on the table of defaults, matching names without regard
 * to case; a stored 0 is returned as it is.
 */
#include "Client/Support/PreferenceNames.h"


uint32_t PrefGetDwordOrDefault(const char* valueName)
{
    uint32_t value = 0;
    if (PrefGetDword(valueName, value))
        return value;
    for (const NumberPreference& preference : kNumberPreferences) {
        if (valueName && NarrowString(preference.name).CompareNoCase(valueName) == 0)
            return preference.defaultValue;
    }
    return 0;
}
