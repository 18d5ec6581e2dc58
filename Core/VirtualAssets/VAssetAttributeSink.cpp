/*
 * Keeps a sink on at most one observer list at a time, leaving the old list before it joins
 * another.
 */
#include "Core/VirtualAssets/VAssetAttributeSink.h"

#include "Core/VirtualAssets/SafeList.h"

void VAssetAttributeSink::Connect(SafeList& list)
{
    if (source_ && source_ != &list)
        Disconnect();
    source_ = &list;
    list.AddUnique(this);
}

void VAssetAttributeSink::Disconnect()
{
    if (!source_)
        return;
    SafeList* source = source_;
    // Cleared before the list is called, so a nested Disconnect returns at once.
    source_ = nullptr;
    source->Remove(this);
}
