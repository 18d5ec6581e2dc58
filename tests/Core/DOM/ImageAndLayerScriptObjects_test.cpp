/*
 * Runs short scripts against a staged scene and compares what they print, or what the C++
 * components hold afterwards, with tables of expected values. A row for a write is a program, the
 * lines it must output and a check on the stage. The error tables pair each bad write with its
 * error line and share one check that the component still has its starting values. Scripts reach
 * the scene through paths such as scene.Stage, while the C++ side finds the same components by
 * name.
 */
#include "Common/Code/HResult.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Material.h"
#include "Core/Component/Scene.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/VirtualAssets/VAsset.h"
#include "samples/SamplePixels.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The staged image as scripts reach it: stage > rig > panel > its material.
#define WALL "var w = scene.Stage.Rig.Panel['Panel paint'].Wall; "
// The narrow form goes into programs that are run, the wide form into expressions whose value is
// read. Both must name the same path and end in a space, because the compiler joins them with the
// script text that follows.
#define WALL16 u"var w = scene.Stage.Rig.Panel['Panel paint'].Wall; "

CImage& Wall(SurfaceScriptStage& stage)
{
    return stage.Get<CImage>(u"Wall");
}

// The staged layer is itself named Stage, so scene.Stage in a script and this component belong
// together.
CLayer& Layer(SurfaceScriptStage& stage)
{
    return stage.Get<CLayer>(u"Stage");
}

// The image as the stage made it.
bool WallUnchanged(SurfaceScriptStage& stage)
{
    CImage& wall = Wall(stage);
    // Exact comparison is enough, since an untouched 0 or 1 is held exactly in a float. The terms
    // cover the properties that the table of wrong values writes to; a new row for another one,
    // such as pivotU, needs its own term here.
    return wall.GetRotation() == 0.0f && wall.GetPositionU() == 0.0f && wall.GetScaleU() == 1.0f &&
           wall.GetScaleV() == 1.0f && wall.GetPivotV() == 0.0f && wall.GetTilingModeHorz() == 0 &&
           wall.GetMappingMode() == 0 && wall.GetMaterialMode() == 0 && wall.GetVisible();
}

// The layer as the stage made it.
bool LayerUnchanged(SurfaceScriptStage& stage)
{
    CLayer& layer = Layer(stage);
    const Color& color = *layer.GetColor();
    // The colour is held in parts from 0 to 1, while scripts read 0 to 255, so this opaque black
    // reads as 0 0 0 255 in a script. Width, height and opacity are percentages, which is why they
    // start at 100.
    return layer.GetX() == 0.0f && layer.GetY() == 0.0f && layer.GetWidth() == 100.0f &&
           layer.GetHeight() == 100.0f && layer.GetOpacity() == 100.0f && !layer.GetTransparent() &&
           color.GetR() == 0.0f && color.GetB() == 0.0f && color.GetA() == 1.0f;
}

TEST(ImageScriptObjectTest, PropertiesReadTheImage)
{
    SurfaceScriptStage stage;
    ExpectSurfaceValues(stage, {
        {WALL16 u"w.type + ' ' + w.name", "Image Wall"},
        // Crossed: the stage's image is 256 across and 64 up.
        {WALL16 u"w.width + ' ' + w.height", "64 256"},
        {WALL16 u"w.visible + ' ' + w.rotation", "true 0"},
        {WALL16 u"[w.positionU, w.positionV, w.scaleU, w.scaleV, w.pivotU, w.pivotV].join(' ')", "0 0 1 1 0 0"},
        {WALL16 u"w.repeatU + ' ' + w.repeatV", "1 1"},
        {WALL16 u"[w.tilingModeHoriz, w.tilingModeVert, w.materialMode, w.mappingMode].join(' ')", "0 0 0 0"},
        {WALL16 u"typeof w.compressionType + ' ' + typeof w.position + ' ' + typeof w.removeChildren",
         "undefined undefined undefined"},
        {WALL16 u"typeof w.attach + ' ' + typeof w.copy", "function function"},
        {WALL16 u"[w.cameras.length, w.groups.length, w.lights.length, w.models.length, w.behaviors.length,"
                u"w.tracks.length, w.sounds.length, w.music.length].join(' ')",
         "0 0 0 0 0 0 0 0"},
        {WALL16 u"Object.keys(w).indexOf('width')", "-1"},
        {WALL16 u"w instanceof Image", "true"},
    });
}

TEST(ImageScriptObjectTest, WidthReadsThePicturesHeightAndHeightItsWidth)
{
    struct SizeCase {
        uint32_t across;
        uint32_t up;
        const char* read;
    };
    // No case is square, because a square picture would read the same whether or not the two sizes
    // were crossed. A picture 48 across and 16 up must read as 16 48.
    const std::vector<SizeCase> cases = {
        {256, 64, "64 256"},
        {32, 128, "128 32"},
        {48, 16, "16 48"},
    };
    SurfaceScriptStage stage;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.up));
        const GeneratedImage pixels =
            CheckerImage(c.across, c.up, 8, Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f));
        Wall(stage).GetImageBuffer()->SetConverted(pixels.pixels.data(), pixels.descriptor);
        EXPECT_EQ(stage.Value(WALL16 u"w.width + ' ' + w.height"), c.read);
    }
}

TEST(ImageScriptObjectTest, AnImageWithoutPreparedPixelsReadsNoSize)
{
    SurfaceScriptStage stage;
    Wall(stage).NewImageBuffer();
    EXPECT_EQ(stage.Value(WALL16 u"w.width + ' ' + w.height"), "0 0");
}

TEST(ImageScriptObjectTest, WritesReachTheImage)
{
    // Turns a check on the image into the check on the stage that the table wants. The image is
    // looked up only when the check runs, and test is captured by copy because the returned
    // function outlives this call.
    const auto wall = [](std::function<bool(CImage&)> test) {
        return [test](SurfaceScriptStage& stage) { return test(Wall(stage)); };
    };
    // Values convert before they are stored: the text '0.75' becomes 0.75, visible = 0 becomes
    // false, and mappingMode = 1.5 rounds up to 2. The written fractions are exact in binary, so
    // the checks can use plain equality.
    RunSurfaceProgramCases({
        {WALL "w.rotation = 45;", {}, wall([](CImage& i) { return i.GetRotation() == 45.0f; })},
        {WALL "w.positionU = 0.25; w.positionV = -0.5;", {},
         wall([](CImage& i) { return i.GetPositionU() == 0.25f && i.GetPositionV() == -0.5f; })},
        {WALL "w.pivotU = 0.5; w.pivotV = '0.75';", {},
         wall([](CImage& i) { return i.GetPivotU() == 0.5f && i.GetPivotV() == 0.75f; })},
        // repeatU and repeatV are second names of scaleU and scaleV.
        {WALL "w.scaleV = 3; output(w.repeatV);", {"output: 3"}, wall([](CImage& i) { return i.GetScaleV() == 3.0f; })},
        {WALL "w.repeatU = 2; output(w.scaleU);", {"output: 2"}, wall([](CImage& i) { return i.GetScaleU() == 2.0f; })},
        {WALL "w.tilingModeHoriz = 2; w.tilingModeVert = 1;", {},
         wall([](CImage& i) { return i.GetTilingModeHorz() == 2 && i.GetTilingModeVert() == 1; })},
        {WALL "w.materialMode = 2; w.mappingMode = 1.5;", {},
         wall([](CImage& i) { return i.GetMaterialMode() == 2 && i.GetMappingMode() == 2; })},
        {WALL "w.visible = 0;", {}, wall([](CImage& i) { return !i.GetVisible(); })},
        // Read-only: the image keeps its size.
        {WALL "w.width = 5; w.height = 5; output(w.width + ' ' + w.height);", {"output: 64 256"}, WallUnchanged},
    });
}

TEST(ImageScriptObjectTest, WrongValuesAreScriptErrorsAndChangeNothing)
{
    // NaN and the infinities are refused, and so is text that is no number. 1e39 is finite as a
    // script number but lies above the largest float, about 3.4e38, and 1e12 does not fit a 32-bit
    // integer. The shared check would catch a write that reported its error but still stored
    // something.
    RunSurfaceProgramCases(SurfaceErrorCases(
        {
            {WALL "w.rotation = NaN;", kInvalid},
            {WALL "w.rotation = Infinity;", kInvalid},
            {WALL "w.positionU = -Infinity;", kInvalid},
            {WALL "w.scaleU = 1e39;", kInvalid},
            {WALL "w.repeatV = NaN;", kInvalid},
            {WALL "w.pivotV = 'middle';", kInvalid},
            {WALL "w.tilingModeHoriz = 1e12;", kInvalid},
            {WALL "w.mappingMode = NaN;", kInvalid},
            {WALL "w.materialMode = 'add';", kInvalid},
        },
        WallUnchanged));
}

TEST(ImageScriptObjectTest, NewMakesImagesOnlyFromTheLibrary)
{
    SurfaceScriptStage stage;
    // The prefix is matched without regard to case. The new image is a separate object from the
    // staged one, and without a second argument it has no parent.
    ExpectSurfaceValues(stage, {
        {WALL16 u"var i = new Image('LIBRARY://Wall');"
                u"i.type + ' ' + i.name + ' ' + i.width + ' ' + (i === w) + ' ' + (i.parent === null)",
         "Image Wall 64 false true"},
        {u"new Image('library://Nothing')", "error: Invalid Argument"},
    });
    // Wall is a name the library knows, as the row above shows, but without the prefix it is
    // refused with the same message as a call with no argument.
    EXPECT_EQ(stage.Run("var i = new Image('Wall');"),
              Lines{ScriptTableErrorLine(
                  "An empty Image Asset is not valid. Please create an Image from a base library Asset.")});
    EXPECT_EQ(stage.Run("var i = new Image();"),
              Lines{ScriptTableErrorLine(
                  "An empty Image Asset is not valid. Please create an Image from a base library Asset.")});

    // A parent's component receives the new image as a texture layer.
    CMaterial& paint = stage.Get<CMaterial>(u"Box paint");
    // Taken before the program runs, since the program adds a second image called Wall and a later
    // lookup by name could find either.
    const CImage& staged = Wall(stage);
    EXPECT_EQ(stage.Run("var p = scene.Stage.Rig.Box['Box paint'], i = new Image('library://Wall', p);"
                        "output(p.maps.length + ' ' + (p.maps[0] === i) + ' ' + (p.Wall === i) + ' ' +"
                        "(i.parent === p));"),
              Lines{"output: 1 true true true"});
    // Stops the test here if the layer is missing, because the lines below read layer 0.
    ASSERT_EQ(paint.GetTextureLayerCount(), 1);
    EXPECT_NE(paint.GetTextureLayer(0), &staged);
    EXPECT_EQ(dynamic_cast<CImage*>(paint.GetTextureLayer(0))->GetImageWidth(), SurfaceScriptStage::kWallWidth);
}

TEST(ImageScriptObjectTest, AGoneImageIsAScriptError)
{
    SurfaceScriptStage stage;
    // kept is a script global, so it lives on into the later runs on this stage and holds the
    // script object after its image is destroyed.
    EXPECT_EQ(stage.Run(WALL "var kept = w;"), Lines{});
    stage.Find(u"Panel paint")->DestroyChild(stage.Find(u"Wall"));
    stage.scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
    for (const char* program : {"kept.width;", "kept.rotation;", "kept.rotation = 5;", "kept.repeatU = 2;"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(stage.Run(program), Lines{kGeneral});
    }
}

TEST(LayerScriptObjectTest, PropertiesReadTheLayer)
{
    SurfaceScriptStage stage;
    ExpectSurfaceValues(stage, {
        {u"scene.Stage.type", "Layer"},
        {u"var c = scene.Stage.color; [c.r, c.g, c.b, c.a].join(' ')", "0 0 0 255"},
        {u"scene.Stage.color === scene.Stage.color", "true"},
        {u"scene.Stage.color instanceof Color", "true"},
        {u"var l = scene.Stage; [l.x, l.y, l.pivotx, l.pivoty, l.width, l.height, l.opacity].join(' ')",
         "0 0 0 0 100 100 100"},
        {u"scene.Stage.transparentBackground", "false"},
        {u"typeof scene.Stage.border", "undefined"},
        {u"scene.Stage.position instanceof Vector", "true"},
        {u"typeof scene.Stage.windowToLocal + ' ' + typeof scene.Stage.copy", "function function"},
        {u"var l = scene.Stage; [l.cameras.length, l.lights.length, l.groups.length, l.models.length].join(' ')",
         "1 1 1 0"},
        {u"scene.Stage.lights.Sun === scene.Stage.Sun", "true"},
    });
}

TEST(LayerScriptObjectTest, WritesReachTheLayer)
{
    const auto layer = [](std::function<bool(CLayer&)> test) {
        return [test](SurfaceScriptStage& stage) { return test(Layer(stage)); };
    };
    RunSurfaceProgramCases({
        {"scene.Stage.x = 10; scene.Stage.y = 20;", {}, layer([](CLayer& l) {
             return l.GetX() == 10.0f && l.GetY() == 20.0f;
         })},
        {"scene.Stage.pivotx = 50; scene.Stage.pivoty = 25;", {}, layer([](CLayer& l) {
             return l.GetPivotX() == 50.0f && l.GetPivotY() == 25.0f;
         })},
        // A layer's width is an attribute it can take, unlike an image's.
        {"scene.Stage.width = 50; scene.Stage.height = 25;",
         {},
         [](SurfaceScriptStage& stage) {
             // The placed rectangle is read only after a frame has been made with the new size.
             // The sizes are percentages: half of 320 is 160 and a quarter of 240 is 60. One pixel
             // of slack allows for rounding.
             stage.Frame();
             const Rect& placed = *Layer(stage).GetLayerRect();
             return Layer(stage).GetWidth() == 50.0f && std::abs(placed.Width() - 160) <= 1 &&
                    std::abs(placed.Height() - 60) <= 1;
         }},
        {"scene.Stage.opacity = 40;", {}, layer([](CLayer& l) {
             return l.GetOpacity() == 40.0f && NearlyEqual(*l.GetOpacityFraction(), 0.4);
         })},
        {"scene.Stage.opacity = '0';", {}, layer([](CLayer& l) { return l.GetOpacity() == 0.0f; })},
        {"scene.Stage.transparentBackground = true;", {}, layer([](CLayer& l) { return l.GetTransparent(); })},
        // The colour object is live: a change through it is the layer's.
        {"var c = scene.Stage.color; c.r = 255; c.a = 0;", {}, layer([](CLayer& l) {
             return l.GetColor()->GetR() == 1.0f && l.GetColor()->GetA() == 0.0f;
         })},
        // An assigned colour is shared from then on; the one held before is let go.
        {"var l = scene.Stage, old = l.color, c = new Color(0, 255, 0); l.color = c; c.b = 255; old.r = 255;"
         "output(l.color === c);",
         {"output: true"},
         layer([](CLayer& l) {
             // c was green when assigned and its blue was raised afterwards, so the layer must
             // show 0, 1, 1. A red of 1 would mean the layer still followed the old colour.
             const Color& c = *l.GetColor();
             return c.GetR() == 0.0f && c.GetG() == 1.0f && c.GetB() == 1.0f;
         })},
        {"var l = scene.Stage, c = l.color; l.color = c; l.color = null; l.color = undefined; output(l.color === c);",
         {"output: true"},
         LayerUnchanged},
    });
}

TEST(LayerScriptObjectTest, WrongValuesAreScriptErrorsAndChangeNothing)
{
    // A value of the wrong kind, such as a number, a text or a Vector, gives the type error.
    // Color.prototype gets past that test but is still refused, with the error for invalid values.
    RunSurfaceProgramCases(SurfaceErrorCases(
        {
            {"scene.Stage.opacity = NaN;", kInvalid},
            {"scene.Stage.opacity = 'clear';", kInvalid},
            {"scene.Stage.x = Infinity;", kInvalid},
            {"scene.Stage.y = NaN;", kInvalid},
            {"scene.Stage.width = 1e39;", kInvalid},
            {"scene.Stage.height = 'tall';", kInvalid},
            {"scene.Stage.pivotx = -Infinity;", kInvalid},
            {"scene.Stage.color = 5;", kType},
            {"scene.Stage.color = 'red';", kType},
            {"scene.Stage.color = new Vector(1, 0, 0);", kType},
            {"scene.Stage.color = scene.Stage.Sun;", kType},
            {"scene.Stage.color = Color.prototype;", kInvalid},
        },
        LayerUnchanged));
}

TEST(LayerScriptObjectTest, NewMakesALayerUnderTheGivenParent)
{
    SurfaceScriptStage stage;
    // The first argument is turned into text, so 7 becomes the name 7, and a second argument that
    // is no object, like 5, leaves the layer without a parent. A layer made from the library
    // brings its children with it, here Sun.
    ExpectSurfaceValues(stage, {
        {u"var h = new Layer('hud', scene);"
         u"h.type + ' ' + h.name + ' ' + (scene.hud === h) + ' ' + (h.parent === scene)",
         "Layer hud true true"},
        {u"var e = new Layer(); e.name + '|' + (e.parent === null) + '|' + e.width", "|true|100"},
        {u"var n = new Layer(7, 5); n.name + ' ' + (n.parent === null)", "7 true"},
        {u"new Layer('library://Stage').Sun.type", "Light"},
    });
    // The scene's component has the new layer as its child.
    VAsset* hud = stage.Find(u"hud");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetAssetParent(), nullptr);
    EXPECT_EQ(dynamic_cast<CAsset*>(hud->GetAssetParent()->GetComponent()),
              static_cast<CAsset*>(stage.scripted.presentation.GetRootScene()));
}

// Image, Layer, Light and Material alike.
TEST(SurfaceScriptObjectTest, AnObjectBindsOnlyAComponentOfItsType)
{
    SurfaceScriptStage stage;
    DOMManager& world = stage.scripted.World();
    // One attempt to bind an object of classId to the staged component named wrongComponent;
    // module is the name the raised exception must carry.
    struct Case {
        int32_t classId;
        const char16_t* wrongComponent;
        const char16_t* module;
    };
    const Case cases[] = {
        {0x1000020, u"Box paint", u"Core\\DOM\\ImageScriptObject"},
        {0x1000020, u"Stage", u"Core\\DOM\\ImageScriptObject"},
        {0x3000002, u"Wall", u"Core\\DOM\\LayerScriptObject"},
        {0x3000002, u"Rig", u"Core\\DOM\\LayerScriptObject"},
        {0x1000010, u"Wall", u"Core\\DOM\\MaterialScriptObject"},
        {0x1000010, u"Box", u"Core\\DOM\\MaterialScriptObject"},
        {0x3000040, u"Eye", u"Core\\DOM\\LightScriptObject"},
        {0x3000040, u"Box paint", u"Core\\DOM\\LightScriptObject"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(test.wrongComponent));
        auto* object = dynamic_cast<AssetScriptObject*>(world.NewScriptObject(test.classId, nullptr));
        ASSERT_NE(object, nullptr);
        // No script refers to this object, so it is rooted to keep garbage collection from freeing
        // it during the checks. RemoveRoot at the end of the loop must match it.
        object->AddRoot();
        EXPECT_TRUE(RaisesQVException([&] { object->SetVirtualAsset(stage.Find(test.wrongComponent)); }, E_FAIL,
                                      test.module));
        // A failed binding must leave the object unbound, not half attached to the wrong
        // component.
        EXPECT_FALSE(object->EnsureValid(false));
        object->RemoveRoot();
    }
}

}  // namespace
