/*
 * Fills one layer with a grid of five columns and three rows, where each cell shows a drawing
 * setting on a square or a ball. BuildDrawingStates makes the layer, camera and light, has the
 * three row functions add their shapes to that layer, and stages it last. The small helpers hand
 * back the material or image they have just made, so a row function can apply its setting to that
 * object directly.
 */
#include "Core/Component/Image.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleMeshes.h"
#include "samples/SampleScenes.h"

namespace {

constexpr float kCell = 110.0f;
// Columns stand 180 apart and a square is 110 wide, which leaves 70 between neighbours.
constexpr float kColumns[] = {-360.0f, -180.0f, 0.0f, 180.0f, 360.0f};
constexpr float kTop = 180.0f;
constexpr float kMiddle = 0.0f;
constexpr float kBottom = -180.0f;

// The column must be 0 to 4, as it indexes kColumns directly. At(3, kTop) gives (180, 180, 0). A
// negative z is nearer the camera, which stands at z = -620.
Vector3 At(int column, float row, float z = 0.0f)
{
    return Vector3(kColumns[column], row, z);
}

CMaterial& Square(SampleBuilder& builder, CAsset& parent, const WideString& name, const Color& colour,
                  const Vector3& position)
{
    return SampleBuilder::MaterialOf(builder.AddMesh(parent, name, SquareMesh(kCell), colour, position));
}

CMaterial& Ball(SampleBuilder& builder, CAsset& parent, const WideString& name, const Color& colour,
                const Vector3& position)
{
    return SampleBuilder::MaterialOf(builder.AddPrimitive(parent, name, PrimitiveKind::Sphere, 3, colour, position));
}

// The picture is the same on each call, so cells that use it differ by what the caller sets on the
// returned image.
CImage& Ramp(SampleBuilder& builder, CMaterial& material, const WideString& name)
{
    return builder.AddImageTexture(material, name,
                                   RampImage(64, 64, Color(0.95f, 0.20f, 0.10f, 1.0f), Color(0.10f, 0.40f, 0.95f, 1.0f)));
}

// Fill modes, culling, the specular highlight and a square drawn without
// depth writes in front of one that then covers it.
void TopRow(SampleBuilder& builder, CLayer& layer)
{
    const Color white(0.95f, 0.95f, 0.95f, 1.0f);
    Square(builder, layer, u"Wire square", white, At(0, kTop)).SetFillMode(1);
    Ball(builder, layer, u"Dotted ball", white, At(1, kTop)).SetFillMode(2);
    // Its outside faces wind the other way: the inside shows.
    Ball(builder, layer, u"Inside-out ball", Color(0.30f, 0.80f, 0.40f, 1.0f), At(2, kTop)).SetCulling(1);
    CMaterial& shiny = Ball(builder, layer, u"Shiny ball", Color(0.70f, 0.10f, 0.10f, 1.0f), At(3, kTop));
    shiny.SetSpecularEnable(true);
    shiny.SetSpecularRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    shiny.SetSpecularPower(40.0f);
    // The cell's centre is (360, 180), so the squares centre on (340, 200) and (380, 160) and
    // overlap by 70 units each way before perspective. The yellow one is 60 nearer the camera but
    // leaves no depth behind, so a square drawn after it can cover it.
    const Vector3 corner = At(4, kTop);
    Square(builder, layer, u"Depthless front square", Color(0.95f, 0.80f, 0.10f, 1.0f),
           Vector3(corner.X() - 20.0f, corner.Y() + 20.0f, -60.0f))
        .SetZBufferWrite(0);
    Square(builder, layer, u"Back square", Color(0.20f, 0.40f, 0.95f, 1.0f),
           Vector3(corner.X() + 20.0f, corner.Y() - 20.0f, 0.0f));
}

// Texture layers: mirrored and clamped tiling, a turned and scaled texture,
// a reflection map, and a texture modulated fourfold.
void MiddleRow(SampleBuilder& builder, CLayer& layer)
{
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    CImage& mirrored = Ramp(builder, Square(builder, layer, u"Mirrored ramp", white, At(0, kMiddle)), u"Mirrored");
    // A tiling mode matters where texture coordinates run past the image's edge, so the scaled
    // direction is the one that gets a mode: U alone here, both U and V for the clamped ramp.
    mirrored.SetScaleU(3.0f);
    mirrored.SetTilingModeHorz(1);
    CImage& clamped = Ramp(builder, Square(builder, layer, u"Clamped ramp", white, At(1, kMiddle)), u"Clamped");
    clamped.SetScaleU(2.0f);
    clamped.SetScaleV(2.0f);
    clamped.SetTilingModeHorz(2);
    clamped.SetTilingModeVert(2);
    CImage& turned = builder.AddImageTexture(
        Square(builder, layer, u"Turned checker", white, At(2, kMiddle)), u"Turned",
        CheckerImage(64, 64, 16, Color(0.95f, 0.95f, 0.95f, 1.0f), Color(0.15f, 0.15f, 0.15f, 1.0f)));
    turned.SetRotation(30.0f);
    turned.SetScaleU(2.0f);
    turned.SetScaleV(2.0f);
    Ramp(builder, Ball(builder, layer, u"Mirror ball", white, At(3, kMiddle)), u"Surroundings").SetMappingMode(3);
    // With a base colour of 0.5, a fourfold product doubles the texture: 0.40 becomes 0.80. The
    // dark checker keeps the results below 1, where they would clip.
    builder
        .AddImageTexture(Square(builder, layer, u"Bright checker", Color(0.5f, 0.5f, 0.5f, 1.0f), At(4, kMiddle)),
                         u"Brightened",
                         CheckerImage(64, 64, 16, Color(0.40f, 0.30f, 0.10f, 1.0f), Color(0.10f, 0.20f, 0.30f, 1.0f)))
        .SetMaterialMode(5);
}

// Half-opaque squares in blend modes 2 to 5 over a bar, and a texture added
// signed to its lit colour.
void BottomRow(SampleBuilder& builder, CLayer& layer)
{
    // The scaled bar is 770 by 44 and lies at z = 40, behind the squares. It spans y from -242 to
    // -198 and they span -235 to -125, so their lower part blends with the bar and the rest with
    // the background.
    builder.AddMesh(layer, u"Bar", SquareMesh(kCell), Color(0.85f, 0.85f, 0.20f, 1.0f), At(2, kBottom - 40.0f, 40.0f))
        .SetScaleXYZ(7.0f, 0.4f, 1.0f);
    const Color magenta(0.90f, 0.20f, 0.80f, 1.0f);
    // Subtracting 2 puts modes 2 to 5 in columns 0 to 3; column 4 is left for the signed checker.
    for (int mode = 2; mode <= 5; ++mode) {
        CMaterial& blended =
            Square(builder, layer, u"Blend mode square", magenta, At(mode - 2, kBottom));
        blended.SetBlendMode(mode);
        blended.SetOpacity(60.0f);
    }
    // In a signed add 0.5 is neutral: a texture value of 0.90 raises the lit colour by 0.40, and
    // 0.20 lowers it by 0.30.
    builder
        .AddImageTexture(Square(builder, layer, u"Signed checker", Color(0.5f, 0.5f, 0.5f, 1.0f), At(4, kBottom)),
                         u"Signed",
                         CheckerImage(64, 64, 16, Color(0.90f, 0.60f, 0.20f, 1.0f), Color(0.20f, 0.40f, 0.60f, 1.0f)))
        .SetMaterialMode(6);
}

}  // namespace

void BuildDrawingStates(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Drawing states", 320, 240, Color(0.12f, 0.12f, 0.16f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -620.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Key light", Vector3(20.0f, -25.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f))
        .SetSpecularRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    TopRow(builder, layer);
    MiddleRow(builder, layer);
    BottomRow(builder, layer);
    builder.Stage(layer);
}
