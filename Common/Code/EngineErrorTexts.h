#pragma once
// What an error code the engine raises means, in words, for the programs
// that tell a developer why something failed (the samples' writer): a code
// alone, "0x80043AC8", says nothing to whoever meets it.
#include "Common/Code/HResult.h"

#include <string>

// The code's meaning ("image pixels that do not fit their description: ..."),
// the module's block it falls in for a code without a text of its own, or
// empty for a code the engine does not know.
std::string EngineErrorText(HRESULT code);
