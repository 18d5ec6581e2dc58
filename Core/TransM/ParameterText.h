#pragma once
// The text form of behavior parameters as presentation files store them.
#include "Core/Component/BVSParam.h"

// A STRING parameter holding the text, as a property element gives it.
CBVSParam MakeTextParameter(const WideString& name, const WideString& text);

// The parameter's value as text, by its type: colours as four bytes, vectors
// and rotations (radians) as "%.6f %.6f %.6f", floats "%f", booleans -1 or 0,
// longs and a list's selected index "%ld". Another type raises E_FAIL; a
// value of another kind than the type's raises from the typed read.
WideString ParameterValueToText(const CBVSParam& parameter);
