/*
 * Checks how a light stores its attributes, tells an observer about changes, reaches the recorded
 * render items of a frame and copies from another component. Two tables of accessors drive the
 * parameterised tests, so the colours share one sequence of steps and the single-value attributes
 * another. The tests that need a frame build a small tree of layer, camera, group and light, run
 * it and read back what was recorded. Observers live on the test's own stack, so they are attached
 * once the light exists and detached before the test body ends.
 */
#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
// One of the light's three colours through its four accessors.
struct ColourCase {
    // Used as the suffix of the test's name, so it has to be unique in the table and made of
    // characters GoogleTest accepts there.
    const char* name;
    // The id the observer must receive when the whole shared colour is replaced through set.
    int32_t id;
    // Hands out a reference to the light's own handle, which lets the test compare the address of
    // the colour before and after a write.
    SharedColor& (CLight::*get)();
    int32_t (CLight::*getRGBA)(float*, float*, float*, float*);
    int32_t (CLight::*setRGBA)(float, float, float, float);
    void (CLight::*set)(const SharedColor&);
};

// GoogleTest finds this by argument lookup and prints the name for a failing row instead of the
// raw bytes of the struct.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

const ColourCase kColours[] = {
    {"Diffuse", 84, &CLight::GetDiffuse, &CLight::GetDiffuseRGBA, &CLight::SetDiffuseRGBA, &CLight::SetDiffuse},
    {"Specular", 85, &CLight::GetSpecular, &CLight::GetSpecularRGBA, &CLight::SetSpecularRGBA, &CLight::SetSpecular},
    {"Ambient", 86, &CLight::GetAmbient, &CLight::GetAmbientRGBA, &CLight::SetAmbientRGBA, &CLight::SetAmbient},
};

class LightColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LightColour, RGBAFormsWorkInPlaceSilentlyTheSetterNotifies)
{
    const ColourCase& c = GetParam();
    auto light = MakeComponent<CLight>(kTypeLight);
    CLight& l = *light;
    RecordingObserver observer;
    l.GetPublishable()->SetObserver(&observer);
    // Only the address is kept: a setter that put a new Color in place of the old one would give a
    // different pointer after the write.
    Color* held = (l.*c.get)().Get();
    EXPECT_EQ((l.*c.setRGBA)(0.1f, 0.2f, 0.3f, 0.4f), 0);
    EXPECT_EQ((l.*c.get)().Get(), held) << "the same shared colour, written in place";
    // The RGBA write must leave no call behind; the single call expected further down therefore
    // belongs to the shared colour setter alone.
    EXPECT_TRUE(observer.calls.empty());
    float r = 0, g = 0, b = 0, a = 0;
    EXPECT_EQ((l.*c.getRGBA)(&r, &g, &b, &a), 0);
    EXPECT_FLOAT_EQ(r, 0.1f);
    EXPECT_FLOAT_EQ(g, 0.2f);
    EXPECT_FLOAT_EQ(b, 0.3f);
    EXPECT_FLOAT_EQ(a, 0.4f);
    // Only green is asked for here. The call must pass over the three null pointers and still
    // answer 0.
    EXPECT_EQ((l.*c.getRGBA)(nullptr, &g, nullptr, nullptr), 0) << "missing outputs are skipped";
    (l.*c.set)(SharedColor(new Color(1, 0, 0, 1)));
    // This has to be an ASSERT, because the next line reads calls[0], which does not exist when
    // the list is empty.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, c.id);
    EXPECT_FLOAT_EQ((l.*c.get)()->GetR(), 1.0f);
    // The observer is declared after the light and so is destroyed before it; detaching keeps the
    // light from holding a pointer to a dead observer.
    l.GetPublishable()->SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LightColour, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.name); });

struct LightSetterCase {
    const char* name;
    // Plain function pointers are enough because the lambdas in the table capture nothing.
    void (*set)(CLight&);
    // Answers a float for every row, so the integer source can share one comparison with the other
    // attributes.
    float (*get)(CLight&);
    int32_t id;
};

void PrintTo(const LightSetterCase& c, std::ostream* out) { *out << c.name; }

// Each setter writes 5 and each getter must give it back. The ids are 83 and 87 to 92; the gap
// from 84 to 86 is filled by the colour table above.
const LightSetterCase kLightSetters[] = {
    {"Source", [](CLight& l) { l.SetSource(5); }, [](CLight& l) { return static_cast<float>(l.GetSource()); }, 83},
    {"Range", [](CLight& l) { l.SetRange(5); }, [](CLight& l) { return l.GetRange(); }, 87},
    {"Brightness", [](CLight& l) { l.SetBrightness(5); }, [](CLight& l) { return l.GetBrightness(); }, 88},
    {"InnerConeAngle", [](CLight& l) { l.SetInnerConeAngle(5); }, [](CLight& l) { return l.GetInnerConeAngle(); }, 89},
    {"OuterConeAngle", [](CLight& l) { l.SetOuterConeAngle(5); }, [](CLight& l) { return l.GetOuterConeAngle(); }, 90},
    {"LinearFade", [](CLight& l) { l.SetLinearFade(5); }, [](CLight& l) { return l.GetLinearFade(); }, 91},
    {"ExpFade", [](CLight& l) { l.SetExpFade(5); }, [](CLight& l) { return l.GetExpFade(); }, 92},
};

class LightSetter : public ::testing::TestWithParam<LightSetterCase> {};

TEST_P(LightSetter, StoresAndTellsTheObserverUnderItsAttributeId)
{
    auto light = MakeComponent<CLight>(kTypeLight);
    RecordingObserver observer;
    light->GetPublishable()->SetObserver(&observer);
    GetParam().set(*light);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, GetParam().id);
    EXPECT_FLOAT_EQ(GetParam().get(*light), 5.0f);
    light->GetPublishable()->SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LightSetter, ::testing::ValuesIn(kLightSetters),
                         [](const auto& info) { return std::string(info.param.name); });

// A layer with a camera and a light inside a group.
struct LitLayer : ComponentTree {
    // Members are initialised in the order they are declared, not the order written here. The
    // layer must come before the camera and the group that hang from it, and the group before the
    // light.
    LitLayer()
        : layer(Add<CLayer>(*scene, kTypeLayer)), camera(Add<CCamera>(layer, kTypeCamera)),
          group(Add<CGroup>(layer, kTypeGroup)), light(Add<CLight>(group, kTypeLight))
    {
    }

    // Finds the first recorded item with the light's class code, or null when the run handed none
    // over. The pointer leads into the recorded items and is only as good as they are.
    const RecordingRenderContext::Item* LightItem() const
    {
        for (const auto& item : frames.render.items)
            if (item.classCode == CLight::kClassCode)
                return &item;
        return nullptr;
    }

    CLayer& layer;
    CCamera& camera;
    CGroup& group;
    CLight& light;
};

TEST(Light, IsHandedToItsLayerWithItsPlaceAndLeadsBackToItsAttributes)
{
    LitLayer tree;
    tree.group.SetPositionXYZ(0, 5, 0);
    tree.light.SetPositionXYZ(1, 0, 0);
    tree.light.SetSource(2);
    tree.light.SetDiffuseRGBA(0.5f, 0.5f, 0.5f, 1);
    tree.Run();
    const auto* item = tree.LightItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->layerCount, 1);
    // Row 3 of the matrix holds the translation. The group's (0, 5, 0) and the light's (1, 0, 0)
    // add up to x = 1 and y = 5, so the parent's place must be included.
    EXPECT_FLOAT_EQ(item->matrix.Get(3, 0), 1.0f);
    EXPECT_FLOAT_EQ(item->matrix.Get(3, 1), 5.0f);
    const auto& codes = tree.frames.ClassCodes();
    const auto lightAt = std::find(codes.begin(), codes.end(), CLight::kClassCode);
    const auto layerAt = std::find(codes.begin(), codes.end(), CLayer::kClassCode);
    EXPECT_LT(lightAt, layerAt) << "filed among the items of the layer that follows";
    // The cast rests on the class code checked in LightItem: an item with that code carries the
    // render object that refers back to its light.
    CLight& owner = static_cast<OwnedRenderObject<CLight>*>(item->object)->GetOwner();
    EXPECT_EQ(owner.GetSource(), 2);
    EXPECT_FLOAT_EQ(owner.GetDiffuse()->GetR(), 0.5f) << "the in-place colour is what the frame draws";
}

TEST(Light, InsideAnInactiveGroupItIsNeitherUpdatedNorHandedOver)
{
    LitLayer tree;
    tree.group.SetActive(false);
    tree.Run();
    EXPECT_EQ(tree.LightItem(), nullptr);
    // Switching the group on again in the same tree shows that the inactive flag kept the light
    // out, and not the way the tree was built.
    tree.group.SetActive(true);
    tree.Run();
    EXPECT_NE(tree.LightItem(), nullptr);
}

TEST(Light, ReleasingDeletesGivenObjectsButNeverItsOwn)
{
    auto light = MakeComponent<CLight>(kTypeLight);
    // Passing the light its own render object must leave it alive, since the last line of the test
    // still reads it. The object made with new below is handed over with the call.
    light->ReleaseRenderObject(light->GetRenderObject());
    light->ReleaseRenderObject(nullptr);
    light->ReleaseRenderObject(new OwnedRenderObject<CLight>(CLight::kClassCode, *light));
    EXPECT_EQ(light->GetRenderObject()->GetClassCode(), 0x51564C49u);
}

TEST(Light, CopiesOnlyFromAnotherLight)
{
    auto light = MakeComponent<CLight>(kTypeLight);
    auto other = MakeComponent<CLight>(kTypeLight);
    other->SetBrightness(42);
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    camera->SetName(u"camera");
    // A camera is no light, so the call returns without copying even the name, which both kinds
    // have. Null is different: it throws.
    light->CopyFrom(camera.get());
    EXPECT_FALSE(light->GetName().EqualsText(u"camera"));
    light->CopyFrom(other.get());
    EXPECT_FLOAT_EQ(light->GetBrightness(), 42.0f);
    EXPECT_ANY_THROW(light->CopyFrom(nullptr));
}
} // namespace
