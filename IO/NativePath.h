#pragma once
// Paths cross to the operating system as UTF-8.
#include "Common/Code/WideString.h"

#include <string>

// False for an empty path, one holding a zero, or text that is no valid
// UTF-16 (it is refused, never cut to its low bytes).
bool TryGetNativePath(const WideString& path, std::string& native);
