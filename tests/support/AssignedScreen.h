#pragma once

#include <optional>
#include <string>

// When ctest hands a window test one X screen of several (a resource file
// naming "x11_screen" resources, see scripts/lib/xvfb.sh), the test's
// environment names it as "id:<display number>,slots:1".

// The display (":<n>") named by one ctest resource allocation text, or
// nothing when the text is not of that form.
std::optional<std::string> DisplayOfScreenAllocation(const std::string& allocation);

// Points DISPLAY at the screen ctest gave this test, before anything opens
// a connection; without an allocation DISPLAY stays as it is.
void UseAssignedScreen();
