#pragma once
// What the preferences store holds, read back by tests.
#include <cstdint>
#include <string_view>

// The stored number; a failed expectation (and 0) when there is none.
uint32_t StoredPreferenceNumber(const char* name);
// Neither a text nor a number of that name is stored.
bool IsPreferenceMissing(const char* name);
bool HasPreferenceText(const char* name, std::string_view text);
