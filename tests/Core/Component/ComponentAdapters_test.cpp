/*
 * Checks the adapters that the component factory wraps around components: which class each type
 * gets, which setters notify the observer, and who owns what. A helper asks the factory for an
 * adapter and holds it in a unique_ptr, while the component stays with the test. Adapter calls are
 * then compared with the state of the component underneath.
 */
#include "Core/Component/Camera.h"
#include "Core/Component/CameraAdapter.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Group.h"
#include "Core/Component/GroupAdapter.h"
#include "Core/Component/Layer.h"
#include "Core/Component/LayerAdapter.h"
#include "Core/Component/Light.h"
#include "Core/Component/LightAdapter.h"
#include "Core/Component/Material.h"
#include "Core/Component/MaterialAdapter.h"
#include "Core/Component/Scene.h"
#include "Core/Component/SceneAdapter.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"
#include "Core/VirtualAssets/Publishable.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<CComponentAdapter> AdapterOf(CAsset* component)
{
    // Ownership of the adapter passes to the caller through the out pointer; the component is only
    // borrowed and has to outlive the use of its adapter.
    CComponentAdapter* adapter = nullptr;
    CComponentFactory::Instance().CreateAdapter(component, &adapter);
    return std::unique_ptr<CComponentAdapter>(adapter);
}

// The factory picks the adapter class by the component's type code.
TEST(ComponentAdapters, TheFactoryWrapsEachBuiltTypeInItsOwnAdapter)
{
    auto scene = MakeComponent<CScene>(kTypeScene);
    auto layer = MakeComponent<CLayer>(kTypeLayer);
    auto group = MakeComponent<CGroup>(kTypeGroup);
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    auto light = MakeComponent<CLight>(kTypeLight);
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    // The temporary adapter lives until the end of the full expression, long enough for the cast
    // and the comparison.
    EXPECT_NE(dynamic_cast<CSceneAdapter*>(AdapterOf(scene.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CLayerAdapter*>(AdapterOf(layer.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGroupAdapter*>(AdapterOf(group.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCameraAdapter*>(AdapterOf(camera.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CLightAdapter*>(AdapterOf(light.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CMaterialAdapter*>(AdapterOf(material.get()).get()), nullptr);
    CComponentAdapter* untouched = reinterpret_cast<CComponentAdapter*>(0x10);
    EXPECT_TRUE(RaisesQVException([&] { CComponentFactory::Instance().CreateAdapter(nullptr, &untouched); },
                                  MakeHResult(0x800455F0u), u"Core\\Component\\ComponentFactory"));
}

TEST(ComponentAdapters, ValueSettersChangeInPlaceWhileOperationSettersNotify)
{
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    auto adapter = AdapterOf(camera.get());
    auto* cameraAdapter = dynamic_cast<CCameraAdapter*>(adapter.get());
    ASSERT_NE(cameraAdapter, nullptr);
    EXPECT_EQ(cameraAdapter->GetName(), camera->GetName());
    RecordingObserver observer;
    camera->GetPublishable()->SetObserver(&observer);

    // These two write into the vectors the camera already holds, so the values change but the
    // observer hears nothing.
    cameraAdapter->SetLookAtPoint(Vector3(1, 2, 3));
    cameraAdapter->SetPosition(Vector3(4, 5, 6));
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_FLOAT_EQ(camera->GetLookAtPoint()->Z(), 3.0f);
    EXPECT_FLOAT_EQ(camera->GetPosition()->Y(), 5.0f);

    cameraAdapter->SetFOV(30.0f);
    // Flipping the current value guarantees a real change, whatever the default is. Together with
    // the field of view this makes two notifications.
    cameraAdapter->SetClickable(!cameraAdapter->GetClickable());
    EXPECT_EQ(observer.calls.size(), 2u);
    EXPECT_FLOAT_EQ(camera->GetFOV(), 30.0f);
    camera->GetPublishable()->SetObserver(nullptr);
}

TEST(ComponentAdapters, CloningGivesANewAdapterAroundACopyAndAdaptersNeverOwn)
{
    auto light = MakeComponent<CLight>(kTypeLight);
    {
        auto adapter = AdapterOf(light.get());
        auto* lightAdapter = dynamic_cast<CLightAdapter*>(adapter.get());
        ASSERT_NE(lightAdapter, nullptr);
        lightAdapter->SetBrightness(42.0f);
        lightAdapter->SetName(u"Lamp");
        // The clone is a new adapter around a new light, so two objects have to be freed: the
        // unique_ptr takes the adapter only.
        std::unique_ptr<CComponentAdapter> copy(adapter->Clone(false));
        auto* copyAdapter = dynamic_cast<CLightAdapter*>(copy.get());
        ASSERT_NE(copyAdapter, nullptr);
        EXPECT_NE(copyAdapter->GetLight(), light.get());
        EXPECT_FLOAT_EQ(copyAdapter->GetBrightness(), 42.0f);
        // Nobody else owns the copied light. It goes after the last read through its adapter,
        // which itself lives on to the end of the block and must not touch the light when
        // destroyed.
        delete copyAdapter->GetLight();
    }
    // The adapter is gone; the light lives on.
    EXPECT_EQ(light->GetName(), u"Lamp");
    EXPECT_FLOAT_EQ(light->GetBrightness(), 42.0f);
}
} // namespace
