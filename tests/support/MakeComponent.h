#pragma once
// A component of a registered type made by the component factory, owned by
// the test.
#include "Core/Component/ComponentFactory.h"
#include "tests/support/TestComponents.h"

#include <memory>

template <typename Component>
std::unique_ptr<Component> MakeComponent(uint32_t typeCode)
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, typeCode, &made);
    return std::unique_ptr<Component>(dynamic_cast<Component*>(made));
}
