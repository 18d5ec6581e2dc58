/*
 * Hands message and value unchanged to the listeners of one process-wide registry; each listener
 * decides whether a message concerns it, as Player does by its id.
 */
#include "Core/Player/BroadcastRegistry.h"

BroadcastRegistry& BroadcastRegistry::Instance()
{
    static BroadcastRegistry registry;
    return registry;
}

void BroadcastRegistry::Broadcast(const int32_t* message, void* value)
{
    listeners_.ForEach([&](IBroadcastListener* listener) { listener->OnBroadcast(message, value); });
}

void BroadcastRegistry::BroadcastSecondary(const int32_t* message, void* value)
{
    listeners_.ForEach([&](IBroadcastListener* listener) { listener->OnBroadcastSecondary(message, value); });
}
