/*
 * Registers each creator under its type code during construction and forwards creation requests to
 * that registry.
 */
#include "Core/Utility/PublishableCreator.h"

PublishableCreator::PublishableCreator(uint32_t typeCode)
{
    CreatorRegistry<PublishableCreator>::Register(typeCode, this);
}

Publishable* PublishableCreatorRegistry::Create(uint32_t typeCode, void* argument)
{
    return CreatorRegistry<PublishableCreator>::Create(typeCode, argument);
}
