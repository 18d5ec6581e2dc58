/*
 * Sets up the scene's timeline from its data object and passes hit tests on to the scene
 * component.
 */
#include "Core/VirtualAssets/CVScene.h"

#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVScene> g_creatorOfCVScene(kTypeScene);
} // namespace

void CVScene::ApplyTimeSettings()
{
    // The base settings go first, because the jump, repeat and mode values set below must replace
    // what it applied.
    VAsset::ApplyTimeSettings();
    auto* data = dynamic_cast<ScenePublishable*>(GetPublishable());
    if (!data)
        return;
    const bool loop = data->GetLoopPresentation();
    // The time aspect's own setters: the JumpTime attribute stays as authored.
    VTimeAspect& time = GetTimeAspect();
    // The jump leads from the end of the window to 0: with a duration of 10, from 10 to 0. Both
    // ends are set without looping too; just repeat and mode depend on the loop flag.
    time.VTimeAspect::SetJumpTime(time.GetDuration());
    time.SetJumpTo(0);
    time.SetRepeat(loop);
    time.SetTimeMode(loop ? VTimeAspect::kModeLoop : 0);
}

bool CVScene::HitTest(PickContext* context)
{
    auto* scene = dynamic_cast<ISceneComponent*>(GetComponent());
    return scene && scene->HitTest(context);
}
