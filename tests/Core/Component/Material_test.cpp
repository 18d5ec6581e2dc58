/*
 * Tests a material on its own and as the parent of texture layers: blend factors, opacity,
 * transparency, layer order, copying and notices to an observer. Several results come out of an
 * update, so those tests set the attributes, add layers, run one frame whose opacity and model
 * stacks are filled by hand, and then read the material or the flag left on the stack. Tables
 * cover the value rules, and single tests cover sequences such as moving, removing or sorting
 * layers. The helper that owns the layers detaches them from the material before they are freed.
 */
#include "Core/Component/ITextureLayer.h"
#include "Core/Component/Material.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/ImagePublishable.h"
#include "Core/VirtualAssets/MaterialPublishable.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {
// The code and source text an exception from the material must carry, checked for a bad layer
// index and for copying from null.
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr const char16_t* kSource = u"Core\\Component\\Material";

// An image-like child whose pixels are opaque or not.
class TestTextureLayer : public TestAsset, public ITextureLayer {
public:
    explicit TestTextureLayer(bool transparent, int32_t materialMode = 0)
        : TestAsset(kTypeImage, u"Image"), transparent_(transparent)
    {
        Initialize(kTestPlayerId, kTestPresentationId);
        // The mode is kept in the publishable, and it decides where the material places this layer
        // when it sorts. The cast relies on the asset being made with kTypeImage.
        static_cast<ImagePublishable*>(GetPublishable())->SetMaterialMode(materialMode);
    }
    // A fixed answer, so a test decides the transparency of each layer without needing pixels.
    bool HasTransparency() override { return transparent_; }

private:
    bool transparent_;
};

// A material with its texture layers, detached before anything is freed.
struct TexturedMaterial {
    // The vector of layers is declared after the material and so is destroyed first. Without this
    // step the material would still list layers that no longer exist.
    ~TexturedMaterial() { material->RemoveAllChildren(false); }

    // The reference returned stays good when more layers are added, since a growing vector moves
    // only the unique_ptrs and not the layers they own.
    TestTextureLayer& AddLayer(bool transparent, int32_t materialMode = 0)
    {
        layers.push_back(std::make_unique<TestTextureLayer>(transparent, materialMode));
        material->AddChild(layers.back().get());
        return *layers.back();
    }
    // Collects addresses by index, so a test can compare both the identity and the order of the
    // layers.
    std::vector<const CAsset*> Order() const
    {
        std::vector<const CAsset*> order;
        for (int32_t i = 0; i < material->GetTextureLayerCount(); ++i)
            order.push_back(material->GetTextureLayer(i));
        return order;
    }
    // One frame with the owning model's opacity on the stack and its
    // transparency flag pushed false; answers the flag as the model reads it.
    bool Finish(float parentOpacity = 1.0f, bool modelFlag = false)
    {
        // Each call builds a new frame, so nothing is left on the stacks from an earlier Finish in
        // the same test.
        TestFrame frames({0, 0, 640, 480});
        CTraversalStack& walk = frames.frame.traversal;
        // The material multiplies its own opacity by this value, so it must be on the stack before
        // the update.
        walk.opacityStack.Push(parentOpacity);
        walk.modelStack.Push(modelFlag);
        material->UpdateTree(frames.frame);
        return walk.modelStack.Top();
    }

    std::unique_ptr<CMaterial> material = MakeComponent<CMaterial>(kTypeMaterial);
    std::vector<std::unique_ptr<TestTextureLayer>> layers;
};

struct BlendCase {
    int32_t mode;
    int32_t source;
    int32_t destination;
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << "BlendMode " << c.mode; }

// The ends of the integer range show that a mode far outside the table is caught before it is used
// to find a row.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Each row gives the mode, the source factor and the destination factor, with every mode from 0 to
// 24 present. Mode 4, for example, must give 2 and 5.
const BlendCase kBlendRows[] = {
    {0, 5, 6},   {1, 5, 2},   {2, 5, 3},   {3, 9, 5},   {4, 2, 5},   {5, 10, 5},  {6, 9, 3},
    {7, 5, 4},   {8, 10, 4},  {9, 9, 9},   {10, 3, 9},  {11, 3, 10}, {12, 5, 9},  {13, 3, 4},
    {14, 4, 10}, {15, 5, 10}, {16, 3, 5},  {17, 10, 9}, {18, 9, 10}, {19, 4, 4},  {20, 4, 5},
    {21, 3, 3},  {22, 4, 9},  {23, 10, 10}, {24, 4, 3},
    // Outside the table: no factor on either side.
    {-1, 0, 0},  {25, 0, 0},  {30, 0, 0},  {kMin, 0, 0}, {kMax, 0, 0},
};

class MaterialBlend : public ::testing::TestWithParam<BlendCase> {};

// No frame is run here: the factors must follow from the mode as soon as it is set.
TEST_P(MaterialBlend, FactorsFromTheTableRow)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    material->SetBlendMode(GetParam().mode);
    EXPECT_EQ(material->GetBlendSourceFactor(), GetParam().source);
    EXPECT_EQ(material->GetBlendDestFactor(), GetParam().destination);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialBlend, ::testing::ValuesIn(kBlendRows));

struct TransparencyCase {
    const char* name;
    int32_t blendMode;
    // In percent from 0 to 100, whereas parentOpacity below is a fraction from 0 to 1.
    float opacityPercent;
    float parentOpacity;
    // One layer is added per element, in this order; an empty list leaves the material without
    // layers.
    std::vector<bool> layerTransparency;
    bool transparent;
};

void PrintTo(const TransparencyCase& c, std::ostream* out) { *out << c.name; }

// Mode 0 has factors 5 and 6, and there opacity and layers decide: 99.6 percent counts as full and
// stays opaque, while 99 percent does not. Mode 4 has factors 2 and 5: it is transparent at 100
// percent, but at 0.4 percent the opacity snaps to zero and it is not. Modes 1, 3, 5 and 21 come
// out transparent at full opacity without any layer.
const TransparencyCase kTransparency[] = {
    {"OpaqueLayersFullOpacity", 0, 100, 1, {false, false}, false},
    {"NearlyFullOpacityReadsAsFull", 0, 99.6f, 1, {false}, false},
    {"BelowFullOpacity", 0, 99, 1, {false}, true},
    {"ParentOpacityCounts", 0, 100, 0.5f, {}, true},
    {"AnyTransparentLayer", 0, 100, 1, {false, true}, true},
    {"NoLayers", 0, 100, 1, {}, false},
    {"SourceAlphaOneAlways", 1, 100, 1, {}, true},
    {"DestinationColourSource", 3, 100, 1, {}, true},
    {"InverseDestinationColourSource", 5, 100, 1, {}, true},
    {"SourceAlphaDestinationWithOpacity", 4, 100, 1, {}, true},
    {"SourceAlphaDestinationAtZeroOpacity", 4, 0.4f, 1, {false}, false},
    {"OtherDestination", 21, 100, 1, {}, true},
    // No destination factor counts as one other than zero or source alpha.
    {"ModeOutsideTheTableAtFullOpacity", 30, 100, 1, {false}, true},
    {"ModeOutsideTheTableAtNoOpacity", 30, 0, 1, {}, true},
    {"ModeBelowTheTable", -1, 100, 1, {}, true},
};

class MaterialTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(MaterialTransparency, FromBlendRowOpacityAndLayers)
{
    const TransparencyCase& c = GetParam();
    TexturedMaterial textured;
    textured.material->SetBlendMode(c.blendMode);
    textured.material->SetOpacity(c.opacityPercent);
    for (const bool transparent : c.layerTransparency)
        textured.AddLayer(transparent);
    // Finish pushes false for the model, so a true answer can only have been set by the material.
    // The material's own answer must then agree with it.
    EXPECT_EQ(textured.Finish(c.parentOpacity), c.transparent) << "the owning model's flag";
    EXPECT_EQ(textured.material->IsTransparent(), c.transparent);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialTransparency, ::testing::ValuesIn(kTransparency),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Material, AnOpaqueMaterialLeavesTheModelsFlagSet)
{
    TexturedMaterial textured;
    // The flag starts as true and must survive an opaque material. If the material wrote its own
    // result instead of only raising the flag, an opaque one could hide a transparent one updated
    // earlier in the same model.
    EXPECT_TRUE(textured.Finish(1.0f, true));
}

struct OpacityCase {
    float percent;
    float parentOpacity;
    float effective;
};

void PrintTo(const OpacityCase& c, std::ostream* out) { *out << c.percent << "% of " << c.parentOpacity; }

// Percent over 100 times the parent's opacity: 50 percent of 0.5 gives 0.25. Near the ends the
// result snaps, so 99.6 becomes 1 and 0.4 becomes 0, while 99 stays 0.99 and 0.6 stays 0.006. The
// clamp comes first: 200 percent is held to 100, so with a parent of 0.5 the result is 0.5 and not
// 1.
const OpacityCase kOpacities[] = {
    {100, 1, 1}, {99.6f, 1, 1}, {99, 1, 0.99f}, {50, 0.5f, 0.25f}, {0.6f, 1, 0.006f}, {0.4f, 1, 0}, {100, 0, 0},
    // The material's own percent is held to 0-100 before it multiplies.
    {200, 0.5f, 0.5f}, {150, 0.25f, 0.25f}, {-50, 1, 0},
};

class MaterialOpacity : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(MaterialOpacity, PercentTimesTheStackSnappedNearTheEnds)
{
    TexturedMaterial textured;
    textured.material->SetOpacity(GetParam().percent);
    // The percent is already set here, yet the effective value is still 1, because only an update
    // works it out.
    EXPECT_FLOAT_EQ(textured.material->GetEffectiveOpacity(), 1.0f) << "before any frame";
    textured.Finish(GetParam().parentOpacity);
    // The tolerance is small enough to tell 0.006 from 0 and 0.996 from 1, which is where the
    // snapping shows.
    EXPECT_NEAR(textured.material->GetEffectiveOpacity(), GetParam().effective, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialOpacity, ::testing::ValuesIn(kOpacities));

TEST(Material, OpacityPercentIsSilentTheFractionNotifiesAndLeavesThePercent)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    RecordingObserver observer;
    material->GetPublishable()->SetObserver(&observer);
    material->SetOpacity(50);
    // Setting the percent also sets the fraction, 50 becoming 0.5. The other way round does not
    // hold: after the fraction is set to 0.25, the percent must still read 50.
    EXPECT_FLOAT_EQ(material->GetOpacityFraction(), 0.5f);
    EXPECT_TRUE(observer.calls.empty());
    material->SetOpacityFraction(0.25f);
    ASSERT_EQ(observer.calls.size(), 1u);
    // Id 100 is the one left out between 99 and 101 in the table of setters at the end.
    EXPECT_EQ(observer.calls[0].id, 100);
    EXPECT_FLOAT_EQ(material->GetOpacity(), 50.0f);
    material->GetPublishable()->SetObserver(nullptr);
}

TEST(MaterialLayers, AddingLayersMoveBehindTheOthersAtTheNextUpdate)
{
    TexturedMaterial textured;
    // The layers a, b, c and d get the modes 2, 0, 2 and 4. Sorting puts the two layers of mode 2
    // last and keeps the attach order within each group, which gives b, d, a, c.
    const CAsset* a = &textured.AddLayer(false, 2);
    const CAsset* b = &textured.AddLayer(false, 0);
    const CAsset* c = &textured.AddLayer(false, 2);
    const CAsset* d = &textured.AddLayer(false, 4);
    EXPECT_EQ(textured.Order(), (std::vector<const CAsset*>{a, b, c, d})) << "attach order until then";
    textured.Finish();
    EXPECT_EQ(textured.Order(), (std::vector<const CAsset*>{b, d, a, c}));
    textured.material->SetActive(false);
    // With mode 2, b would have to go behind d if the material sorted again, so the unchanged
    // order proves that an inactive one leaves its list alone.
    static_cast<ImagePublishable*>(textured.layers[1]->GetPublishable())->SetMaterialMode(2);
    textured.Finish();
    EXPECT_EQ(textured.Order(), (std::vector<const CAsset*>{b, d, a, c})) << "an inactive material does not sort";
}

TEST(MaterialLayers, OnlyImageLikeChildrenAreLayersAndRemovalDropsThem)
{
    TexturedMaterial textured;
    CMaterial& material = *textured.material;
    TestTextureLayer& first = textured.AddLayer(false);
    TestTextureLayer& second = textured.AddLayer(true);
    auto behavior = MakeTestAsset(kTypeBehavior);
    // A behavior is accepted as a child but must not be counted as a texture layer.
    material.AddChild(behavior.get());
    EXPECT_EQ(material.GetTextureLayerCount(), 2);
    auto model = MakeTestNode(kTypeModel);
    auto otherMaterial = MakeComponent<CMaterial>(kTypeMaterial);
    // A model and another material are refused with an exception, and the refusal must leave the
    // layer count as it was.
    EXPECT_ANY_THROW(material.AddChild(model.get()));
    EXPECT_ANY_THROW(material.AddChild(otherMaterial.get()));
    EXPECT_EQ(material.GetTextureLayerCount(), 2);
    // Adding a child that is already attached takes out its old entry and appends it, so the order
    // goes from first, second to second, first, with no third entry.
    material.AddChild(&first);
    EXPECT_EQ(textured.Order(), (std::vector<const CAsset*>{&second, &first})) << "re-attached once, at the end";
    material.RemoveChild(&second);
    EXPECT_EQ(textured.Order(), (std::vector<const CAsset*>{&first}));
    EXPECT_FALSE(material.IsTransparent()) << "the removed layer no longer counts";
    // The behavior is declared after the textured material and so is destroyed before it; it has
    // to be detached by hand while it still exists.
    material.RemoveChild(behavior.get());
}

TEST(MaterialLayers, MovingALayerToAnotherMaterialTakesItFromTheFirst)
{
    TexturedMaterial from;
    TexturedMaterial to;
    TestTextureLayer& layer = from.AddLayer(true);
    // There is no RemoveChild on the first material: attaching to the second must take the layer
    // out of the first one's list. The layer object itself is still owned by the first helper.
    to.material->AddChild(&layer);
    EXPECT_EQ(from.material->GetTextureLayerCount(), 0);
    EXPECT_EQ(to.Order(), (std::vector<const CAsset*>{&layer}));
    to.material->RemoveAllChildren(false);
    EXPECT_EQ(to.material->GetTextureLayerCount(), 0);
}

TEST(MaterialLayers, AnIndexOutsideTheListRaises)
{
    TexturedMaterial textured;
    textured.AddLayer(false);
    // With one layer, 0 is the only valid index. The three values try one below the list, the
    // count itself and the largest integer.
    for (const int32_t index : {-1, 1, kMax})
        EXPECT_TRUE(RaisesQVException([&] { textured.material->GetTextureLayer(index); }, kComponentFailure, kSource))
            << index;
}

TEST(Material, CopiesValuesAndSpareColourButNotLayers)
{
    TexturedMaterial source;
    // The source needs a layer of its own, or the count of 0 in the copy would prove nothing.
    source.AddLayer(false);
    source.material->SetBlendMode(7);
    source.material->SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    auto copy = MakeComponent<CMaterial>(kTypeMaterial);
    copy->CopyFrom(source.material.get());
    EXPECT_EQ(copy->GetBlendMode(), 7);
    // SetColor writes the colour that GetSpareColor reads. A fresh material has all zeros there,
    // as checked below, so these values can only come from the copy.
    EXPECT_EQ(copy->GetSpareColor(), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(copy->GetTextureLayerCount(), 0);
    auto image = MakeTestAsset(kTypeImage);
    image->SetName(u"image");
    // An image is not a material, so the call must leave the copy untouched, its name included.
    copy->CopyFrom(image.get());
    EXPECT_FALSE(copy->GetName().EqualsText(u"image"));
    EXPECT_TRUE(RaisesQVException([&] { copy->CopyFrom(nullptr); }, kComponentFailure, kSource));
    auto fresh = MakeComponent<CMaterial>(kTypeMaterial);
    EXPECT_EQ(fresh->GetSpareColor(), Color(0, 0, 0, 0));
    EXPECT_EQ(fresh->GetClassCode(), 0x51564D41u);
}

TEST(Material, RGBAFormsWriteTheDataObjectsColoursSilently)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    RecordingObserver observer;
    material->GetPublishable()->SetObserver(&observer);
    // The three colours get different values, so a setter that wrote into the wrong one would show
    // up in the comparisons below.
    material->SetDiffuseRGBA(0.1f, 0.2f, 0.3f, 1);
    material->SetAmbientRGBA(0.4f, 0.5f, 0.6f, 1);
    material->SetSpecularRGBA(0.7f, 0.8f, 0.9f, 1);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(*material->GetDiffuse(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(*material->GetAmbient(), Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(*material->GetSpecular(), Color(0.7f, 0.8f, 0.9f, 1));
    material->GetPublishable()->SetObserver(nullptr);
}

struct MaterialSetterCase {
    const char* name;
    void (*set)(CMaterial&);
    int32_t id;
};

void PrintTo(const MaterialSetterCase& c, std::ostream* out) { *out << c.name; }

// Each row makes one change that must lead to exactly one call under the given id. The values are
// not read back here; the test is about the notice only.
const MaterialSetterCase kMaterialSetters[] = {
    {"Diffuse", [](CMaterial& m) { m.SetDiffuse(SharedColor(new Color(1, 1, 1, 1))); }, 94},
    {"Specular", [](CMaterial& m) { m.SetSpecular(SharedColor(new Color(1, 1, 1, 1))); }, 95},
    {"Ambient", [](CMaterial& m) { m.SetAmbient(SharedColor(new Color(1, 1, 1, 1))); }, 96},
    {"EmissivePower", [](CMaterial& m) { m.SetEmissivePower(5); }, 97},
    {"SpecularEnable", [](CMaterial& m) { m.SetSpecularEnable(true); }, 98},
    {"SpecularPower", [](CMaterial& m) { m.SetSpecularPower(5); }, 99},
    {"BlendMode", [](CMaterial& m) { m.SetBlendMode(5); }, 101},
    {"Culling", [](CMaterial& m) { m.SetCulling(5); }, 102},
    {"FillMode", [](CMaterial& m) { m.SetFillMode(5); }, 103},
    {"SubsetIndex", [](CMaterial& m) { m.SetSubsetIndex(5); }, 104},
    {"ZBufferWrite", [](CMaterial& m) { m.SetZBufferWrite(5); }, 105},
    {"ShadeType", [](CMaterial& m) { m.SetShadeType(5); }, 106},
};

class MaterialSetter : public ::testing::TestWithParam<MaterialSetterCase> {};

TEST_P(MaterialSetter, TellsTheObserverUnderItsAttributeId)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    RecordingObserver observer;
    material->GetPublishable()->SetObserver(&observer);
    GetParam().set(*material);
    // Stops the test when no call arrived, since the next line reads the first entry.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, GetParam().id);
    material->GetPublishable()->SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialSetter, ::testing::ValuesIn(kMaterialSetters),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
