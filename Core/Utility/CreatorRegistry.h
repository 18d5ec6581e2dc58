#pragma once
// A process-wide map from type code to a creator object, made on first use.
// Creators are static objects that register from their constructors during
// start-up; a second creator of one code is ignored.
#include <cstdint>
#include <map>

template <typename Creator>
class CreatorRegistry {
public:
    static void Register(uint32_t typeCode, Creator* creator) { Map().emplace(typeCode, creator); }
    static Creator* Find(uint32_t typeCode)
    {
        const auto found = Map().find(typeCode);
        return found == Map().end() ? nullptr : found->second;
    }

private:
    static std::map<uint32_t, Creator*>& Map()
    {
        static std::map<uint32_t, Creator*> map;
        return map;
    }
};
