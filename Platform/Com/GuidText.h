#pragma once
// The registry's text form of a class identifier:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
#include "Core/Utility/Guid.h"

#include <string>
#include <string_view>

std::string GuidText(const Guid& guid);
// Reads exactly that shape, digits in either case; false (guid unchanged)
// for any other text.
bool ParseGuidText(std::string_view text, Guid& guid);
