#pragma once
// The page's parameters as its property bag holds them, by the kinds the
// control takes.
#include "Platform/Com/PropertyBag.h"
#include "Client/Control/ControlParameters.h"

// The kind of a value the bag gave; objects, references and the rest are
// "other".
ParameterValue ParameterFromVariant(const VARIANT& value);
// Reads each name from the bag as it is stored.
ParameterLookup PropertyBagLookup(IPropertyBag& bag);
