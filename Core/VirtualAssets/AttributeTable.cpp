/*
 * Moves one attribute value between a data object and a typed-value holder by id, and makes the
 * lowered keys under which accessors are filed by name.
 */
#include "Core/VirtualAssets/AttributeTable.h"

std::string AttributeRegistrar::KeyOf(const char* name)
{
    std::string key(name);
    // A to Z move up by 32, so 'A' (65) becomes 'a' (97); other bytes stay as they are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return key;
}

bool GetAttributeValue(AttributeTable& table, Publishable* object, int32_t id, DataValueRef& holder)
{
    // The lookup also binds the shared accessor to this object, so the value is moved right after
    // it, before another lookup can rebind it.
    AttributeAccessor* accessor = table.FindById(object, id);
    if (!accessor)
        return false;
    accessor->GetValue(holder);
    return true;
}

bool SetAttributeValue(AttributeTable& table, Publishable* object, int32_t id, const DataValueRef& holder)
{
    AttributeAccessor* accessor = table.FindById(object, id);
    if (!accessor)
        return false;
    accessor->SetValue(holder);
    return true;
}
