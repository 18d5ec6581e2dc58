#include "tests/support/AssignedScreen.h"

#include <cstdlib>
#include <string_view>

std::optional<std::string> DisplayOfScreenAllocation(const std::string& allocation)
{
    // Only the allocation's first field matters: "id:<digits>".
    constexpr std::string_view prefix = "id:";
    const std::string_view text(allocation);
    if (text.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view rest = text.substr(prefix.size());
    const std::string_view number = rest.substr(0, rest.find(','));
    if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return ":" + std::string(number);
}

void UseAssignedScreen()
{
    // A test takes at most one group, and window tests ask for one screen.
    const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    const char* allocation = std::getenv("CTEST_RESOURCE_GROUP_0_X11_SCREEN");
    if (!count || !allocation)
        return;
    if (const auto display = DisplayOfScreenAllocation(allocation))
        setenv("DISPLAY", display->c_str(), 1);
}
