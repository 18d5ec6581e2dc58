/*
 * Draws small scenes through the render context and compares blocks of the read-back pixels with
 * the colours that the lighting, fog, blending, depth and texture rules predict. Each test builds
 * nodes in the fixture's tree, sets the properties under test and calls Draw, which returns the
 * pixels for CheckRegion. Lights, fog, blending and texture combining run from tables in which
 * each row carries its own expected colour. Tests that need to act or count between the steps run
 * the tree, render and read the surface themselves. In those the order matters, because a pass
 * draws what the last tree run gave the context.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Light.h"
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Render2/GLVertexManager.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/DrawnPresentation.h"
#include "tests/support/TestComponents.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST_F(DrawnPresentation, TheSceneClearsWithItsColourAndAGlowingSquareShowsItsOwn)
{
    CLayer& layer = AddLayer();
    AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    ASSERT_EQ(image.width, kWidth);
    EXPECT_EQ(CheckRegion(image, 0, 0, 8, 8, Rgba{0, 0, 255, 255}), "") << "scene background";
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{255, 0, 0, 255}), "");
}

// One row of the light table. The square's material is pure red and reacts to diffuse light alone,
// so the red channel is the whole result. An outer cone left at 180 does not narrow a spot.
struct LightCase {
    const char* name;
    int32_t source;  // -1: no light
    float lightZ;     // the light node's place, between camera and square
    float brightness;
    float grey;       // the light's diffuse colour
    float normalZ;    // which way the square faces
    uint8_t expectedRed;
    float outerCone = 180.0f;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failure name the row instead of dumping its bytes.
void PrintTo(const LightCase& c, std::ostream* out) { *out << c.name; }

// Expected red is 255 times the light's grey times the cosine at the corners. Grey 0.5 head-on
// gives 128, cosine 0.905 gives 231, and half of that is 115. The corners lie about 25 degrees off
// the spot's axis (141 across, 301 along), so a cone of 10 leaves all four dark, and the middle,
// interpolated from them, is dark too even though the axis runs through it.
const LightCase kLights[] = {
    {"NoLightLeavesAMatteFaceBlack", -1, 0, 100, 1.0f, -1, 0},
    {"DirectionalLightsAFaceTurnedToIt", 0, -300, 100, 1.0f, -1, 255},
    {"HalfGreyLightGivesHalfTheColour", 0, -300, 100, 0.5f, -1, 128},
    {"AFaceTurnedAwayStaysUnlit", 0, -300, 100, 1.0f, 1, 0},
    // Lit per vertex: the corners, 141 units off the axis and 301 from a
    // light at the node's (0, 0, 1), see it at cos 0.905.
    {"PointLightAtFullBrightness", 1, -300, 100, 1.0f, -1, 231},
    {"PointLightAtBrightnessZeroIsHalved", 1, -300, 0, 1.0f, -1, 115},
    {"SpotLightPointingAtTheSquare", 2, -300, 100, 1.0f, -1, 231},
    {"ANarrowSpotMissesTheCorners", 2, -300, 100, 1.0f, -1, 0, 10.0f},
};

class DrawnLight : public DrawnPresentation, public ::testing::WithParamInterface<LightCase> {};

TEST_P(DrawnLight, LitAndUnlitFaces)
{
    const LightCase& c = GetParam();
    CLayer& layer = AddLayer();
    CMaterial* material = nullptr;
    CModel& square = AddSquare(layer, 0.0f, 100.0f, material);
    *material->GetDiffuse() = Color(1.0f, 0.0f, 0.0f, 1.0f);
    *material->GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // With black ambient, no emission and no highlight, the light's diffuse part is all that can
    // colour the face.
    material->SetEmissivePower(0.0f);
    material->SetSpecularEnable(false);
    // The square is drawn from both sides, so only its normals decide between red and black. A
    // square that was missing altogether would show the blue scene, which no row expects.
    material->SetCulling(0);
    // The square comes with normals towards the camera, so only the turned-away row replaces them,
    // one normal for each of the four corners. The corners and their winding stay as they are.
    if (c.normalZ > 0) {
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        square.SetNormals(4, normals);
        square.Commit();
    }
    if (c.source >= 0) {
        CLight& light = tree_.Add<CLight>(layer, kTypeLight);
        light.SetSource(c.source);
        light.SetBrightness(c.brightness);
        // Both fades are zero, so distance does not dim the light and the expected values depend
        // on the angle alone.
        light.SetLinearFade(0.0f);
        light.SetExpFade(0.0f);
        light.SetOuterConeAngle(c.outerCone);
        // The inner cone stays at 180 even for the narrow spot; the black expected there comes
        // from the outer cone.
        light.SetInnerConeAngle(180.0f);
        *light.GetDiffuse() = Color(c.grey, c.grey, c.grey, 1.0f);
        *light.GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
        *light.GetSpecular() = Color(0.0f, 0.0f, 0.0f, 1.0f);
        // Facing the square: its (0, 0, 1) points at the origin.
        light.SetPositionXYZ(0.0f, 0.0f, c.lightZ);
    }
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{c.expectedRed, 0, 0, 255}, 3), "");
}

// The row's name becomes part of the test's name, so names in a table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DrawnLight, ::testing::ValuesIn(kLights),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the fog table: the fog settings of the camera and the colour a red square then shows
// through green fog.
struct FogCase {
    const char* name;
    bool enabled;
    int32_t mode;
    float fogNear, fogFar;
    Rgba expected;
};

void PrintTo(const FogCase& c, std::ostream* out) { *out << c.name; }

// The square is 600 units from the camera.
const FogCase kFogs[] = {
    {"Off", false, 0, 10, 100, {255, 0, 0, 255}},
    {"BeyondTheFarEndAllFog", true, 0, 10, 100, {0, 255, 0, 255}},
    {"HalfwayIsHalfFog", true, 0, 500, 700, {128, 128, 0, 255}},
    {"BeforeTheNearEndNoFog", true, 0, 700, 900, {255, 0, 0, 255}},
    {"AnyModeIsLinear", true, 2, 500, 700, {128, 128, 0, 255}},
};

class DrawnFog : public DrawnPresentation, public ::testing::WithParamInterface<FogCase> {};

// The share of the square's own colour is (far - distance) / (far - near), held to 0 to 1. At
// distance 600 with 500 and 700 this is 100 / 200, so red and green are both 128. With 10 and 100
// it falls below 0 and only fog is left, and with 700 and 900 it passes 1 and no fog shows.
TEST_P(DrawnFog, IsLinearInTheCamerasFogColour)
{
    const FogCase& c = GetParam();
    CCamera* camera = nullptr;
    CLayer& layer = AddLayer(&camera);
    camera->SetFogEnable(c.enabled);
    camera->SetFogMode(c.mode);
    camera->SetFogNear(c.fogNear);
    camera->SetFogFar(c.fogFar);
    *camera->GetFogColor() = Color(0.0f, 1.0f, 0.0f, 1.0f);
    AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, c.expected, 3), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnFog, ::testing::ValuesIn(kFogs),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the blend table. Layer, model and material opacities multiply, and the first two
// default to full, so most rows test the material alone.
struct BlendCase {
    const char* name;
    int32_t blendMode;
    float opacityPercent;
    Rgba expected;  // red at the opacity over the blue scene
    // The opacities of the layer and the model above the material.
    float layerPercent = 100;
    float modelPercent = 100;
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

// At 50 percent, mode 0 gives 128 red and 128 blue, while mode 1 keeps the full blue and adds 128
// red. Half under half is a quarter: 64 red and 191 blue. The last two rows need the limit on each
// node: unlimited, 200 times 50 percent would be fully opaque, and -100 times -100 percent would
// come out as full opacity instead of none.
const BlendCase kBlends[] = {
    {"Mode0MixesByAlpha", 0, 50, {128, 0, 128, 255}},
    {"Mode1Adds", 1, 50, {128, 0, 255, 255}},
    {"Mode6MultipliesTwice", 6, 100, {0, 0, 0, 255}},
    {"OpaqueCovers", 0, 100, {255, 0, 0, 255}},
    // Beyond the first seven modes, by the material's factors: red times
    // red, plus blue times one minus red.
    {"Mode13ByItsFactors", 13, 100, {255, 0, 255, 255}},
    // Outside the table: as the default mode, by the opacity.
    {"ModeOutsideTheTableMixesByAlpha", 30, 50, {128, 0, 128, 255}},
    // Each node's own opacity is held to its range before the product.
    {"HalfUnderHalf", 0, 100, {64, 0, 191, 255}, 50, 50},
    {"ALayerPastFullMakesNothingMoreOpaque", 0, 100, {128, 0, 128, 255}, 200, 50},
    {"TwoNegativesDrawNothing", 0, 100, {0, 0, 255, 255}, -100, -100},
};

class DrawnBlend : public DrawnPresentation, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(DrawnBlend, OverTheSceneColour)
{
    const BlendCase& c = GetParam();
    CLayer& layer = AddLayer();
    layer.SetOpacity(c.layerPercent);
    CModel* square = nullptr;
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), &square);
    square->SetOpacity(c.modelPercent);
    material.SetBlendMode(c.blendMode);
    material.SetOpacity(c.opacityPercent);
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, c.expected, 3), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnBlend, ::testing::ValuesIn(kBlends),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares one scene between the depth tests: three squares at 500, 600 and 700 units from the
// camera, all overlapping in the middle.
class DrawnDepth : public DrawnPresentation {
protected:
    // Green nearest the camera, red behind it, a large white one farthest:
    // the middle shows green.
    void AddThreeSquares(CLayer& layer)
    {
        // The squares are added in neither depth order. If the first one added won, the middle
        // would be red, and if the last one won it would be white, so green can only come from the
        // depth.
        AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
        AddGlowingSquare(layer, -100.0f, 100.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
        AddGlowingSquare(layer, 100.0f, 300.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
};

TEST_F(DrawnDepth, ANearerOpaqueSquareHidesAFartherOne)
{
    AddThreeSquares(AddLayer());
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 255, 0, 255}), "");
}

TEST_F(DrawnDepth, InvertedClipPlanesDrawAsTheRightWayRound)
{
    CCamera* camera = nullptr;
    CLayer& layer = AddLayer(&camera);
    // The near plane is set beyond the far one. All three squares lie between 10 and 5000, so they
    // must show just as they do with the planes in order.
    camera->SetClipNear(5000.0f);
    camera->SetClipFar(10.0f);
    AddThreeSquares(layer);
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 255, 0, 255}), "");
}

// A lens that would make the projection degenerate is held where the
// projection is built, and the frame is drawn.
TEST_F(DrawnPresentation, AFieldOfViewOfZeroDrawsAsTheNarrowest)
{
    CCamera* camera = nullptr;
    CLayer& layer = AddLayer(&camera);
    camera->SetFOV(0.0f);
    // At the fixture's usual field of view this square covers only the middle of the surface, so
    // red out to the borders shows that the view has become very narrow.
    AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    // The layer ends a pixel short of the surface's right and top edges.
    EXPECT_EQ(CheckRegion(image, 2, 2, kWidth - 4, kHeight - 4, Rgba{255, 0, 0, 255}), "")
        << "the square fills the view";
    EXPECT_FLOAT_EQ(camera->GetFOV(), 0.0f) << "kept as written";
}

TEST_F(DrawnPresentation, ATextureLayerIsSampledAcrossTheSquare)
{
    CLayer& layer = AddLayer();
    // White is neutral when the texture is multiplied with the lit colour, so the pixels show the
    // texture's own colours.
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    AddTexture(material, Rgba{0, 255, 0, 255}, Rgba{255, 255, 0, 255});
    const PixelImage image = Draw();
    // The two strips stay clear of the seam in the middle of the square, where filtering may mix
    // the two colours, and of its outer edges.
    EXPECT_EQ(CheckRegion(image, 27, kInsideY, 3, kInside, Rgba{0, 255, 0, 255}, 3), "") << "left half";
    EXPECT_EQ(CheckRegion(image, 34, kInsideY, 3, kInside, Rgba{255, 255, 0, 255}, 3), "") << "right half";
}

TEST_F(DrawnPresentation, AnInvisibleTextureLayerGivesItsUnitToTheNext)
{
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // The hidden layer is black. Were it still applied, multiplying by it would turn the square
    // black whatever the next layer holds.
    AddTexture(material, Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 255}).SetVisible(false);
    AddTexture(material, Rgba{0, 255, 255, 255}, Rgba{0, 255, 255, 255});
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 255, 255, 255}, 3), "");
}

TEST_F(DrawnPresentation, MoreTextureLayersThanUnitsTouchNoMissingUnit)
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    ASSERT_GT(units, 0);
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // The loop runs to units inclusive and so adds one layer more than the driver has units. All
    // of them are white, so the square stays white however many are applied, and the real check is
    // the error count.
    for (GLint i = 0; i <= units; ++i)
        AddTexture(material, Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255});
    // glGetError hands out one recorded error at a time, so the loop empties them all. An error
    // left from the setup would otherwise be charged to the pass under test.
    while (glGetError() != GL_NO_ERROR) {
    }
    tree_.Run();
    context_->Present();
    tree_.Run();
    // Every GL error of the pass is reported at its end.
    const int32_t reportsBefore = GLRenderContext::GLErrorReportCount();
    // The comparison after the pass relies on there still being room for a report, so the count
    // has to be below the limit before it.
    ASSERT_LT(reportsBefore, GLRenderContext::kGLErrorReportLimit);
    context_->Render();
    EXPECT_EQ(GLRenderContext::GLErrorReportCount(), reportsBefore);
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), kInsideX, kInsideY, kInside, kInside, Rgba{255, 255, 255, 255}, 3), "");
}

TEST_F(DrawnPresentation, LayersDrawInOrderEachInItsViewport)
{
    CLayer& back = AddLayer();
    AddGlowingSquare(back, 0.0f, 1000.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    CLayer& front = AddLayer();
    // The width is a percentage: 50 ends the layer at the middle of the surface. The checked
    // blocks stop short of that border on both sides.
    front.SetWidth(50.0f);
    // With Transparent true the layer fills its viewport with its own colour; with false it leaves
    // the colour below standing and clears only the depth.
    front.SetTransparent(true);
    *front.GetColor() = Color(0.0f, 1.0f, 0.0f, 1.0f);
    // This layer starts beyond the right edge of the surface. It is white and comes last, so if
    // its clear were not confined to its viewport it would wipe out both colours checked below.
    CLayer& outside = AddLayer();
    outside.SetX(200.0f);
    outside.SetTransparent(true);
    *outside.GetColor() = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, 2, 2, 26, 40, Rgba{0, 255, 0, 255}), "") << "the front layer fills its half";
    EXPECT_EQ(CheckRegion(image, 36, 2, 24, 40, Rgba{255, 0, 0, 255}), "") << "the back layer's square";
}

// Without a camera of its own a layer would otherwise be seen through the
// view of the layer before it.
TEST_F(DrawnPresentation, ALayerWithoutACameraDrawsNothing)
{
    CLayer& seen = AddLayer();
    AddGlowingSquare(seen, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The layer is added straight to the tree, since AddLayer would give it a camera. It comes
    // after the red layer and its square is larger, so if it were drawn through the first layer's
    // view, green would cover the middle.
    CLayer& blind = tree_.Add<CLayer>(*tree_.scene, kTypeLayer);
    AddGlowingSquare(blind, 0.0f, 300.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{255, 0, 0, 255}), "")
        << "the first layer's square";
    EXPECT_EQ(CheckRegion(image, 0, 0, 8, 8, Rgba{0, 0, 255, 255}), "") << "the scene around it";
}

TEST_F(DrawnPresentation, ALayerWithTransparentFalseKeepsWhatLiesBelow)
{
    CLayer& back = AddLayer();
    AddGlowingSquare(back, 0.0f, 1000.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    CLayer& front = AddLayer();
    front.SetTransparent(false);
    *front.GetColor() = Color(0.0f, 1.0f, 0.0f, 1.0f);
    // Black differs both from the red below and from the layer's own green, so each possible
    // result has its own colour: green outside the square would mean the layer had filled its
    // viewport.
    AddGlowingSquare(front, 0.0f, 100.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, 2, 2, 8, 8, Rgba{255, 0, 0, 255}), "") << "only depth was cleared";
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 0, 0, 255}), "")
        << "the front square passes the cleared depth";
}

// Layers without items leave the depth buffer as they found it; the layer
// after them still draws over what the layers before them drew.
TEST_F(DrawnPresentation, ALayerAfterEmptyLayersPassesTheDepthOfTheLayersBefore)
{
    CLayer& back = AddLayer();
    // This square is 500 units from the camera and the front layer's is 700. Against the depth
    // left by this one the green square would fail, so green shows that the depth was cleared in
    // between.
    AddGlowingSquare(back, -100.0f, 1000.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    AddLayer();
    AddLayer();
    CLayer& front = AddLayer();
    AddGlowingSquare(front, 100.0f, 1000.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 255, 0, 255}), "")
        << "the farther square of the front layer";
}

TEST_F(DrawnPresentation, ABoundingBoxIsDrawnAsAWireInItsColour)
{
    CLayer& layer = AddLayer();
    CModel& model = tree_.Add<CModel>(layer, kTypeModel);
    CMaterial* material = nullptr;
    CModel& square = AddSquare(model, 0.0f, 100.0f, material);
    *material->GetDiffuse() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const Color yellow(1.0f, 1.0f, 0.0f, 1.0f);
    square.SetDisplayEntry(true, false, &yellow);
    const PixelImage image = Draw();
    // Only exact yellow counts. The square covers about 15 by 15 pixels, an outline of some 56, so
    // a threshold of 20 allows for gaps in the line and still rules out a few stray pixels.
    int32_t yellowPixels = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            yellowPixels += image.At(x, y) == Rgba{255, 255, 0, 255} ? 1 : 0;
    EXPECT_GT(yellowPixels, 20) << "the outline of the square";
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, Rgba{0, 0, 0, 255}), "")
        << "the inside is the square's";
}

// Subset ranges come from files: one that runs past the mesh's indices must
// never reach glDrawElements.
TEST_F(DrawnPresentation, ASubsetRangeOutsideTheMeshDrawsNothing)
{
    ModelMeshData mesh;
    mesh.Vertices.resize(4);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (size_t i = 0; i < 4; ++i)
        mesh.Vertices[i].Position = Vector3(corners[i][0], corners[i][1], 0.0f);
    // Two triangles, six indices. The corners at -1 and 1 fill the whole surface once the matrices
    // are the identity.
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    context_->Render();
    GLVertexManager& vertices = *context_->Vertices();
    ASSERT_TRUE(vertices.AddMesh(mesh));
    // Sets up all the state it depends on, because a rendered pass may leave a scissor, textures,
    // culling or matrices behind. Colour and depth are cleared on each call, so black afterwards
    // means this call drew nothing, whatever the call before it drew.
    auto drawn = [&](int32_t firstTriangle, int32_t indexCount) {
        // glClear respects the scissor rectangle, so with the test on, a part of the surface could
        // keep its old pixels.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        const GLfloat white[] = {1, 1, 1, 1};
        // White emission shows the square without any light.
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, white);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        vertices.DrawMesh(mesh, firstTriangle, indexCount);
        return ReadSurface(*gl_);
    };
    EXPECT_EQ(CheckRegion(drawn(0, 6), 0, 0, kWidth, kHeight, Rgba{255, 255, 255, 255}), "");
    // A range is valid when it starts at triangle 0 or later and firstTriangle * 3 + indexCount is
    // at most 6. Nine indices from 0 are too many; triangle 2 starts at index 6, already past the
    // end; -1 starts before the mesh; and triangle 1 with six indices ends at 9, although the
    // count alone would fit.
    for (const auto& [first, count] : {std::pair{0, 9}, {2, 3}, {-1, 3}, {1, 6}})
        EXPECT_EQ(CheckRegion(drawn(first, count), 0, 0, kWidth, kHeight, Rgba{0, 0, 0, 255}), "")
            << first << " " << count;
}

// A presentation can be unloaded between two passes without telling the
// render context: the next pass must not touch its scene.
TEST_F(DrawnPresentation, APassAfterTheSceneIsGoneClearsWithTheWindowColour)
{
    {
        // A second tree feeds the same render context and is destroyed at the end of the block,
        // scene included. The first check proves that the context really used its white before
        // that.
        ComponentTree gone{Rect{0, 0, kWidth, kHeight}};
        gone.frames.frame.traversal.renderContext = context_.get();
        *gone.scene->GetBackgroundColor() = Color(1.0f, 1.0f, 1.0f, 1.0f);
        gone.Run();
        context_->Render();
        EXPECT_EQ(CheckRegion(ReadSurface(*gl_), 0, 0, 8, 8, Rgba{255, 255, 255, 255}), "");
    }
    // Green is neither the white of the destroyed scene nor the blue of the fixture's own, so it
    // can only come from the window's colour.
    context_->SetBackgroundColor(0.0f, 1.0f, 0.0f);
    context_->Render();
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), 0, 0, 8, 8, Rgba{0, 255, 0, 255}), "");
}

TEST_F(DrawnPresentation, DroppedItemsAreNotDrawnByTheNextPass)
{
    CLayer& layer = AddLayer();
    AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(CheckRegion(Draw(), kInsideX, kInsideY, kInside, kInside, Rgba{255, 0, 0, 255}), "");
    // The first Draw proved that the square shows. This run hands its items to the context again,
    // so there is something to drop.
    tree_.Run();
    context_->DropRenderItems();
    context_->SetBackgroundColor(0.0f, 1.0f, 0.0f);
    context_->Render();
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), 0, 0, kWidth, kHeight, Rgba{0, 255, 0, 255}), "")
        << "only the window's clear";
}

// A texture layer whose buffer hands the texture manager a texture it never
// made: binding it raises inside the render pass.
class UnknownTextureBuffer : public CImageBuffer {
public:
    TextureHandle& GetTexture() override
    {
        // The id is written on every call, so the handle reports 999 even if a caller changed it
        // through the returned reference.
        unknown_.TextureId = 999;
        return unknown_;
    }

private:
    TextureHandle unknown_;
};

// An image layer that answers with its own buffer. The buffer is public so that the test can fill
// it with pixels before the layer joins the tree.
class UnknownTextureImage : public CImage {
public:
    CImageBuffer* GetImageBuffer() override { return &buffer; }
    UnknownTextureBuffer buffer;
};

TEST_F(DrawnPresentation, APassThatRaisesLeavesNoItemsToTheNext)
{
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    auto made = std::make_unique<UnknownTextureImage>();
    made->Initialize(kTestPlayerId, kTestPresentationId);
    // The array must match the descriptor below: four rows of 16 bytes, four bytes for each of the
    // four pixels in a row.
    const uint8_t pixels[4 * 4 * 4] = {};
    ImageDescriptor descriptor;
    descriptor.Format = ImageDescriptor::kFormatBGRA;
    descriptor.Width = 4;
    descriptor.Height = 4;
    descriptor.RowBytes = 16;
    made->buffer.SetConverted(pixels, descriptor);
    // Ownership moves to the tree here; the reference is kept so that the layer can be taken off
    // the material later.
    UnknownTextureImage& image = tree_.Adopt(std::move(made), &material);
    tree_.Run();
    context_->Present();
    tree_.Run();
    EXPECT_THROW(context_->Render(), CQVExceptionClass);

    material.RemoveChild(&image);
    // The tree is not run again, so the context gets no new items. Anything drawn over the green
    // clear could only be left over from the pass that threw.
    context_->SetBackgroundColor(0.0f, 1.0f, 0.0f);
    context_->Render();
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), 0, 0, kWidth, kHeight, Rgba{0, 255, 0, 255}), "")
        << "only the window's clear: nothing of the failed frame";
}

TEST_F(DrawnPresentation, LightsBeyondTheDriversLimitAreDropped)
{
    ASSERT_EQ(context_->MaxLights(), 8) << "the table below counts on eight GL lights";
    CLayer& layer = AddLayer();
    CMaterial* material = nullptr;
    AddSquare(layer, 0.0f, 100.0f, material);
    *material->GetDiffuse() = Color(1.0f, 0.0f, 0.0f, 1.0f);
    *material->GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    material->SetEmissivePower(0.0f);
    material->SetSpecularEnable(false);
    // Nine directional lights of a tenth each, one more than the driver offers. Eight add up to
    // 0.8 * 255 = 204 red; a ninth would make it about 230, well outside the tolerance of 3.
    for (int i = 0; i < 9; ++i) {
        CLight& light = tree_.Add<CLight>(layer, kTypeLight);
        light.SetSource(0);
        *light.GetDiffuse() = Color(0.1f, 0.1f, 0.1f, 1.0f);
        *light.GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
        *light.GetSpecular() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    tree_.Run();
    context_->Present();
    tree_.Run();
    const int32_t reportsBefore = GLRenderContext::GLErrorReportCount();
    ASSERT_LT(reportsBefore, GLRenderContext::kGLErrorReportLimit);
    // Setting or enabling a light index past the driver's limit is a GL error, so an unchanged
    // report count shows that the ninth light never reached GL.
    context_->Render();
    EXPECT_EQ(GLRenderContext::GLErrorReportCount(), reportsBefore) << "no GL light past the last";
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), kInsideX, kInsideY, kInside, kInside, Rgba{204, 0, 0, 255}, 3), "")
        << "eight lights of a tenth each";
}

struct CombineCase {
    const char* name;
    int32_t materialMode;
    Rgba expected;  // the texture (0, 255, 128) with a mid-grey lit colour
};

void PrintTo(const CombineCase& c, std::ostream* out) { *out << c.name; }

// Per channel, with the lit colour at 0.5 and the texture at 0, 1 and 0.5: mode 0 multiplies to 0,
// 128, 64 and mode 4 doubles that to 0, 255, 128. Mode 2 adds and stops at 255. Mode 3 adds and
// takes away 0.5, giving 0, 255, 128. Mode 9 takes the texture from the lit colour and stops at 0,
// which leaves only red at 128.
const CombineCase kCombines[] = {
    {"Mode0Modulates", 0, {0, 128, 64, 255}},
    {"Mode1KeepsTheLitColour", 1, {128, 128, 128, 255}},
    {"Mode2Adds", 2, {128, 255, 255, 255}},
    {"Mode3AddsSigned", 3, {0, 255, 128, 255}},
    {"Mode4ModulatesTwice", 4, {0, 255, 128, 255}},
    {"Mode9SubtractsTheTextureFromTheLitColour", 9, {128, 0, 0, 255}},
};

class DrawnCombine : public DrawnPresentation, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(DrawnCombine, TextureWithTheLitColour)
{
    // The table counts on the driver's combine support, so its absence is reported here instead of
    // as a wrong colour in some row.
    ASSERT_TRUE(GLExtensionProbe::Capabilities().textureEnvCombine);
    const CombineCase& c = GetParam();
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Both halves of the texture have the same colour, so the place of the checked block within
    // the square does not matter.
    AddTexture(material, Rgba{0, 255, 128, 255}, Rgba{0, 255, 128, 255}).SetMaterialMode(c.materialMode);
    const PixelImage image = Draw();
    EXPECT_EQ(CheckRegion(image, kInsideX, kInsideY, kInside, kInside, c.expected, 3), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnCombine, ::testing::ValuesIn(kCombines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
