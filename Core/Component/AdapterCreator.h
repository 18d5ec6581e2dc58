#pragma once
// The maker of one component type's adapter, registered with the component
// factory from a static object in the adapter's own source file, so each
// type brings its adapter along with its component.
#include "Core/Utility/CreatorRegistry.h"

#include <cstdint>

class CAsset;
class CComponentAdapter;

class AdapterCreator {
public:
    explicit AdapterCreator(uint32_t typeCode);
    virtual ~AdapterCreator() = default;
    // Null when the component is not of the creator's class.
    virtual CComponentAdapter* Create(CAsset* component) = 0;
};

template <typename Adapter, typename Component>
class AdapterCreatorOf final : public AdapterCreator {
public:
    using AdapterCreator::AdapterCreator;
    CComponentAdapter* Create(CAsset* component) override
    {
        auto* typed = dynamic_cast<Component*>(component);
        return typed ? new Adapter(typed) : nullptr;
    }
};

using AdapterCreatorRegistry = CreatorRegistry<AdapterCreator>;
