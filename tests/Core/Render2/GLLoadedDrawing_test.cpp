/*
 * Draws a presentation and a copy of it that went through export and parsing, and compares what
 * reaches the pixels. BuildDrawable prepares the original, LoadedCopy writes it to memory and
 * reads it into a second presentation, and Draw renders each in turn on the same headless context.
 * Region checks then cover the surroundings of the copy's picture, and the centre pixel is
 * compared between the two.
 */
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/Render2/GLRenderContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CameraPublishable.h"
#include "Core/VirtualAssets/ScenePublishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportablePresentation.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/QuietEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
// The scene's viewport inside the window; the window's own colour shows
// around it.
const Rect kSceneRect{20, 15, 140, 105};
// Has to agree with the background set on the context in SetUp, as the scene colour below has to
// agree with the one BuildDrawable gives the stage. The two differ, so a region check can tell
// window from scene.
const Rgba kWindowColour{0, 0, 255, 255};
const Rgba kSceneColour{255, 0, 255, 255};

// Looks at direct children only and returns the first match in child order, or null when there is
// none; the callers assert on that.
VAsset* ChildOfType(VAsset& parent, uint32_t typeCode)
{
    for (int32_t i = 0; i < parent.GetAssetChildCount(); ++i) {
        if (parent.GetAssetChild(i)->GetTypeCode() == typeCode)
            return parent.GetAssetChild(i);
    }
    return nullptr;
}

// The largest difference in red, green or blue; alpha is left out. For example (255, 0, 255)
// against (250, 10, 255) gives 10.
int32_t Distance(const Rgba& a, const Rgba& b)
{
    int32_t largest = 0;
    for (size_t i = 0; i < 3; ++i)
        largest = std::max(largest, std::abs(int32_t{a[i]} - int32_t{b[i]}));
    return largest;
}

// The exportable presentation made drawable: the camera 600 units in front
// of the box looking at it through light fog, the scene with its own colour,
// everything on stage from the first frame.
void BuildDrawable(CPresentation& presentation)
{
    ExportablePresentation::Build(presentation);
    VAsset* layer = ExportablePresentation::LayerInstance(presentation);
    ASSERT_NE(layer, nullptr);
    layer->GetTimeAspect().SetStart(0);
    VAsset* camera = ChildOfType(*layer, kTypeCamera);
    ASSERT_NE(camera, nullptr);
    // GetPublishable yields a general type, and the cast gives null if the asset holds another
    // kind, which the ASSERT catches before the setters run.
    auto* lens = dynamic_cast<CameraPublishable*>(camera->GetPublishable());
    ASSERT_NE(lens, nullptr);
    lens->SetPosition(SharedVector(new Vector3(0.0f, 0.0f, -600.0f)));
    lens->SetLookAtPoint(SharedVector(new Vector3(0.0f, 0.0f, 0.0f)));
    lens->SetFogEnable(true);
    // The fog range runs from the camera to 2000 units, so the box about 600 units away lies
    // within it. Fog settings lost in saving would therefore change the colour at the centre.
    lens->SetFogNear(0.0f);
    lens->SetFogFar(2000.0f);
    lens->SetFogColor(SharedColor(new Color(0.0f, 1.0f, 0.0f, 1.0f)));
    VAsset* scene = presentation.FindInstance(CPresentation::RootGuid());
    ASSERT_NE(scene, nullptr);
    auto* stage = dynamic_cast<ScenePublishable*>(scene->GetPublishable());
    ASSERT_NE(stage, nullptr);
    stage->SetBackgroundColor(SharedColor(new Color(1.0f, 0.0f, 1.0f, 1.0f)));
}

// Presentations from one manager, drawn one at a time on a headless window.
class GLLoadedDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        HeadlessDrawing drawing = OpenHeadlessDrawing(kWidth, kHeight, failure);
        // Stops SetUp before the context is used; the failure text says why opening did not
        // succeed.
        ASSERT_TRUE(drawing.context) << failure;
        gl_ = std::move(drawing.gl);
        context_ = std::move(drawing.context);
        context_->SetViewport(&kSceneRect);
        context_->SetBackgroundColor(0.0f, 0.0f, 1.0f);
        manager_.SetOwner(5, &environment_);
    }
    // Runs before the fixture's members are destroyed, so the presentations go while the render
    // context and the environment still exist.
    void TearDown() override { manager_.DestroyAll(); }

    // The id must belong to a living presentation, since the result of the lookup is dereferenced
    // unchecked.
    CPresentation& Presentation(int32_t id) { return *manager_.FindPresentation(id); }

    // The copy gets its content from the exported bytes alone. Original and copy then live side by
    // side in the manager under different ids, so both can be drawn and compared.
    int32_t LoadedCopy(int32_t original)
    {
        const std::vector<uint8_t> bytes =
            WrittenBytes([&](OutputStream& output) { manager_.ExportPresentation(original, &output, true, 1, nullptr); });
        const int32_t id = manager_.CreatePresentation();
        MemoryInput input(bytes);
        Guid document;
        manager_.ParseInto(&document, id, &input.stream, u"memory", nullptr, false, nullptr, nullptr);
        return id;
    }

    // Two frames: a layer places its rectangle after its subtree, so the
    // first only sets it.
    PixelImage Draw(CPresentation& presentation)
    {
        presentation.SetViewport(kSceneRect);
        presentation.SetRenderRect(kSceneRect);
        presentation.Tick(context_.get(), false, nullptr);
        context_->Present();
        presentation.Tick(context_.get(), false, nullptr);
        context_->Render();
        return ReadSurface(*gl_);
    }

    // Members are destroyed in reverse order: the render context goes before the GL context, and
    // the manager before the environment whose address it was given.
    QuietPresentationEnvironment environment_;
    CPresentationManager manager_;
    std::unique_ptr<GLContext> gl_;
    std::unique_ptr<GLRenderContext> context_;
};

constexpr int32_t kCentreX = kWidth / 2;
constexpr int32_t kCentreY = kHeight / 2;

TEST_F(GLLoadedDrawing, ALoadedPresentationDrawsLikeTheOneItWasSavedFrom)
{
    const int32_t original = manager_.CreatePresentation();
    BuildDrawable(Presentation(original));
    const int32_t loaded = LoadedCopy(original);
    // Makes sure parsing brought the copy to a usable state before its pixels are judged.
    ASSERT_TRUE(Presentation(loaded).IsReady());

    const PixelImage direct = Draw(Presentation(original));
    const PixelImage image = Draw(Presentation(loaded));
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    EXPECT_EQ(CheckRegion(image, 0, 0, kWidth, kSceneRect.top, kWindowColour), "") << "above the scene";
    EXPECT_EQ(CheckRegion(image, 0, 0, kSceneRect.left, kHeight, kWindowColour), "") << "left of the scene";
    // Starts two pixels inside the scene's edge, at (22, 17), to keep clear of the border between
    // the two colours.
    EXPECT_EQ(CheckRegion(image, kSceneRect.left + 2, kSceneRect.top + 2, 10, 10, kSceneColour), "")
        << "the scene's corner, where no model is";
    const Rgba centre = image.At(kCentreX, kCentreY);
    // Needed beside the next check: if neither presentation drew its box, both centres would show
    // the scene colour and agree with each other.
    EXPECT_GT(Distance(centre, kSceneColour), 40) << "the box covers the centre";
    // Allows a difference of 3 per channel, so small rounding in the saved values does not fail
    // the test.
    EXPECT_LE(Distance(centre, direct.At(kCentreX, kCentreY)), 3) << "drawn as before saving";
}

} // namespace
