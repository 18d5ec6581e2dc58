#pragma once
// Which component types may be placed below which: a child type is accepted
// under a parent when the child's category flags share a bit with the
// parent's type code.
#include <cstdint>

namespace AssetTypeRegistry {

struct Row {
    uint32_t typeCode;
    const char16_t* name;
    uint32_t categoryFlags;
};

bool HasFlags(uint32_t mask, uint32_t typeCode);

} // namespace AssetTypeRegistry
