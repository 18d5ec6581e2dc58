#pragma once
// The process-wide maker of data objects by type code.
#include <cstdint>

class Publishable;
class VAsset;

class PublishableFactory {
public:
    static PublishableFactory& Instance();
    // A new data object with its type's defaults, owned by the caller.
    // A code that is not one of the fourteen component types raises
    // 0x80044665.
    virtual Publishable* CreatePublishable(uint32_t typeCode);
    // A new virtual asset holding a clone of the data object, owned by the
    // caller; null for a type without one (TextMap) or an unknown code.
    virtual VAsset* CreateVirtualAsset(uint32_t typeCode, const Publishable& data);

protected:
    PublishableFactory() = default;
    ~PublishableFactory() = default;
};
