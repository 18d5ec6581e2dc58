/*
 * Stages a small media scene, plays it and lets tests run script programs against it step by step.
 * The constructor writes the tune, builds and stages the tree, then sets the view and plays one
 * frame. After that, Run feeds the script world, Frame ticks the presentation and MixedPeak pulls
 * the next stretch of sound from the null output. Components are looked up by name on each call,
 * so no pointer to them is kept between steps.
 */
#include "tests/support/MediaScriptStage.h"

#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/Component/Sound.h"
#include "Core/Component/Video.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestAssetScriptClasses.h"
#include "tests/support/TestComponents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// At 44100 frames a second this is about 45 ms, or some 20 periods of the 440 Hz tune, so a crest
// falls inside the window wherever in the wave it begins.
constexpr size_t kMeasuredFrames = 2000;

// Throws when the name is unknown, the asset has no component or the component has another type,
// so callers can use the reference unchecked.
template <typename Component>
Component& Staged(MediaScriptStage& stage, const char16_t* name)
{
    VAsset* asset = stage.Find(name);
    auto* component = asset ? dynamic_cast<Component*>(asset->GetComponent()) : nullptr;
    if (!component)
        throw std::runtime_error("no such staged component");
    return *component;
}

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

MediaScriptStage::MediaScriptStage() : scripted(kTestPlayerId, TestAssetScriptClasses())
{
    files.WriteFile("tune.mp3", Bytes(Mp3File(SineSound(kTestMixRate, 1, kTestMixRate / 2, 440, 0.5))));
    // No show.qx is written here; its URL only places the presentation in the folder that holds
    // tune.mp3, which the music names by a relative path.
    scripted.presentation.SetSourceUrl(files.FileUrl("show.qx"));
    SampleBuilder& builder = scripted.builder;
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddSound(layer, u"Beep", WaveFile(ConstantSound(kTestMixRate, 1, kTestMixRate, kBeepLevel, kBeepLevel)));
    // Only the sound runs from the start: the music and the clip's sound
    // come in when a test asks for them.
    CMusic& tune = builder.AddMusic(layer, u"Tune", u"tune.mp3", true);
    dynamic_cast<MusicPublishable&>(*tune.GetPublishable()).SetRun(false);
    const std::string clip = "file://" + MediaTestClips::Get().Clip().string();
    CModel& box = builder.AddPrimitive(layer, u"Box", PrimitiveKind::Box, 1, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                       Vector3(0.0f, 0.0f, 0.0f));
    builder.AddVideoTexture(SampleBuilder::MaterialOf(box), u"Clip", WideString(clip.c_str()), false).SetRun(false);
    builder.Stage(layer);
    scripted.presentation.SetViewport(Rect{0, 0, 320, 240});
    scripted.presentation.SetRenderRect(Rect{0, 0, 320, 240});
    scripted.presentation.SetInitialized(true);
    scripted.presentation.Play();
    Frame();
}

Lines MediaScriptStage::Run(const char* program)
{
    // Lines left from staging or an earlier program would otherwise mix with this program's; the
    // result is copied out before the second clear.
    scripted.host.Clear();
    RunProgram(scripted.World(), program);
    Lines lines = scripted.host.Lines();
    scripted.host.Clear();
    return lines;
}

void MediaScriptStage::Frame()
{
    renderContext.items.clear();
    scripted.presentation.Tick(&renderContext, false, nullptr);
}

bool MediaScriptStage::FramesUntil(const std::function<bool()>& condition)
{
    // Each attempt plays a frame before it tests, so the condition is not seen until at least one
    // frame has passed.
    return WaitUntil([&] {
        Frame();
        return condition();
    });
}

double MediaScriptStage::MixedPeak(int side)
{
    // Measuring moves the mix on: two calls in a row cover frames 0 to 1999 and then 2000 to 3999,
    // not the same stretch twice.
    const MixedFrames mixed = MixFrames(kMeasuredFrames);
    return mixed.Peak(side, 0, mixed.Frames());
}

VAsset* MediaScriptStage::Find(const char16_t* name)
{
    return scripted.presentation.GetAssetMediator()->FindAssetByName(name);
}

CSound& MediaScriptStage::Beep() { return Staged<CSound>(*this, u"Beep"); }
CMusic& MediaScriptStage::Tune() { return Staged<CMusic>(*this, u"Tune"); }
CVideo& MediaScriptStage::Clip() { return Staged<CVideo>(*this, u"Clip"); }

bool MediaScriptStage::TuneStreaming()
{
    Tune().Play();
    return FramesUntil([this] { return Tune().GetStreamId() != CMusic::kNoStream; });
}

void MediaScriptStage::SettleClip()
{
    Clip().GetBuffer()->GetMedia().WaitUntilIdle();
}

void RunMediaProgramCases(const std::vector<MediaProgramCase>& cases)
{
    for (const MediaProgramCase& test : cases) {
        SCOPED_TRACE(test.program);
        // A new stage for each case keeps one program's changes from reaching the next, and the
        // check still runs when the lines differ.
        MediaScriptStage stage;
        EXPECT_EQ(stage.Run(test.program), test.lines);
        if (test.check) {
            EXPECT_TRUE(test.check(stage));
        }
    }
}
