/*
 * Runs each write only while failure_ is empty and passes its outcome to Check, which records why
 * it failed. Once a reason is recorded, later calls do nothing.
 */
#include "ControlPanel/PreferenceWrites.h"

#include "Client/Support/Preferences.h"
#include "Platform/Registry/RegistryStore.h"
#include "Platform/Registry/RegistryStorePaths.h"

void PreferenceWrites::Check(const char* name, bool done, bool missingIsFine)
{
    if (done)
        return;
    std::string why = RegistryStoreFailure();
    if (why.empty() && !missingIsFine)
        why = RegistryStorePath(HKEY_CURRENT_USER) + ": the value " + name + " was not written";
    // For a delete without a store reason this stays empty, so the following writes still run.
    failure_ = why;
}

void PreferenceWrites::SetDword(const char* name, uint32_t value)
{
    if (failure_.empty())
        Check(name, PrefSetDword(name, value), false);
}

void PreferenceWrites::SetString(const char* name, const char* text)
{
    if (failure_.empty())
        Check(name, PrefSetString(name, text), false);
}

void PreferenceWrites::Delete(const char* name)
{
    if (failure_.empty())
        Check(name, PrefDelete(name), true);
}
