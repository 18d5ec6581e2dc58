#include "Core/Player/DeferredCommands.h"

#include "Core/Utility/Conditional.h"

DeferredCommands::~DeferredCommands()
{
    Discard();
}

void DeferredCommands::Retire(int32_t code, Held& held)
{
    if (code == kRedraw && held.param)
        static_cast<Conditional*>(held.param)->Signal();
    held.object = RefHolder<RefCounted>();
}

void DeferredCommands::Defer(int32_t code, RefCounted* object, void* param)
{
    if (auto older = held_.find(code); older != held_.end()) {
        Retire(code, older->second);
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
        held_.erase(first);
        handler(code, taken.object.Get(), taken.param);
    }
}

void DeferredCommands::Discard()
{
    for (auto& [code, held] : held_)
        Retire(code, held);
    held_.clear();
}
