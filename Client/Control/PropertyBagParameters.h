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
// Tells the author, once each, of every name in the bag the control does not
// read (a misspelt one, as often as not); a bag that cannot list its names
// tells nothing.
void TellUnknownParameters(IPropertyBag& bag);
