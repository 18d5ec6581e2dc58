#pragma once
// The user's preferences as the host finds them: a store that cannot be
// read leaves the control playing with the defaults, which the user is told.
#include <optional>
#include <string>

// "tuvik-host: notice: the preferences cannot be read from the registry
// store PATH: REASON; playing with the defaults"; none when they can be read
// (or there are none yet).
std::optional<std::string> UnreadablePreferencesNotice();
