#pragma once
// The script classes every world initialises, in their fixed order.
#include "Core/DOM/ScriptClassEntry.h"

#include <cstddef>

namespace ScriptClassCatalog {

// The script names in the order of initialisation.
extern const char* const kOrder[];
extern const size_t kOrderCount;

// Where the class stands in that order; kOrderCount for a name outside it.
size_t OrderOf(const char* scriptName);
// The classes of this build, in that order.
const ScriptClassList& BuiltIn();

}  // namespace ScriptClassCatalog
