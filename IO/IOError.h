#pragma once
// The IO library's one way to fail.
#include "Common/Code/TuvikException.h"

[[noreturn]] void ThrowIOException();
// With the reason a person reads: "not found", "permission denied", ...
[[noreturn]] void ThrowIOException(const WideString& reason);
// Raises CIOException unless the origin is one of the three seek origins.
void CheckSeekOrigin(int32_t origin);
