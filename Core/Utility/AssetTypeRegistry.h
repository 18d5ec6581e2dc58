#pragma once
// The one table of component types. A row says what is fixed per type: its
// code, name, the parents it may be placed under and the MIME types the
// library stores its assets as. What higher layers make per type (data
// objects, virtual assets, components, adapters) they fill into the rows by
// type code at start-up, each with a creator class of its own registered in
// `CreatorRegistry<Creator>`; `PartOf` reads a row's part. Every list of
// types is derived from the rows and their parts.
#include "Core/Utility/CreatorRegistry.h"

#include <cstdint>
#include <span>

namespace AssetTypeRegistry {

struct Row {
    uint32_t typeCode;
    const char16_t* name;
    // Bits of the parent type codes the type may be placed under: a child is
    // accepted under a parent when these share a bit with the parent's code.
    uint32_t categoryFlags;
    // What the library stores an asset of the type as, in presentation and
    // project files; null for a type whose assets are not stored apart.
    const char16_t* presentationMimeType;
    const char16_t* projectMimeType;
};

// The fourteen component types, in table order.
std::span<const Row> Types();
// The row of a component type; null for any other code (0, the family codes
// 0x1000000 and 0x3000000, the empty row's 0x800000).
const Row* Find(uint32_t typeCode);
bool HasFlags(uint32_t mask, uint32_t typeCode);

// The part a layer filled into the type's row (`Part` is that layer's
// creator class); null for a code that is no component type or a type
// without that part.
template <typename Part>
Part* PartOf(uint32_t typeCode)
{
    return Find(typeCode) ? CreatorRegistry<Part>::Find(typeCode) : nullptr;
}

} // namespace AssetTypeRegistry
