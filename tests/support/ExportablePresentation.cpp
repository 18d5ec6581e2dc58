/*
 * Fills a presentation with a layer that holds a camera, a light, a textured box in a group, a
 * script, an animation track, a sound and music. The components are built and joined first, then
 * the layer is registered in the library, and instances of it and of the behavior are put on the
 * stage. A second function finds the staged layer again for the test.
 */
#include "tests/support/ExportablePresentation.h"

#include "Core/Component/AnimationKey.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Camera.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Group.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/Component/Sound.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

namespace {
template <typename Component>
Component* Made(uint32_t typeCode, const char16_t* name)
{
    // Released from its unique pointer, so this helper does not free the component.
    Component* component = MakeComponent<Component>(typeCode).release();
    EXPECT_NE(component, nullptr);
    component->SetName(name);
    return component;
}
} // namespace

void ExportablePresentation::Build(CPresentation& presentation, int32_t shadeType)
{
    // The name holds letters outside ASCII, so an export has to carry them through its text
    // encoding.
    presentation.SetName(u"Export \u00e9t\u00e9");
    presentation.SetPresentationSize(Rect{0, 0, 800, 600});
    presentation.SetBorderColor(0x00336699u);
    presentation.SetScaleMode(2);
    // Makes the root instance that is looked up below and that both staged instances attach to.
    presentation.CreateRootAssetInstance(true);

    auto* layer = Made<CLayer>(kTypeLayer, u"Layer");
    auto* camera = Made<CCamera>(kTypeCamera, u"Camera");
    auto* light = Made<CLight>(kTypeLight, u"Light");
    auto* group = Made<CGroup>(kTypeGroup, u"Group");
    CModel* model = nullptr;
    EXPECT_EQ(CComponentFactory::Instance().CreatePrimitiveModel(kTestPlayerId, kTestPresentationId, &model, 5, 2, 3),
              S_OK);
    model->SetName(u"Box");
    // Each shared buffer gets a fixed GUID of its own, so the ids are distinct and the same from
    // run to run.
    model->SetSharedBufferGuid(Guid(0x10, 1, 1, 1));
    auto* material = Made<CMaterial>(kTypeMaterial, u"Paint");
    // A negative shade type leaves the material with the one it was made with.
    if (shadeType >= 0)
        material->SetShadeType(shadeType);
    auto* image = Made<CImage>(kTypeImage, u"Texture");
    const TestImage pixels = GradientImage(16, 8, false);
    image->SetCompressionType(1);
    image->SetCompressionQuality(90.0f);
    image->GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
    image->SetSharedBufferGuid(Guid(0x20, 2, 2, 2));
    auto* behavior = Made<CBehavior>(kTypeBehavior, u"Spin");
    behavior->SetScriptText(u"spin();");
    behavior->SetSharedBufferGuid(Guid(0x30, 3, 3, 3));
    auto* track = Made<CAnimationTrack>(kTypeAnimationTrack, u"Track");
    // Two keys: value 1 at time 0 and value 5 at time 400.
    for (const auto& [time, value] : {std::pair{0, 1.0f}, std::pair{400, 5.0f}}) {
        auto* key = new CAnimationKey;
        key->SetTime(time);
        key->SetValue(value);
        track->GetKeyCurve()->InsertKey(key);
    }
    track->SetSharedBufferGuid(Guid(0x40, 4, 4, 4));
    auto* sound = Made<CSound>(kTypeSound, u"Chime");
    const std::vector<uint8_t> chime = WaveFile(ConstantSound(8000, 1, 400, 1000, 1000));
    sound->SetSoundData(chime.data(), static_cast<int32_t>(chime.size()));
    sound->SetSharedBufferGuid(Guid(0x50, 5, 5, 5));
    auto* music = Made<CMusic>(kTypeMusic, u"Tune");
    // The music has only the text of its source, while the sound above is given its bytes.
    music->SetRemoteSrcText(u"tune.mp3");
    music->SetLoop(true);

    // The whole tree is joined before registration. Only the layer is registered below, yet the
    // behavior inside it is then looked up in the library by name.
    material->AddChild(image);
    model->AddChild(material);
    group->AddChild(model);
    layer->AddChild(camera);
    layer->AddChild(light);
    layer->AddChild(group);
    layer->AddChild(behavior);
    layer->AddChild(track);
    layer->AddChild(sound);
    layer->AddChild(music);

    CLibrary& library = *presentation.GetLibrary();
    VAsset* layerAsset = library.RegisterComponent(layer);
    VAsset* root = presentation.FindInstance(CPresentation::RootGuid());
    // Leaves Build at once on failure, with nothing staged; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_NE(root, nullptr);

    VAsset* layerInstance = library.Instantiate(layerAsset, presentation.GetAssetMediator(), true);
    layerInstance->AttachToParent(root, true);
    // Name and times go on the instance, not the asset, so "Layer on stage" can be told from the
    // library's "Layer".
    layerInstance->SetName(u"Layer on stage");
    layerInstance->GetTimeAspect().SetStart(100);
    layerInstance->GetTimeAspect().SetDuration(9000);

    VAsset* behaviorAsset = library.FindByName(u"Spin");
    ASSERT_NE(behaviorAsset, nullptr);
    // A second use of the behavior asset that is already inside the layer, this time directly
    // under the root and with its own name.
    VAsset* second = library.Instantiate(behaviorAsset, presentation.GetAssetMediator(), true);
    second->AttachToParent(root, true);
    second->SetName(u"Spin again");
}

VAsset* ExportablePresentation::LayerInstance(CPresentation& presentation)
{
    VAsset* root = presentation.FindInstance(CPresentation::RootGuid());
    // Looks only at the root's direct children and returns the first of layer type, passing over
    // others such as the staged behavior. Without a root the loop does not run and the answer is
    // null.
    for (int32_t i = 0; root && i < root->GetAssetChildCount(); ++i) {
        if (root->GetAssetChild(i)->GetTypeCode() == kTypeLayer)
            return root->GetAssetChild(i);
    }
    return nullptr;
}
