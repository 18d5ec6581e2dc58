// A script's number past the range a property is drawn or played within is
// written as given and read back so; what is drawn stays within full and
// none. The surface stage holds layer "Stage" > group "Rig" > model "Box"
// > material "Box paint"; the media stage music "Tune" and, on its box's
// material, video "Clip".
#include "Core/Component/Layer.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/Component/Video.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "tests/support/MediaScriptStage.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

#define BOX "scene.Stage.Rig.Box"
#define PAINT "scene.Stage.Rig.Box['Box paint']"
#define CLIP "scene.Stage.Box['Box paint'].Clip"

CMaterial& Paint(SurfaceScriptStage& stage)
{
    return stage.Get<CMaterial>(u"Box paint");
}

template <typename Component>
std::function<bool(SurfaceScriptStage&)> OpacityOf(const char16_t* name, float percent)
{
    return [=](SurfaceScriptStage& stage) { return stage.Get<Component>(name).GetOpacity() == percent; };
}

TEST(WritesPastTheirRangeTest, DrawnPercentsAreTakenAndReadBackAsWritten)
{
    RunSurfaceProgramCases({
        {"var o = scene.Stage; o.opacity = 150; output(o.opacity);", {"output: 150"}, OpacityOf<CLayer>(u"Stage", 150)},
        {"var o = scene.Stage; o.opacity = -5; output(o.opacity);", {"output: -5"}, OpacityOf<CLayer>(u"Stage", -5)},
        {"var o = " BOX "; o.opacity = 150; output(o.opacity);", {"output: 150"}, OpacityOf<CModel>(u"Box", 150)},
        {"var o = " BOX "; o.opacity = -5; output(o.opacity);", {"output: -5"}, OpacityOf<CModel>(u"Box", -5)},
        {"var o = " PAINT "; o.opacity = 150; output(o.opacity);", {"output: 150"},
         OpacityOf<CMaterial>(u"Box paint", 150)},
        {"var o = " PAINT "; o.opacity = -5; output(o.opacity);", {"output: -5"},
         OpacityOf<CMaterial>(u"Box paint", -5)},
        {"var o = " PAINT "; o.specularPower = 128; output(o.specularPower);", {"output: 128"},
         [](SurfaceScriptStage& stage) { return Paint(stage).GetSpecularPower() == 128.0f; }},
    });
}

TEST(WritesPastTheirRangeTest, PlayedLevelsAreTakenAndReadBackAsWritten)
{
    RunMediaProgramCases({
        {"var o = scene.Stage.Tune; o.volume = 150; output(o.volume);", {"output: 150"},
         [](MediaScriptStage& stage) { return stage.Tune().GetVolume() == 150.0f; }},
        {"var o = scene.Stage.Tune; o.balance = -150; output(o.balance);", {"output: -150"},
         [](MediaScriptStage& stage) { return stage.Tune().GetBalance() == -150.0f; }},
        {"var o = scene.Stage.Tune; o.balance = 150; output(o.balance);", {"output: 150"},
         [](MediaScriptStage& stage) { return stage.Tune().GetBalance() == 150.0f; }},
        {"var o = " CLIP "; o.volume = 150; output(o.volume);", {"output: 150"},
         [](MediaScriptStage& stage) { return stage.Clip().GetPlayerVolume() == 150.0f; }},
        {"var o = " CLIP "; o.balance = -150; output(o.balance);", {"output: -150"},
         [](MediaScriptStage& stage) { return stage.Clip().GetPlayerBalance() == -150.0f; }},
        {"var o = " CLIP "; o.balance = 150; output(o.balance);", {"output: 150"},
         [](MediaScriptStage& stage) { return stage.Clip().GetPlayerBalance() == 150.0f; }},
    });
}

// A seek before the start is no error: playing goes on from the start.
TEST(WritesPastTheirRangeTest, ASeekBeforeTheStartIsTaken)
{
    MediaScriptStage stage;
    ASSERT_TRUE(stage.TuneStreaming());
    const int32_t stream = stage.Tune().GetStreamId();
    EXPECT_EQ(stage.Run("scene.Stage.Tune.seek(-1);"), Lines{});
    stage.Frame();
    EXPECT_EQ(stage.Tune().GetStreamId(), stream);
    EXPECT_FALSE(stage.Tune().HasError());

    stage.SettleClip();
    stage.playbacks.ClearCommands();
    EXPECT_EQ(stage.Run(CLIP ".seek(-1);"), Lines{});
    stage.SettleClip();
    EXPECT_EQ(stage.playbacks.Commands(), std::vector<std::string>{"seek -1"});
    EXPECT_TRUE(stage.Clip().IsLoaded());
}

// The opacity the box's material is drawn with, however far past either end
// its own or an opacity above it was written.
TEST(WritesPastTheirRangeTest, AnOpacityPastEitherEndIsDrawnFullOrNone)
{
    const std::pair<const char*, float> cases[] = {
        {"scene.Stage.opacity = 150;", 1.0f},     {"scene.Stage.opacity = -5;", 0.0f},
        {"scene.Stage.Rig.opacity = 150;", 1.0f}, {"scene.Stage.Rig.opacity = -5;", 0.0f},
        {BOX ".opacity = 150;", 1.0f},            {BOX ".opacity = -5;", 0.0f},
        {PAINT ".opacity = 150;", 1.0f},          {PAINT ".opacity = -5;", 0.0f},
    };
    for (const auto& [program, drawn] : cases) {
        SCOPED_TRACE(program);
        SurfaceScriptStage stage;
        EXPECT_EQ(stage.Run(program), Lines{});
        stage.Frame();
        MaterialRecord record;
        Paint(stage).FillRenderRecord(record);
        EXPECT_EQ(record.opacity, drawn);
    }
}

}  // namespace
