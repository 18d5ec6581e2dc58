/*
 * Asks one AdapterFactory for a series of type codes and checks its two answers. A code with an
 * adapter yields one whose component reports that same code, and a code without one yields null
 * and no exception.
 */
#include "Core/UCXLib/AdapterFactory.h"

#include "Core/Component/Asset.h"
#include "Core/Component/ComponentAdapter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The factory serves the types that bring an adapter; the others, built or
// not yet built, answer none instead of raising at the interpreter.
TEST(AdapterFactory, ServesExactlyTheTypesWithAnAdapter)
{
    AdapterFactory factory;
    for (const uint32_t code : {uint32_t{kTypeScene}, uint32_t{kTypeModel}, uint32_t{kTypeMaterial},
                                uint32_t{kTypeImage}, uint32_t{kTypeBehavior}, uint32_t{kTypeAnimationTrack},
                                uint32_t{kTypeMusic}, uint32_t{kTypeSound}, uint32_t{kTypeVideo}}) {
        // Adapter and component are both owned by the caller here. The component is declared
        // later, so it is destroyed before the adapter that gave it out.
        std::unique_ptr<CComponentAdapter> adapter(factory.CreateAdapter(kTestPlayerId, kTestPresentationId, code));
        ASSERT_NE(adapter, nullptr) << std::hex << code;
        std::unique_ptr<CAsset> component(adapter->GetComponent());
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetTypeCode(), code);
    }
    for (const uint32_t code : {uint32_t{kTypeTextMap}, 0u, 0x3000000u}) {
        // The variable starts as a non-null dummy that is never dereferenced. If it started as
        // null, the check below would pass even when the call threw and assigned nothing.
        CComponentAdapter* adapter = reinterpret_cast<CComponentAdapter*>(1);
        EXPECT_NO_THROW(adapter = factory.CreateAdapter(kTestPlayerId, kTestPresentationId, code)) << std::hex << code;
        EXPECT_EQ(adapter, nullptr) << std::hex << code;
    }
}

} // namespace
