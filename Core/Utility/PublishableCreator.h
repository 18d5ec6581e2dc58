#pragma once
// Makes data objects by type code, through creators registered at start-up.
#include "Core/Utility/CreatorRegistry.h"

#include <cstdint>

class Publishable;

class PublishableCreator {
public:
    explicit PublishableCreator(uint32_t typeCode);
    virtual ~PublishableCreator() = default;
    virtual Publishable* Create(void* argument) = 0;
};

template <typename Data>
class PublishableCreatorOf final : public PublishableCreator {
public:
    using PublishableCreator::PublishableCreator;
    Publishable* Create(void*) override { return new Data; }
};

namespace PublishableCreatorRegistry {
// A new data object owned by the caller, or null for a code without a
// creator or a creator that fails.
Publishable* Create(uint32_t typeCode, void* argument = nullptr);
} // namespace PublishableCreatorRegistry
