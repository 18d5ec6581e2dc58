#pragma once
// The page's parameters for a control, each given as text.
#include "Client/Control/ControlParameters.h"

#include <map>
#include <string>

ParameterLookup TextParameters(std::map<std::u16string, std::u16string> values);
