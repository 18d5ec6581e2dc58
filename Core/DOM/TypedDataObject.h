#pragma once
// The data object of a bound component script object as its class's data
// type; raises 0x80043C8C, naming the module, while the object is unbound.
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"

template <typename Data>
Data& TypedDataObject(const AssetScriptObject& object, const char16_t* module)
{
    object.EnsureValid(true);
    auto* data = dynamic_cast<Data*>(object.GetDataObject());
    if (!data)
        ThrowQVException(module, __LINE__, kScriptObjectError);
    return *data;
}
