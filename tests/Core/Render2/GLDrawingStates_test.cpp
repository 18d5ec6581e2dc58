#include "Core/Component/Light.h"
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/DrawnPresentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

// Each drawing state a material or texture layer can ask for, drawn once
// with the state off and once with it on: the frames must differ where the
// state says and look as it says.
namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

struct Region {
    int32_t x, y, width, height;
};

// On the surface (rows from the bottom) the square of size 300 spans about
// x 12 to 52 and y 3 to 45; its texture coordinates run from 0 to 1 left to
// right and bottom to top. The square of size 100 covers about x 25 to 39, y 17 to 31.
constexpr Region kMiddle{29, 21, 6, 6};
// Inside the small square, clear of its edges and of both diagonals.
constexpr Region kBetweenEdges{27, 22, 2, 4};
constexpr Region kLeftQuarter{14, 18, 6, 12};
constexpr Region kSecondQuarter{24, 18, 5, 12};
constexpr Region kThirdQuarter{34, 18, 5, 12};
constexpr Region kFourthQuarter{44, 18, 5, 12};
constexpr Region kThirdQuarterUp{20, 26, 24, 5};
constexpr Region kFourthQuarterUp{20, 37, 24, 4};
constexpr Region kLeftEdge{12, 18, 2, 12};
constexpr Region kLowerLeft{14, 6, 6, 5};

constexpr float kBig = 300.0f;
constexpr float kSmall = 100.0f;

class DrawnStates;

struct StateCase {
    const char* name;
    // Builds the scene with the state off; answers what turns it on.
    std::function<std::function<void()>(DrawnStates&)> build;
    Region where;
    Rgba off;
    Rgba on;
    // The surface still shows the colour of the state-off frame somewhere
    // (the state changes how the object is drawn, not whether).
    bool stillShown = false;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class DrawnStates : public DrawnPresentation, public ::testing::WithParamInterface<StateCase> {
public:
    using DrawnPresentation::AddTexture;

    CLayer& Layer()
    {
        if (!layer_)
            layer_ = &AddLayer();
        return *layer_;
    }

    // A square in the one layer, lit by nothing but its own emission.
    CMaterial& Glowing(float z, float size, const Color& color, bool clockwise = true)
    {
        CMaterial* material = nullptr;
        AddSquare(Layer(), z, size, material, clockwise);
        *material->GetDiffuse() = color;
        material->SetEmissivePower(100.0f);
        return *material;
    }

    // A white glowing square of size 300 whose texture is the rule's.
    CImage& Textured(const std::function<Rgba(uint32_t x, uint32_t y)>& rule)
    {
        return AddTexture(Glowing(0.0f, kBig, Color(1.0f, 1.0f, 1.0f, 1.0f)), rule);
    }

    // A square of size 300 drawn before a square at the origin that it
    // hides, although it lies farther from the camera by the drawing order:
    // its geometry sits 200 in front of its node, a point 600 behind the
    // node (one degenerate triangle) moves its middle back.
    CMaterial& NearButSortedFar(const Color& color)
    {
        const float positions[] = {-kBig, -kBig, -200, -kBig, kBig, -200, kBig, kBig, -200, kBig, -kBig, -200,
                                   0,     0,     600,  0,     0,    600,  0,    0,    600};
        const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        const float uvs[] = {0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
        CMaterial& material = *FindMaterial(AddMesh(Layer(), 7, positions, normals, uvs, 3, indices));
        *material.GetDiffuse() = color;
        material.SetEmissivePower(100.0f);
        return material;
    }

    // A directional light from the camera's side, white in every part.
    void FrontLight()
    {
        CLight& light = Tree().Add<CLight>(Layer(), kTypeLight);
        light.SetSource(0);
        light.SetBrightness(100.0f);
        *light.GetDiffuse() = Color(1.0f, 1.0f, 1.0f, 1.0f);
        *light.GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
        *light.GetSpecular() = Color(1.0f, 1.0f, 1.0f, 1.0f);
        light.SetPositionXYZ(0.0f, 0.0f, -300.0f);
    }

    void SceneColour(const Color& color) { *tree_.scene->GetBackgroundColor() = color; }
    ComponentTree& Tree() { return tree_; }

private:
    CLayer* layer_ = nullptr;
};

// Texture rules (x and y are texel columns and rows of 64, the first row at
// t 0).
Rgba LeftGreenRightRed(uint32_t x, uint32_t) { return x < 32 ? kGreen : kRed; }
Rgba FirstRowsGreenLastRowsRed(uint32_t, uint32_t y) { return y < 32 ? kGreen : kRed; }
// Green but for a red band along the left and right edges.
Rgba GreenBetweenRedEdges(uint32_t x, uint32_t) { return x >= 6 && x < 58 ? kGreen : kRed; }

// The scene's blue shows through a square that is not drawn.
std::function<void()> CullingCase(DrawnStates& s, bool clockwise, int32_t culling)
{
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(1.0f, 0.0f, 0.0f, 1.0f), clockwise);
    material.SetCulling(0);
    return [&material, culling] { material.SetCulling(culling); };
}

std::function<void()> FillCase(DrawnStates& s, int32_t fillMode)
{
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(1.0f, 0.0f, 0.0f, 1.0f));
    return [&material, fillMode] { material.SetFillMode(fillMode); };
}

// A near green square drawn first over a far red one: without its depth
// the far one covers it.
std::function<void()> OpaqueDepthCase(DrawnStates& s, int32_t zBufferWrite)
{
    CMaterial& nearer = s.Glowing(-100.0f, kSmall, Color(0.0f, 1.0f, 0.0f, 1.0f));
    s.Glowing(0.0f, kBig, Color(1.0f, 0.0f, 0.0f, 1.0f));
    return [&nearer, zBufferWrite] { nearer.SetZBufferWrite(zBufferWrite); };
}

// An opaque material whose texture is red at half alpha: only with blending
// does the blue scene show through.
std::function<void()> OpaqueBlendCase(DrawnStates& s, int32_t zBufferWrite)
{
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(1.0f, 1.0f, 1.0f, 1.0f));
    s.AddTexture(material, [](uint32_t, uint32_t) { return Rgba{255, 0, 0, 128}; }, true);
    return [&material, zBufferWrite] { material.SetZBufferWrite(zBufferWrite); };
}

// Two adding squares on the blue scene: green in front, drawn first, and red
// behind it; red adds in only where green left no depth.
std::function<void()> TransparentDepthCase(DrawnStates& s, int32_t zBufferWrite)
{
    CMaterial& front = s.NearButSortedFar(Color(0.0f, 1.0f, 0.0f, 1.0f));
    front.SetBlendMode(1);
    s.Glowing(0.0f, kBig, Color(1.0f, 0.0f, 0.0f, 1.0f)).SetBlendMode(1);
    return [&front, zBufferWrite] { front.SetZBufferWrite(zBufferWrite); };
}

// Yellow at half opacity over a purple scene (0.5, 0, 1).
std::function<void()> BlendCase(DrawnStates& s, int32_t blendMode)
{
    s.SceneColour(Color(0.5f, 0.0f, 1.0f, 1.0f));
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(1.0f, 1.0f, 0.0f, 1.0f));
    material.SetOpacity(50.0f);
    return [&material, blendMode] { material.SetBlendMode(blendMode); };
}

// The texture (0, 255, 128) over a mid-grey lit colour.
std::function<void()> CombineCase(DrawnStates& s, int32_t materialMode)
{
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(0.5f, 0.5f, 0.5f, 1.0f));
    CImage& layer = s.AddTexture(material, [](uint32_t, uint32_t) { return Rgba{0, 255, 128, 255}; });
    return [&layer, materialMode] { layer.SetMaterialMode(materialMode); };
}

std::function<void()> TextureCase(DrawnStates& s, Rgba (*rule)(uint32_t, uint32_t),
                                  const std::function<void(CImage&)>& turnOn)
{
    CImage& layer = s.Textured(rule);
    return [&layer, turnOn] { turnOn(layer); };
}

// The texture twice across the square, repeated until the tiling mode
// changes.
std::function<void()> TilingCase(DrawnStates& s, bool horizontal, int32_t tiling)
{
    CImage& layer = s.Textured(horizontal ? LeftGreenRightRed : FirstRowsGreenLastRowsRed);
    if (horizontal)
        layer.SetScaleU(2.0f);
    else
        layer.SetScaleV(2.0f);
    return [&layer, horizontal, tiling] {
        if (horizontal)
            layer.SetTilingModeHorz(tiling);
        else
            layer.SetTilingModeVert(tiling);
    };
}

// A red square lit by a white light from the front; its highlight is green.
std::function<void()> SpecularCase(DrawnStates& s)
{
    s.FrontLight();
    CMaterial& material = s.Glowing(0.0f, kSmall, Color(1.0f, 0.0f, 0.0f, 1.0f));
    material.SetEmissivePower(0.0f);
    *material.GetAmbient() = Color(0.0f, 0.0f, 0.0f, 1.0f);
    *material.GetSpecular() = Color(0.0f, 1.0f, 0.0f, 1.0f);
    material.SetSpecularPower(100.0f);
    material.SetSpecularEnable(false);
    return [&material] { material.SetSpecularEnable(true); };
}

const StateCase kStates[] = {
    // Culling 1 culls the clockwise face the camera sees, 2 the other one.
    {"Culling1CullsAClockwiseFace", [](DrawnStates& s) { return CullingCase(s, true, 1); }, kMiddle, kRed, kBlue},
    {"Culling2CullsACounterClockwiseFace", [](DrawnStates& s) { return CullingCase(s, false, 2); }, kMiddle, kRed,
     kBlue},
    {"FillMode1DrawsTheEdgesOnly", [](DrawnStates& s) { return FillCase(s, 1); }, kBetweenEdges, kRed, kBlue,
     true},
    {"FillMode2DrawsTheCornersOnly", [](DrawnStates& s) { return FillCase(s, 2); }, kMiddle, kRed, kBlue, true},

    // ZBufferWrite 2 (the default) writes the depth of opaque items and
    // blends only transparent ones.
    {"ZBufferWrite0WritesNoDepth", [](DrawnStates& s) { return OpaqueDepthCase(s, 0); }, kMiddle, kGreen, kRed},
    {"ZBufferWrite3WritesNoDepth", [](DrawnStates& s) { return OpaqueDepthCase(s, 3); }, kMiddle, kGreen, kRed},
    {"ZBufferWrite0BlendsAnOpaqueItem", [](DrawnStates& s) { return OpaqueBlendCase(s, 0); }, kMiddle, kRed,
     Rgba{128, 0, 128, 255}},
    {"ZBufferWrite1BlendsAnOpaqueItem", [](DrawnStates& s) { return OpaqueBlendCase(s, 1); }, kMiddle, kRed,
     Rgba{128, 0, 128, 255}},
    {"ZBufferWrite1WritesTheDepthOfATransparentItem", [](DrawnStates& s) { return TransparentDepthCase(s, 1); },
     kMiddle, Rgba{255, 255, 255, 255}, Rgba{0, 255, 255, 255}},

    // Against blend mode 0: 0.5 yellow + 0.5 purple is (191, 128, 128).
    {"BlendMode2", [](DrawnStates& s) { return BlendCase(s, 2); }, kMiddle, Rgba{191, 128, 128, 255},
     Rgba{255, 128, 0, 255}},
    {"BlendMode3", [](DrawnStates& s) { return BlendCase(s, 3); }, kMiddle, Rgba{191, 128, 128, 255},
     Rgba{191, 0, 128, 255}},
    {"BlendMode4", [](DrawnStates& s) { return BlendCase(s, 4); }, kMiddle, Rgba{191, 128, 128, 255},
     Rgba{255, 255, 128, 255}},
    {"BlendMode5", [](DrawnStates& s) { return BlendCase(s, 5); }, kMiddle, Rgba{191, 128, 128, 255},
     Rgba{191, 255, 128, 255}},

    // Against material mode 0, which modulates to (0, 128, 64).
    {"MaterialMode5ModulatesFourfold", [](DrawnStates& s) { return CombineCase(s, 5); }, kMiddle,
     Rgba{0, 128, 64, 255}, Rgba{0, 255, 255, 255}},
    {"MaterialMode6AddsSigned", [](DrawnStates& s) { return CombineCase(s, 6); }, kMiddle, Rgba{0, 128, 64, 255},
     Rgba{0, 255, 128, 255}},

    // With ScaleU 2 the quarters of the square show u 0-0.5, 0.5-1, 1-1.5
    // and 1.5-2: repeated green red green red, mirrored green red red green,
    // clamped green red red red.
    {"TilingModeHorz1Mirrors", [](DrawnStates& s) { return TilingCase(s, true, 1); }, kFourthQuarter, kRed, kGreen},
    {"TilingModeHorz2Clamps", [](DrawnStates& s) { return TilingCase(s, true, 2); }, kThirdQuarter, kGreen, kRed},
    // Vertically alike, from the bottom up.
    {"TilingModeVert1Mirrors", [](DrawnStates& s) { return TilingCase(s, false, 1); }, kFourthQuarterUp, kRed,
     kGreen},
    {"TilingModeVert2Clamps", [](DrawnStates& s) { return TilingCase(s, false, 2); }, kThirdQuarterUp, kGreen,
     kRed},

    // The texture transform, on a texture green on the left, red on the right.
    {"PositionUMovesTheTexture",
     [](DrawnStates& s) { return TextureCase(s, LeftGreenRightRed, [](CImage& l) { l.SetPositionU(0.5f); }); },
     kLeftQuarter, kGreen, kRed},
    {"PivotUMovesTheTexture",
     [](DrawnStates& s) { return TextureCase(s, LeftGreenRightRed, [](CImage& l) { l.SetPivotU(0.5f); }); },
     kLeftQuarter, kGreen, kRed},
    {"ScaleURepeatsTheTexture",
     [](DrawnStates& s) { return TextureCase(s, LeftGreenRightRed, [](CImage& l) { l.SetScaleU(2.0f); }); },
     kSecondQuarter, kGreen, kRed},
    {"Rotation180TurnsTheTextureOver",
     [](DrawnStates& s) { return TextureCase(s, LeftGreenRightRed, [](CImage& l) { l.SetRotation(180.0f); }); },
     kLeftQuarter, kGreen, kRed},
    // Turned a quarter, u follows the square's v: the lower half turns red.
    {"Rotation90TurnsTheTextureAQuarter",
     [](DrawnStates& s) { return TextureCase(s, LeftGreenRightRed, [](CImage& l) { l.SetRotation(90.0f); }); },
     kLowerLeft, kGreen, kRed},

    // Generated coordinates keep u away from the red edges of the texture
    // that the mesh's own coordinates reach: object-linear at 0.001255 per
    // unit spans about 0.15-0.85, the normal map a constant 0.5, the
    // reflection map about 0.3-0.7.
    {"MappingMode1GeneratesFromPositions",
     [](DrawnStates& s) { return TextureCase(s, GreenBetweenRedEdges, [](CImage& l) { l.SetMappingMode(1); }); },
     kLeftEdge, kRed, kGreen},
    {"MappingMode2GeneratesFromNormals",
     [](DrawnStates& s) { return TextureCase(s, GreenBetweenRedEdges, [](CImage& l) { l.SetMappingMode(2); }); },
     kLeftEdge, kRed, kGreen},
    {"MappingMode3GeneratesFromReflections",
     [](DrawnStates& s) { return TextureCase(s, GreenBetweenRedEdges, [](CImage& l) { l.SetMappingMode(3); }); },
     kLeftEdge, kRed, kGreen},

    {"SpecularEnableAddsTheHighlight", SpecularCase, kMiddle, kRed, Rgba{255, 255, 0, 255}},
};

bool Shows(const PixelImage& image, const Rgba& colour)
{
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const Rgba pixel = image.At(x, y);
            if (std::abs(pixel[0] - colour[0]) <= 3 && std::abs(pixel[1] - colour[1]) <= 3 &&
                std::abs(pixel[2] - colour[2]) <= 3)
                return true;
        }
    }
    return false;
}

TEST_P(DrawnStates, TakesEffectAsTheStateSays)
{
    ASSERT_TRUE(GLExtensionProbe::Capabilities().textureEnvCombine);
    ASSERT_TRUE(GLExtensionProbe::Capabilities().reflectionTexgen) << "the mapping cases count on it";
    const StateCase& c = GetParam();
    const std::function<void()> turnOn = c.build(*this);
    const Region& r = c.where;
    const PixelImage off = Draw();
    EXPECT_EQ(CheckRegion(off, r.x, r.y, r.width, r.height, c.off, 3), "") << "state off";
    turnOn();
    const PixelImage on = Draw();
    EXPECT_EQ(CheckRegion(on, r.x, r.y, r.width, r.height, c.on, 3), "") << "state on";
    if (c.stillShown) {
        EXPECT_TRUE(Shows(on, c.off)) << "the object is still drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
