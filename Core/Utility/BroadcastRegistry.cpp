#include "Core/Utility/BroadcastRegistry.h"

BroadcastRegistry& BroadcastRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static BroadcastRegistry* const registry = new BroadcastRegistry;
    return *registry;
}

void BroadcastRegistry::Broadcast(const int32_t* message, void* value)
{
    listeners_.ForEach([&](IBroadcastListener* listener) { listener->OnBroadcast(message, value); });
}

void BroadcastRegistry::BroadcastSecondary(const int32_t* message, void* value)
{
    listeners_.ForEach([&](IBroadcastListener* listener) { listener->OnBroadcastSecondary(message, value); });
}
