#include "Core/Component/Camera.h"
#include "Core/Component/DisplayEntry.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The kinds a render object answers a Describe call for, as letters:
// S scene, L layer, C camera, I light, W wire box, M model.
std::string KindsDescribed(const RenderObject& object)
{
    SceneRecord scene;
    LayerRecord layer;
    CameraRecord camera;
    LightRecord light;
    WireBoxRecord box;
    ModelRecord model;
    std::string kinds;
    if (object.DescribeScene(scene))
        kinds += 'S';
    if (object.DescribeLayer(layer))
        kinds += 'L';
    if (object.DescribeCamera(camera))
        kinds += 'C';
    if (object.DescribeLight(light))
        kinds += 'I';
    if (object.DescribeWireBox(box))
        kinds += 'W';
    if (object.DescribeModel(model))
        kinds += 'M';
    return kinds;
}

}  // namespace

// The render pass draws an item as whatever kind its object describes: an
// object answering for a second kind would be drawn twice over, e.g. a light
// taken for the layer's camera.
TEST(RenderRecords, EachRenderObjectDescribesOnlyItsOwnKind)
{
    auto scene = MakeComponent<CScene>(kTypeScene);
    auto layer = MakeComponent<CLayer>(kTypeLayer);
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    auto light = MakeComponent<CLight>(kTypeLight);
    auto model = MakeComponent<CModel>(kTypeModel);
    DisplayEntry entry;
    const struct {
        const char* name;
        RenderObject* object;
        const char* kinds;
    } cases[] = {
        {"scene", scene->GetRenderObject(), "S"}, {"layer", layer->GetRenderObject(), "L"},
        {"camera", camera->GetRenderObject(), "C"}, {"light", light->GetRenderObject(), "I"},
        {"model", model->GetRenderObject(), "M"},   {"display entry", &entry, "W"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.name;
        EXPECT_EQ(KindsDescribed(*c.object), c.kinds) << c.name;
    }
}

// A material mapped to a subset index the mesh does not have describes
// nothing: the index never reaches the mesh's subset list.
TEST(RenderRecords, AModelDescribesNoSubsetOutsideItsMesh)
{
    auto model = MakeComponent<CModel>(kTypeModel);
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    ModelRecord record;
    ASSERT_TRUE(model->DescribeModel(record));
    EXPECT_EQ(record.mesh, &model->GetModelBuffer().GetMesh());
    SubsetRecord subset;
    MaterialRecord described;
    for (const int32_t index : {-1, record.subsetCount, record.subsetCount + 1000}) {
        model->SetMeshEntry(index, material.get());
        EXPECT_FALSE(model->DescribeSubset(index, subset, described)) << index;
    }
}

// Only the active and visible texture layers reach the renderer, in the
// material's order, each with the image buffer its pixels are in.
TEST(RenderRecords, AMaterialHandsOverItsShownTextureLayersInOrder)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    std::vector<std::unique_ptr<CImage>> images;
    for (int32_t i = 0; i < 4; ++i) {
        images.push_back(MakeComponent<CImage>(kTypeImage));
        images.back()->SetScaleU(static_cast<float>(i + 1));
        material->AddChild(images.back().get());
    }
    images[1]->SetVisible(false);
    images[2]->SetActive(false);

    MaterialRecord record;
    record.textureLayers.resize(7);
    material->FillRenderRecord(record);
    material->RemoveAllChildren(false);

    ASSERT_EQ(record.textureLayers.size(), 2u) << "earlier layers are replaced, not added to";
    EXPECT_FLOAT_EQ(record.textureLayers[0].scaleU, 1.0f);
    EXPECT_FLOAT_EQ(record.textureLayers[1].scaleU, 4.0f);
    EXPECT_EQ(record.textureLayers[0].texture, images[0]->GetImageBuffer());
    EXPECT_EQ(record.textureLayers[1].texture, images[3]->GetImageBuffer());
}
