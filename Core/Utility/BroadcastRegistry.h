/*
 * Forwards registration to one listener list and hands each broadcast's message and value pointers
 * to the listeners unchanged; the private constructor leaves Instance as the way to reach the
 * registry.
 */
#pragma once
// The process-wide list of players and presentations that hear broadcasts.
#include "Core/Utility/IBroadcastListener.h"
#include "Core/Utility/ListenerList.h"

class BroadcastRegistry {
public:
    static BroadcastRegistry& Instance();

    void Add(IBroadcastListener* listener) { listeners_.Add(listener); }
    void Remove(IBroadcastListener* listener) { listeners_.Remove(listener); }
    bool Contains(const IBroadcastListener* listener) const { return listeners_.Contains(listener); }
    void Broadcast(const int32_t* message, void* value);
    void BroadcastSecondary(const int32_t* message, void* value);

private:
    BroadcastRegistry() = default;
    ListenerList<IBroadcastListener> listeners_;
};
