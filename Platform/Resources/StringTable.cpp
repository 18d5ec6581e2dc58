/*
 * Scans the table for an id; an entry without text gives "", so null means only a missing id.
 */
#include "Platform/Resources/StringTable.h"

const char* StringTable::Find(uint32_t id) const noexcept
{
    for (const StringTableEntry& entry : entries_)
        if (entry.id == id)
            return entry.text ? entry.text : "";
    return nullptr;
}
