/*
 * Checks whether the current user's registry store can be read, and words a notice with the
 * store's failure if not.
 */
#include "Hosts/Browser/PreferencesNotice.h"

#include "Platform/Registry/RegistryStore.h"

std::optional<std::string> UnreadablePreferencesNotice()
{
    if (RegCheckStore(HKEY_CURRENT_USER, false) == ERROR_SUCCESS)
        return std::nullopt;
    return "tuvik-host: notice: the preferences cannot be read from the registry store " + RegistryStoreFailure() +
           "; playing with the defaults";
}
