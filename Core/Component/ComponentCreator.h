#pragma once
// The creator of one component type, registered with the component factory
// from a static object in the type's own source file.
#include "Core/Utility/CreatorRegistry.h"

#include <cstdint>

class CAsset;

class ComponentCreator {
public:
    explicit ComponentCreator(uint32_t typeCode);
    virtual ~ComponentCreator() = default;
    // A new, uninitialised component.
    virtual CAsset* Create(void* argument) = 0;
};

template <typename Component>
class ComponentCreatorOf final : public ComponentCreator {
public:
    using ComponentCreator::ComponentCreator;
    CAsset* Create(void*) override { return new Component; }
};

using ComponentCreatorRegistry = CreatorRegistry<ComponentCreator>;
