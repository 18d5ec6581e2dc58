/*
 * Keeps at most one held command per code in an ordered map; a command leaves it by being run,
 * replaced by a newer one of its code, or discarded.
 */
#include "Core/Player/DeferredCommands.h"

#include "Core/Controller/CommandCompletion.h"

DeferredCommands::~DeferredCommands()
{
    Discard();
}

void DeferredCommands::Retire(int32_t code, Held& held, bool superseded)
{
    if (code == kRedraw) {
        if (CommandCompletion* completion = CommandCompletion::Of(held.object.Get())) {
            if (superseded)
                completion->Done();
            else
                completion->Dropped();
        }
    }
    held.object = RefHolder<RefCounted>();
}

void DeferredCommands::Defer(int32_t code, RefCounted* object, void* param)
{
    if (auto older = held_.find(code); older != held_.end()) {
        Retire(code, older->second, true);
        held_.erase(older);
    }
    Held& held = held_[code];
    held.object = RefHolder<RefCounted>(object);
    held.param = param;
}

void DeferredCommands::RunAll(const Handler& handler)
{
    while (!held_.empty()) {
        auto first = held_.begin();
        const int32_t code = first->first;
        const Held taken = first->second;
        // The entry leaves the map before the handler runs, so a throwing handler leaves it
        // forgotten, and a handler that defers again adds an entry this loop still runs.
        held_.erase(first);
        handler(code, taken.object.Get(), taken.param);
    }
}

void DeferredCommands::Discard()
{
    for (auto& [code, held] : held_)
        Retire(code, held, false);
    held_.clear();
}
