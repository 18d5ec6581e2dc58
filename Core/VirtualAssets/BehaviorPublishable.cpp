/*
 * Builds and copies a script's data object, which gets its type code at construction and leaves
 * all copying of values to the base.
 */
#include "Core/VirtualAssets/BehaviorPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

BehaviorPublishable::BehaviorPublishable() : Publishable(kTypeBehavior) {}

void BehaviorPublishable::Assign(const Publishable& other)
{
    Publishable::Assign(other);
}

Publishable* BehaviorPublishable::Clone() const
{
    auto* copy = new BehaviorPublishable;
    copy->Assign(*this);
    return copy;
}
