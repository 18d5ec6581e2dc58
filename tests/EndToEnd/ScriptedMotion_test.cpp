#include "Core/Utility/Rect.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleScenes.h"
#include "samples/ScriptedMotion.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

const SampleEntry& ScriptedMotionEntry()
{
    for (const SampleEntry& entry : SampleCatalog()) {
        if (std::strcmp(entry.fileName, "scripted-motion.qx") == 0)
            return entry;
    }
    throw std::runtime_error("the catalog has no scripted-motion sample");
}

// Where the cube's centre shows after the behavior's frame `frame`: the
// carrier at x, the camera raised by y, 500 units behind the cube, with its
// 60-degree field of view.
SamplePoint CubeCentreAfter(int32_t frame, const SampleEntry& entry)
{
    using namespace ScriptedMotion;
    const double x = std::min(kStartX + kStepX * frame, kEndX);
    const double rise = std::min(kRiseStep * frame, kTopY);
    const double tangent = std::tan(std::acos(-1.0) / 6.0);
    const double aspect = static_cast<double>(entry.width) / entry.height;
    return {static_cast<float>(0.5 + 0.5 * x / kCameraDistance / (tangent * aspect)),
            static_cast<float>(0.5 + 0.5 * rise / kCameraDistance / tangent)};
}

std::string Describe(const SamplePoint& point)
{
    return std::to_string(std::lround(point.x * 1000)) + "/1000, " + std::to_string(std::lround(point.y * 1000)) +
           "/1000";
}

// The sample run in a script world with a Behavior class, drawn headless
// frame by frame as the player draws it.
TEST(ScriptedMotionSample, TheBehaviorMovesTheCubeAsItsScriptSays)
{
    const SampleEntry& entry = ScriptedMotionEntry();
    std::string failure;
    HeadlessDrawing drawing = OpenHeadlessDrawing(entry.width, entry.height, failure);
    ASSERT_TRUE(drawing.context) << failure;
    ScriptedPresentation scripted(1, BuiltInClassesWithStandIns());
    entry.build(scripted.builder);
    const Rect view{0, 0, entry.width, entry.height};
    scripted.presentation.SetViewport(view);
    scripted.presentation.SetRenderRect(view);
    scripted.presentation.SetInitialized(true);
    scripted.presentation.Play();
    drawing.context->SetViewport(&view);
    drawing.context->SetBackgroundColor(entry.background.GetR(), entry.background.GetG(), entry.background.GetB());
    int32_t frames = 0;
    const auto drawFrames = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i, ++frames) {
            scripted.presentation.Tick(drawing.context.get(), false, nullptr);
            drawing.context->Render();
        }
        return ReadSurface(*drawing.gl);
    };
    const Rgba background = ToRgba(entry.background);
    const auto isDrawn = [&](const PixelImage& image, const SamplePoint& point) {
        return ColourDistance(PixelAtSamplePoint(image, point), background) > kSampleDrawnDistance;
    };

    const PixelImage early = drawFrames(2);
    const PixelImage late = drawFrames(40);
    EXPECT_EQ(scripted.host.Lines(), std::vector<std::string>{});
    // The first frame's update may come before or after the behavior's
    // script is in place: one frame either way moves the cube a few pixels.
    const SamplePoint start = CubeCentreAfter(2, entry);
    const SamplePoint end = CubeCentreAfter(frames, entry);
    SCOPED_TRACE("start " + Describe(start) + ", end " + Describe(end));
    EXPECT_TRUE(isDrawn(early, start));
    EXPECT_FALSE(isDrawn(early, end));
    EXPECT_TRUE(isDrawn(late, end));
    EXPECT_FALSE(isDrawn(late, start));
    // Right of the middle and below it: the group slid right, the camera rose.
    EXPECT_GT(end.x, 0.6f);
    EXPECT_GT(end.y, 0.6f);
    EXPECT_EQ(CheckSampleFrame(entry, early), "");
}

}  // namespace
