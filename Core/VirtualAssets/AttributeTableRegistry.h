#pragma once
// Makes attribute tables by type code, through creators registered at start-up.
#include "Core/Utility/CreatorRegistry.h"
#include "Core/VirtualAssets/AttributeTable.h"

class AttributeTableCreator {
public:
    explicit AttributeTableCreator(uint32_t typeCode);
    virtual ~AttributeTableCreator() = default;
    virtual AttributeTable* Create(void* argument) = 0;
};

template <typename Table>
class AttributeTableCreatorOf final : public AttributeTableCreator {
public:
    using AttributeTableCreator::AttributeTableCreator;
    AttributeTable* Create(void*) override { return new Table; }
};

namespace AttributeTableRegistry {
// A new table owned by the caller, or null for a code without a creator or
// a creator that fails.
AttributeTable* Create(uint32_t typeCode, void* argument = nullptr);
} // namespace AttributeTableRegistry
