#pragma once
// Built-in functions whose one call runs as long as the data it is given
// (JSON over a string of millions of characters, a join of a huge array, a
// search through a long string): nothing stops a script inside one such
// call, and a script without a loop reaches no other check, so each call
// of these checks the run's time and memory first, as a loop does at each
// turn. A call past the run's bound is not started.
#include "Core/ScriptEngine/SpiderMonkey.h"

namespace CheckedBuiltins {

// Puts the checked functions in place in the realm of the global object,
// which must be entered. False (the exception cleared) when one cannot be.
bool Install(JSContext* context, JS::HandleObject global);

}  // namespace CheckedBuiltins
