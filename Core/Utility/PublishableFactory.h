#pragma once
// The process-wide maker of data objects by type code.
#include <cstdint>

class Publishable;

class PublishableFactory {
public:
    static PublishableFactory& Instance();
    // A new data object with its type's defaults, owned by the caller.
    // A code that is not one of the fourteen component types raises
    // 0x80044665.
    virtual Publishable* CreatePublishable(uint32_t typeCode);

protected:
    PublishableFactory() = default;
    ~PublishableFactory() = default;
};
