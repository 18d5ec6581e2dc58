#pragma once
// The name a typed reader or writer carries, and the copy-out both hand over.
#include "Common/Code/WideString.h"

// Raises CIOException when *size is less than the name's length; otherwise
// copies the name cut to *size characters, with a terminating zero when
// there is room for one.
void CopyStreamName(const WideString& name, char16_t* buffer, const int32_t* size);
