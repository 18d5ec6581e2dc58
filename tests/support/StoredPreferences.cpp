/*
 * Reads preferences back through the client's own getters, adding test expectations where a value
 * has to exist.
 */
#include "tests/support/StoredPreferences.h"

#include "Client/Support/Preferences.h"

#include <gtest/gtest.h>

uint32_t StoredPreferenceNumber(const char* name)
{
    uint32_t value = 0;
    EXPECT_TRUE(PrefGetDword(name, value)) << name;
    return value;
}

bool IsPreferenceMissing(const char* name)
{
    NarrowString text;
    uint32_t number = 0;
    return !PrefGetString(name, text) && !PrefGetDword(name, number);
}

bool HasPreferenceText(const char* name, std::string_view text)
{
    NarrowString stored;
    // The getter's result comes first, so a missing text doesn't match even when the expected text
    // is empty.
    return PrefGetString(name, stored) && stored.View() == text;
}
