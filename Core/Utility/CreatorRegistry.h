#pragma once
// A process-wide map from type code to a creator object, made on first use.
// Creators are static objects that register from their constructors during
// start-up; a second creator of one code is ignored.
#include "Common/Code/Swallowing.h"

#include <cstdint>
#include <map>

template <typename Creator>
class CreatorRegistry {
public:
    static void Register(uint32_t typeCode, Creator* creator) { Map().emplace(typeCode, creator); }
    // Puts a creator in place of the code's current one (null removes it);
    // answers the one it replaced, so a test can put it back.
    static Creator* Replace(uint32_t typeCode, Creator* creator)
    {
        Creator* previous = Find(typeCode);
        if (creator)
            Map()[typeCode] = creator;
        else
            Map().erase(typeCode);
        return previous;
    }
    static Creator* Find(uint32_t typeCode)
    {
        const auto found = Map().find(typeCode);
        return found == Map().end() ? nullptr : found->second;
    }
    // What the creator of the code makes from the argument; null for a code
    // without a creator or a creator that fails.
    template <typename Argument>
    static auto Create(uint32_t typeCode, Argument argument) noexcept -> decltype(Find(0)->Create(argument))
    {
        Creator* creator = Find(typeCode);
        decltype(creator->Create(argument)) made = nullptr;
        if (creator)
            Swallowing([&] { made = creator->Create(argument); });
        return made;
    }

private:
    static std::map<uint32_t, Creator*>& Map()
    {
        // Never destroyed: a control thread left running may still create
        // objects while the process exits.
        static auto* const map = new std::map<uint32_t, Creator*>;
        return *map;
    }
};
