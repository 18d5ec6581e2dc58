#pragma once
// The IO library's one way to fail.
#include "Common/Code/TuvikException.h"

[[noreturn]] void ThrowIOException();
// With the reason a person reads: "no such file or directory", "the server
// answered with status 404", ...
[[noreturn]] void ThrowIOException(const WideString& reason);
// Raises CIOException unless the origin is one of the three seek origins.
void CheckSeekOrigin(int32_t origin);
