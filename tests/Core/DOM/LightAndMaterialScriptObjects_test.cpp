/*
 * Drives the script objects of lights and materials on a staged scene, from single property reads
 * to a rendered pixel. The tables run a program, compare its output lines and then inspect the C++
 * component, which is found by name. Colours get the closest attention, because a colour object in
 * a script and the component share one value: a change made through the object is the component's
 * at once, until another colour is assigned. The last tests destroy components under live script
 * objects and read back a drawn frame.
 */
#include "Core/Component/Image.h"
#include "Core/Component/Light.h"
#include "Core/Component/Material.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Check = std::function<bool(SurfaceScriptStage&)>;

// The box's material and the panel's image as scripts reach them.
#define PAINT "var m = scene.Stage.Rig.Box['Box paint'], w = scene.Stage.Rig.Panel['Panel paint'].Wall; "
// The wide prefix, for reading values, declares only m; the narrow one also declares w, the image
// that addImage and removeImage are given.
#define PAINT16 u"var m = scene.Stage.Rig.Box['Box paint']; "

CLight& Sun(SurfaceScriptStage& stage)
{
    return stage.Get<CLight>(u"Sun");
}

CMaterial& Paint(SurfaceScriptStage& stage)
{
    return stage.Get<CMaterial>(u"Box paint");
}

// Parts are compared with a tolerance, because fractions such as 0.8 are not exact in a float and
// scripts give theirs out of 255, for example 51 / 255 = 0.2.
bool ColorIs(const Color& color, float r, float g, float b, float a)
{
    return NearlyEqual(color.GetR(), r) && NearlyEqual(color.GetG(), g) && NearlyEqual(color.GetB(), b) &&
           NearlyEqual(color.GetA(), a);
}

// The light as the stage made it.
bool SunUnchanged(SurfaceScriptStage& stage)
{
    // The copy made in the table of writes is renamed to Copy, so this lookup by the name Sun
    // finds the original light.
    CLight& sun = Sun(stage);
    return sun.GetSource() == 0 && sun.GetBrightness() == 100.0f && sun.GetRange() == 1000.0f &&
           sun.GetInnerConeAngle() == 90.0f && sun.GetOuterConeAngle() == 180.0f && sun.GetLinearFade() == 0.0f &&
           sun.GetExpFade() == 0.0f && ColorIs(*sun.GetDiffuse(), 1.0f, 1.0f, 1.0f, 1.0f);
}

// The material as the stage made it.
bool PaintUnchanged(SurfaceScriptStage& stage)
{
    CMaterial& paint = Paint(stage);
    // Diffuse and ambient start with equal parts, which scripts read as 204 102 51 255. The
    // texture count of 0 also catches an image that was attached to the material by mistake.
    return paint.GetOpacity() == 100.0f && paint.GetSpecularPower() == 100.0f && !paint.GetSpecularEnable() &&
           paint.GetEmissivePower() == 0.0f && paint.GetCulling() == 2 && paint.GetFillMode() == 0 &&
           paint.GetBlendMode() == 0 && ColorIs(*paint.GetDiffuse(), 0.8f, 0.4f, 0.2f, 1.0f) &&
           ColorIs(*paint.GetAmbient(), 0.8f, 0.4f, 0.2f, 1.0f) && paint.GetTextureLayerCount() == 0;
}

TEST(LightScriptObjectTest, PropertiesReadTheLight)
{
    SurfaceScriptStage stage;
    // Two reads of diffuse must give one object, while diffuse and ambient are different ones;
    // otherwise a write to one colour could reach the other.
    ExpectSurfaceValues(stage, {
        {u"scene.Stage.Sun.type", "Light"},
        {u"var s = scene.Stage.Sun; [s.source, s.range, s.brightness, s.innerConeAngle, s.outerConeAngle,"
         u"s.linearFade, s.expFade].join(' ')",
         "0 1000 100 90 180 0 0"},
        {u"var d = scene.Stage.Sun.diffuse; [d.r, d.g, d.b, d.a].join(' ')", "255 255 255 255"},
        {u"var a = scene.Stage.Sun.ambient; [a.r, a.g, a.b, a.a].join(' ')", "64 64 64 255"},
        {u"var s = scene.Stage.Sun.specular; [s.r, s.g, s.b, s.a].join(' ')", "0 0 0 255"},
        {u"var s = scene.Stage.Sun; (s.diffuse === s.diffuse) + ' ' + (s.diffuse !== s.ambient)", "true true"},
        {u"scene.Stage.Sun.specular instanceof Color", "true"},
        {u"scene.Stage.Sun.position instanceof Vector", "true"},
        {u"typeof scene.Stage.Sun.removeChildren + ' ' + typeof scene.Stage.Sun.lights", "function object"},
    });
}

TEST(LightScriptObjectTest, WritesReachTheLight)
{
    const auto sun = [](std::function<bool(CLight&)> test) {
        return [test](SurfaceScriptStage& stage) { return test(Sun(stage)); };
    };
    // Null assigned to a colour is accepted and leaves the old one in place. For a replaced colour
    // the order matters: c.g is raised after the assignment and must arrive, old.r is lowered
    // after it and must not count, which leaves 0, 1, 1.
    RunSurfaceProgramCases({
        {"scene.Stage.Sun.source = 2;", {}, sun([](CLight& l) { return l.GetSource() == 2; })},
        {"scene.Stage.Sun.brightness = 50;", {}, sun([](CLight& l) { return l.GetBrightness() == 50.0f; })},
        {"var s = scene.Stage.Sun; s.innerConeAngle = 30; s.outerConeAngle = '60';", {},
         sun([](CLight& l) { return l.GetInnerConeAngle() == 30.0f && l.GetOuterConeAngle() == 60.0f; })},
        {"var s = scene.Stage.Sun; s.linearFade = 10; s.expFade = 2.5;", {},
         sun([](CLight& l) { return l.GetLinearFade() == 10.0f && l.GetExpFade() == 2.5f; })},
        // Read-only: the range stays.
        {"scene.Stage.Sun.range = 5; output(scene.Stage.Sun.range);", {"output: 1000"}, SunUnchanged},
        // The colours are live.
        {"var s = scene.Stage.Sun; s.diffuse.g = 0; s.ambient.b = 255; s.specular.r = 51;", {},
         sun([](CLight& l) {
             // Green 0 in diffuse leaves 1, 0, 1, blue 255 in ambient is 1, and red 51 in specular
             // is 51 / 255, or 0.2.
             return ColorIs(*l.GetDiffuse(), 1.0f, 0.0f, 1.0f, 1.0f) && NearlyEqual(l.GetAmbient()->GetB(), 1.0f) &&
                    NearlyEqual(l.GetSpecular()->GetR(), 0.2f);
         })},
        {"var s = scene.Stage.Sun, old = s.diffuse, c = new Color(0, 0, 255); s.diffuse = c; c.g = 255;"
         "old.r = 0; output(s.diffuse === c);",
         {"output: true"}, sun([](CLight& l) { return ColorIs(*l.GetDiffuse(), 0.0f, 1.0f, 1.0f, 1.0f); })},
        {"var s = scene.Stage.Sun, d = s.diffuse; s.diffuse = d; s.diffuse = null; output(s.diffuse === d);",
         {"output: true"}, SunUnchanged},
        // A copy's colours are its own.
        {"var s = scene.Stage.Sun, c = s.copy(); c.name = 'Copy'; c.diffuse.g = 0; c.brightness = 20;"
         "output((c !== s) + ' ' + c.type + ' ' + c.diffuse.g + ' ' + s.diffuse.g);",
         {"output: true Light 0 255"}, SunUnchanged},
    });
}

TEST(LightScriptObjectTest, WrongValuesAreScriptErrorsAndChangeNothing)
{
    // 1e39 is too large for a float, and 1e12 too large for the 32-bit integer behind source.
    // Another script object, such as a Vector or a layer, is a type error, while Color.prototype
    // is refused as an invalid value.
    RunSurfaceProgramCases(SurfaceErrorCases(
        {
            {"scene.Stage.Sun.brightness = NaN;", kInvalid},
            {"scene.Stage.Sun.innerConeAngle = Infinity;", kInvalid},
            {"scene.Stage.Sun.outerConeAngle = 1e39;", kInvalid},
            {"scene.Stage.Sun.linearFade = 'far';", kInvalid},
            {"scene.Stage.Sun.expFade = -Infinity;", kInvalid},
            {"scene.Stage.Sun.source = 1e12;", kInvalid},
            {"scene.Stage.Sun.source = NaN;", kInvalid},
            {"scene.Stage.Sun.source = 'spot';", kInvalid},
            {"scene.Stage.Sun.diffuse = 5;", kType},
            {"scene.Stage.Sun.ambient = new Vector(1, 1, 1);", kType},
            {"scene.Stage.Sun.specular = scene.Stage;", kType},
            {"scene.Stage.Sun.diffuse = Color.prototype;", kInvalid},
        },
        SunUnchanged));
}

TEST(LightScriptObjectTest, NewMakesALightUnderTheGivenParent)
{
    SurfaceScriptStage stage;
    // The count is 2 because Sun is already there. The second light gets no parent, an empty name
    // and a white diffuse colour.
    ExpectSurfaceValues(
        stage, {
                   {u"var l = new Light('Lamp', scene.Stage); l.type + ' ' + l.name + ' ' + (scene.Stage.lights.Lamp "
                    u"=== l) + ' ' +"
                    u"scene.Stage.lights.length",
                    "Light Lamp true 2"},
                   {u"var l = new Light(); l.name + '|' + (l.parent === null) + '|' + l.diffuse.r", "|true|255"},
               });
    VAsset* lamp = stage.Find(u"Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetAssetParent(), stage.Find(u"Stage"));
}

TEST(MaterialScriptObjectTest, PropertiesReadTheMaterial)
{
    SurfaceScriptStage stage;
    // The length of addImage and removeImage is the number of arguments they declare, 2 and 1. The
    // box's material has no maps at the start, so the panel's material is used to show that a map
    // reached through the collection and by its own name is one object.
    ExpectSurfaceValues(stage, {
        {PAINT16 u"m.type + ' ' + m.name", "Material Box paint"},
        {PAINT16 u"var d = m.diffuse; [d.r, d.g, d.b, d.a].join(' ')", "204 102 51 255"},
        {PAINT16 u"var a = m.ambient; [a.r, a.g, a.b, a.a].join(' ')", "204 102 51 255"},
        {PAINT16 u"var s = m.specular; [s.r, s.g, s.b, s.a].join(' ')", "64 64 64 255"},
        {PAINT16 u"(m.diffuse === m.diffuse) + ' ' + (m.specular instanceof Color)", "true true"},
        {PAINT16 u"[m.specularEnable, m.specularPower, m.opacity, m.culling, m.emissivePower, m.fillMode,"
                 u"m.blendMode].join(' ')",
         "false 100 100 2 0 0 0"},
        {PAINT16 u"typeof m.subsetIndex + ' ' + typeof m.zBufferWrite + ' ' + typeof m.shadeType",
         "undefined undefined undefined"},
        // One collection, of maps; none of the asset collections.
        {PAINT16 u"m.maps.length + ' ' + typeof m.behaviors + ' ' + typeof m.sounds", "0 undefined undefined"},
        {u"var p = scene.Stage.Rig.Panel['Panel paint']; p.maps.length + ' ' + (p.maps.Wall === p.Wall)", "1 true"},
        {PAINT16 u"typeof m.addImage + ' ' + m.addImage.length + ' ' + m.removeImage.length + ' ' + typeof m.copy",
         "function 2 1 function"},
        {PAINT16 u"typeof m.position", "undefined"},
    });
}

TEST(MaterialScriptObjectTest, WritesReachTheMaterial)
{
    const auto paint = [](std::function<bool(CMaterial&)> test) {
        return [test](SurfaceScriptStage& stage) { return test(Paint(stage)); };
    };
    // The copy row can expect PaintUnchanged after rows that changed the material only because
    // each row starts from a fresh state.
    RunSurfaceProgramCases({
        {PAINT "m.specularEnable = true; m.specularPower = 50;", {},
         paint([](CMaterial& m) { return m.GetSpecularEnable() && m.GetSpecularPower() == 50.0f; })},
        {PAINT "m.opacity = 40;", {},
         paint([](CMaterial& m) { return m.GetOpacity() == 40.0f && NearlyEqual(m.GetOpacityFraction(), 0.4); })},
        {PAINT "m.emissivePower = 30;", {}, paint([](CMaterial& m) { return m.GetEmissivePower() == 30.0f; })},
        {PAINT "m.culling = 1; m.fillMode = 2; m.blendMode = '3';", {},
         paint([](CMaterial& m) { return m.GetCulling() == 1 && m.GetFillMode() == 2 && m.GetBlendMode() == 3; })},
        // Setting r of the diffuse colour changes the material at once.
        {PAINT "m.diffuse.r = 0; m.ambient.a = 0;", {},
         paint([](CMaterial& m) {
             // Red goes from 0.8 to 0 and the other parts stay. Diffuse alpha is still 1 although
             // ambient alpha was set to 0, so the two colours are separate values even though they
             // start out equal.
             return ColorIs(*m.GetDiffuse(), 0.0f, 0.4f, 0.2f, 1.0f) && NearlyEqual(m.GetAmbient()->GetA(), 0.0f);
         })},
        // A light's colour given to the material: one colour value from then on.
        {PAINT "m.diffuse = scene.Stage.Sun.diffuse; scene.Stage.Sun.diffuse.b = 0;"
               "output(m.diffuse === scene.Stage.Sun.diffuse);",
         {"output: true"},
         [](SurfaceScriptStage& stage) {
             // Comparing the held pointers proves that light and material share one value, where
             // equal parts alone would also fit two copies. The light's white loses its blue after
             // the assignment, so both must read 1, 1, 0.
             const SharedColor& material = Paint(stage).GetDiffuse();
             return material.Get() == Sun(stage).GetDiffuse().Get() && ColorIs(*material, 1.0f, 1.0f, 0.0f, 1.0f);
         }},
        // A copy's colours are its own.
        {PAINT "var c = m.copy(); c.name = 'Copy'; c.diffuse.r = 0; c.opacity = 10;"
               "output(c.type + ' ' + c.diffuse.r + ' ' + m.diffuse.r);",
         {"output: Material 0 204"}, PaintUnchanged},
        {PAINT "var old = m.specular, c = new Color(0, 0, 255); m.specular = c; old.r = 255; c.g = 255;", {},
         paint([](CMaterial& m) { return ColorIs(*m.GetSpecular(), 0.0f, 1.0f, 1.0f, 1.0f); })},
    });
}

TEST(MaterialScriptObjectTest, WrongValuesAreScriptErrorsAndChangeNothing)
{
    RunSurfaceProgramCases(SurfaceErrorCases(
        {
            {PAINT "m.opacity = NaN;", kInvalid},
            {PAINT "m.specularPower = 'shiny';", kInvalid},
            {PAINT "m.specularPower = -Infinity;", kInvalid},
            {PAINT "m.emissivePower = Infinity;", kInvalid},
            {PAINT "m.emissivePower = 1e39;", kInvalid},
            {PAINT "m.culling = NaN;", kInvalid},
            {PAINT "m.fillMode = 'wire';", kInvalid},
            {PAINT "m.blendMode = 1e10;", kInvalid},
            {PAINT "m.diffuse = 5;", kType},
            {PAINT "m.ambient = new Rotation(1, 2, 3);", kType},
            {PAINT "m.specular = w;", kType},
            {PAINT "m.diffuse = Color.prototype;", kInvalid},
        },
        PaintUnchanged));
}

TEST(MaterialScriptObjectTest, AddImageAndRemoveImageListAnImageWithoutChangingTheTree)
{
    // The component tree is as it was: the image stays the panel's texture.
    const Check treeUnchanged = [](SurfaceScriptStage& stage) {
        // Listing an image with addImage touches only the script side: the box's material still
        // has no texture layer and Wall keeps its parent. Making a new image with the material as
        // its parent is what adds a layer.
        return Paint(stage).GetTextureLayerCount() == 0 &&
               stage.Find(u"Wall")->GetAssetParent() == stage.Find(u"Panel paint") &&
               stage.Get<CMaterial>(u"Panel paint").GetTextureLayerCount() == 1;
    };
    // The errors fall into groups: a wrong number of arguments, an argument of the wrong kind, or
    // one that cannot be used, such as a plain object or a NaN index. Null is allowed in place of
    // an image and does nothing. Called on Material.prototype, which has no material behind it,
    // addImage gives the general error.
    RunSurfaceProgramCases({
        {PAINT "m.addImage(0, w); output(m.maps.length + ' ' + (m.maps[0] === w) + ' ' + (m.maps.Wall === w) + ' ' +"
               "(m.Wall === w));",
         {"output: 1 true true true"},
         treeUnchanged},
        {PAINT
         "m.addImage(0, w); m.removeImage(w); output(m.maps.length + ' ' + typeof m.Wall + ' ' + typeof m.maps[0]);",
         {"output: 0 undefined undefined"},
         treeUnchanged},
        {PAINT "m.addImage(0, null); output(m.maps.length);", {"output: 0"}, PaintUnchanged},
        {PAINT "m.removeImage(null); output(m.maps.length);", {"output: 0"}, PaintUnchanged},
        {PAINT "m.addImage(w);", {kCount}, PaintUnchanged},
        {PAINT "m.addImage();", {kCount}, PaintUnchanged},
        {PAINT "m.addImage(0, w, 1);", {kCount}, PaintUnchanged},
        {PAINT "m.addImage(0, 5);", {kType}, PaintUnchanged},
        {PAINT "m.addImage(0, 'Wall');", {kType}, PaintUnchanged},
        {PAINT "m.addImage(0, {});", {kInvalid}, PaintUnchanged},
        {PAINT "m.addImage(0, new Color());", {kType}, PaintUnchanged},
        {PAINT "m.addImage(0, m);", {kType}, PaintUnchanged},
        {PAINT "m.addImage(NaN, w);", {kInvalid}, PaintUnchanged},
        {PAINT "m.addImage(Infinity, w);", {kInvalid}, PaintUnchanged},
        {PAINT "m.removeImage();", {kCount}, PaintUnchanged},
        {PAINT "m.removeImage(w, w);", {kCount}, PaintUnchanged},
        {PAINT "m.removeImage(5);", {kType}, PaintUnchanged},
        {PAINT "m.removeImage({});", {kInvalid}, PaintUnchanged},
        {PAINT "m.removeImage(scene.Stage.Sun);", {kType}, PaintUnchanged},
        {PAINT "Material.prototype.addImage(0, w);", {kGeneral}, PaintUnchanged},
    });
}

TEST(MaterialScriptObjectTest, NewMakesAMaterialUnderTheGivenParent)
{
    SurfaceScriptStage stage;
    // A name alone gives a material without a parent and with an opacity of 100. One made from the
    // library brings its image along, whose height reads 256 because an image's sizes are crossed
    // for scripts.
    ExpectSurfaceValues(stage, {
        {u"var c = new Material('Chrome'); c.type + ' ' + c.name + ' ' + (c.parent === null) + ' ' + c.opacity",
         "Material Chrome true 100"},
        {u"var b = scene.Stage.Rig.Box, c = new Material('Coat', b); (b.Coat === c) + ' ' + (c.parent === b)",
         "true true"},
        {u"new Material('library://Panel paint').Wall.height", "256"},
        {u"new Material('library://None')", "error: Invalid Argument"},
    });
    VAsset* coat = stage.Find(u"Coat");
    ASSERT_NE(coat, nullptr);
    EXPECT_EQ(coat->GetAssetParent(), stage.Find(u"Box"));
}

TEST(LightAndMaterialScriptObjectTest, ColourObjectsKeepTheirOwnValueWhenTheComponentGoes)
{
    SurfaceScriptStage stage;
    // The script globals m, w, d, s and a outlive this run and hold their objects through the
    // destruction below.
    EXPECT_EQ(stage.Run(PAINT "var d = m.diffuse, s = scene.Stage.Sun, a = s.ambient;"), Lines{});
    // Destroying Rig takes the box and the panel with it, and so the material behind m and the
    // image behind w.
    stage.Find(u"Stage")->DestroyChild(stage.Find(u"Rig"));
    stage.Find(u"Stage")->DestroyChild(stage.Find(u"Sun"));
    stage.scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
    // The rows run in order on one stage. In the last one two parts take new values while d.g
    // still reads 102, the green the material started with, so the colour lives on without its
    // component.
    const std::pair<const char*, Lines> cases[] = {
        {"m.diffuse;", {kGeneral}},
        {"m.opacity = 5;", {kGeneral}},
        {"m.addImage(0, w);", {kGeneral}},
        {"s.diffuse = new Color();", {kGeneral}},
        {"s.brightness;", {kGeneral}},
        // A gone parent receives nothing, and nothing is made for it.
        {"var late = new Light('Late', s);", {kGeneral}},
        // The colours keep their own counted values.
        {"d.r = 17; a.g = 34; output(d.r + ' ' + a.g + ' ' + d.g);", {"output: 17 34 102"}},
    };
    for (const auto& [program, lines] : cases) {
        SCOPED_TRACE(program);
        EXPECT_EQ(stage.Run(program), lines);
    }
    EXPECT_EQ(stage.Find(u"Late"), nullptr);
}

// The box's material drawn headless: a script's change of a colour
// component is what the next frame shows.
TEST(MaterialScriptObjectTest, AColourChangedByAScriptIsDrawn)
{
    std::string failure;
    HeadlessDrawing drawing =
        OpenHeadlessDrawing(SurfaceScriptStage::kWidth, SurfaceScriptStage::kHeight, failure);
    // Without a drawing context nothing below can work; failure holds the reason to print.
    ASSERT_TRUE(drawing.context) << failure;
    SurfaceScriptStage stage;
    const Rect view{0, 0, SurfaceScriptStage::kWidth, SurfaceScriptStage::kHeight};
    drawing.context->SetViewport(&view);
    // Makes one frame of the stage, renders it and gives the pixel in the middle, where the box is
    // seen.
    const auto draw = [&] {
        stage.Frame(drawing.context.get());
        drawing.context->Render();
        return ReadSurface(*drawing.gl).At(SurfaceScriptStage::kWidth / 2, SurfaceScriptStage::kHeight / 2);
    };
    draw();
    const Rgba before = draw();
    // The material is 204, 102, 51, so red must clearly lead green. Bounds are used instead of
    // exact numbers because lighting changes the drawn colour.
    EXPECT_GT(before[0], 150);
    EXPECT_GT(before[0], before[1] + 50);

    // Both colours add red to the lit pixel, so both have to be cleared for it to vanish.
    EXPECT_EQ(stage.Run(PAINT "m.diffuse.r = 0; m.ambient.r = 0;"), Lines{});
    const Rgba redless = draw();
    EXPECT_LT(redless[0], 10);
    // Green must stay within 3 steps, which shows that only the red part was changed.
    EXPECT_NEAR(redless[1], before[1], 3);

    EXPECT_EQ(stage.Run(PAINT "var c = new Color(0, 255, 0); m.diffuse = c; m.ambient = c;"), Lines{});
    const Rgba green = draw();
    EXPECT_LT(green[0], 10);
    EXPECT_GT(green[1], 200);
    EXPECT_LT(green[2], 10);
}

}  // namespace
