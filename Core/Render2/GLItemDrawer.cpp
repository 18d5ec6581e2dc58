/*
 * Turns render items into fixed-function GL calls. Two members tie the steps together:
 * viewMatrix_, which SetUpCamera stores and DrawItem multiplies with the item's transform, and
 * clearedDepth_, which remembers where depth is still clear until something may have been drawn. A
 * layer therefore needs SetUpLayer and SetUpCamera before its items. Materials go through
 * materials_, which is told to forget its last one wherever other calls change the same GL state.
 * GL_MODELVIEW has to be the current matrix mode whenever an item is drawn.
 */
#include "Core/Render2/GLItemDrawer.h"

#include "Core/Render2/GLMaterialState.h"
#include "Core/Render2/GLMatrix.h"
#include "Core/Render2/VertexManager.h"
#include "Core/Utility/Prefetch.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr int32_t kPointLight = 1;
constexpr int32_t kSpotLight = 2;

// Items drawn between two prefetch stages of one item: time enough for a
// load from memory to arrive, not so much that the line is gone again.
constexpr size_t kItemsPerStage = 2;
// One stage for the object and one for the mesh record, around the object's own steps.
constexpr int32_t kPrefetchStages = RenderObject::kPrefetchSteps + 2;

// GL counts y from the bottom of the window, Rect from the top. In a window 600 high, a rectangle
// whose bottom is 400 starts at GL y 200.
void Viewport(const Rect& r, int32_t windowHeight)
{
    glViewport(r.left, windowHeight - r.bottom, r.Width(), r.Height());
}

void Scissor(const Rect& r, int32_t windowHeight)
{
    glScissor(r.left, windowHeight - r.bottom, r.Width(), r.Height());
}

void ClearColor(const Color& color)
{
    glClearColor(color.GetR(), color.GetG(), color.GetB(), color.GetA());
}

void SetLight(GLenum light, GLenum parameter, float a, float b, float c, float d)
{
    const GLfloat values[] = {a, b, c, d};
    glLightfv(light, parameter, values);
}

void SetLight(GLenum light, GLenum parameter, const Color& color)
{
    SetLight(light, parameter, color.GetR(), color.GetG(), color.GetB(), color.GetA());
}

float Clamped(float value, float high)
{
    return std::clamp(value, 0.0f, high);
}

bool HasArea(const Rect& r)
{
    return r.Width() > 0 && r.Height() > 0;
}

}  // namespace

// Brightness 0 gives 2, 100 gives 1 and 200 gives 0. GL divides the light by this factor, so a
// smaller value is a brighter light.
float GLItemDrawer::ConstantAttenuation(float brightness)
{
    return (1.0f - Clamped(brightness, 200.0f) * 0.005f) * 2.0f;
}

// A wider inner cone gives a smaller exponent and a more even spot: 0 degrees gives 90, 60 gives
// 60, 180 gives 0.
float GLItemDrawer::SpotExponent(float innerConeAngle)
{
    return 90.0f - 0.5f * Clamped(innerConeAngle, 180.0f);
}

// GL measures the cutoff from the axis to the edge, half of the full cone: 90 degrees gives 45.
// The clamp keeps the result within the 0 to 90 that GL accepts for a spot.
float GLItemDrawer::SpotCutoff(float outerConeAngle)
{
    return 0.5f * Clamped(outerConeAngle, 180.0f);
}

void GLItemDrawer::ClearScene(const RenderItem& sceneItem, const Rect& viewport, int32_t windowHeight)
{
    // A new pass: whatever came before may have drawn.
    clearedDepth_.reset();
    // The window clear before turned depth writes on.
    materials_.Forget();
    SceneRecord scene;
    if (!sceneItem.object || !sceneItem.object->DescribeScene(scene))
        return;
    Viewport(viewport, windowHeight);
    Scissor(viewport, windowHeight);
    ClearColor(scene.backgroundColor);
    // glClear leaves depth untouched while depth writes are off, and a material may have turned
    // them off. The scissor box set above limits the clear to the viewport.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clearedDepth_ = ClearedDepth{viewport, windowHeight};
}

bool GLItemDrawer::DepthAlreadyClear(const Rect& clip, int32_t windowHeight) const
{
    // The rectangles are turned into GL coordinates by the window height, so a record made for
    // another height says nothing about this clip.
    if (!clearedDepth_ || clearedDepth_->windowHeight != windowHeight)
        return false;
    const Rect& clear = clearedDepth_->rect;
    return clear.left <= clip.left && clip.right <= clear.right && clear.top <= clip.top &&
           clip.bottom <= clear.bottom;
}

bool GLItemDrawer::SetUpLayer(const LayerEntry& entry, int32_t windowHeight)
{
    materials_.Forget();
    LayerRecord layer;
    if (!entry.layerItem.object || !entry.layerItem.object->DescribeLayer(layer))
        return false;
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    // The colour buffer is cleared only when this flag is set; otherwise the layer keeps the
    // picture below it and starts with fresh depth alone.
    if (layer.transparent) {
        ClearColor(layer.color);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    const Rect& view = layer.layerRect;
    const Rect& clip = layer.clippedRect;
    // The empty scissor box stops drawing for this layer. Nothing is cleared, so clearedDepth_
    // remains valid for the next layer.
    if (!HasArea(view) || !HasArea(clip)) {
        glViewport(0, 0, 0, 0);
        glScissor(0, 0, 0, 0);
        return true;
    }
    Viewport(view, windowHeight);
    Scissor(clip, windowHeight);
    glDepthMask(GL_TRUE);
    // Skips the clear only when depth alone was wanted. The record then keeps its larger
    // rectangle, so further layers inside it can skip theirs too.
    if (mask == GL_DEPTH_BUFFER_BIT && DepthAlreadyClear(clip, windowHeight))
        return true;
    glClear(mask);
    clearedDepth_ = ClearedDepth{clip, windowHeight};
    return true;
}

bool GLItemDrawer::SetUpCamera(const RenderItem& cameraItem)
{
    // Fog is switched off first so that a camera without fog does not inherit it from the layer
    // before.
    glDisable(GL_FOG);
    CameraRecord camera;
    if (!cameraItem.object || !cameraItem.object->DescribeCamera(camera))
        return false;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(ToGLMatrix(camera.projection).data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The view matrix is the inverse of the camera's placement in the world. The inversion works
    // on a copy, so the item is unchanged.
    Matrix4x4 view = cameraItem.worldTransform;
    view.Invert();
    const GLMatrix glView = ToGLMatrix(view);
    glMultMatrixf(glView.data());
    // What GL now holds (identity times the view, with the product's own
    // rounding of signed zeros), which each item's matrix load starts from.
    viewMatrix_ = GLMatrixProduct(kGLIdentity, glView);
    if (camera.fogEnabled) {
        glEnable(GL_FOG);
        glHint(GL_FOG_HINT, GL_NICEST);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        const Color& color = camera.fogColor;
        const GLfloat fogColor[] = {color.GetR(), color.GetG(), color.GetB(), color.GetA()};
        glFogfv(GL_FOG_COLOR, fogColor);
        glFogf(GL_FOG_DENSITY, 0.4f);
        glFogf(GL_FOG_START, camera.fogNear);
        glFogf(GL_FOG_END, camera.fogFar);
    }
    return true;
}

// GL transforms a light's position and spot direction by the model-view matrix current at the
// call, so DrawItem loads the item's matrix first. That is why the values below are constants in
// the light's own space. Lights from maxLights_ on are ignored.
void GLItemDrawer::DrawLight(const RenderItem& item, int32_t lightIndex)
{
    LightRecord light;
    if (!item.object || lightIndex >= maxLights_ || !item.object->DescribeLight(light))
        return;
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(lightIndex);
    // The first light of a run turns all of them off, so a pass with two lights does not keep a
    // third from before.
    if (lightIndex == 0) {
        for (int32_t i = 0; i < maxLights_; ++i)
            glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    }
    // Back to a directional light without a cone, so that a slot last used by a spot light does
    // not keep its cutoff or exponent.
    SetLight(id, GL_POSITION, 0, 0, 1, 0);
    const GLfloat down[] = {0, 0, -1};
    glLightfv(id, GL_SPOT_DIRECTION, down);
    glLightf(id, GL_SPOT_EXPONENT, 0.0f);
    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    glEnable(id);
    SetLight(id, GL_DIFFUSE, light.diffuse);
    SetLight(id, GL_AMBIENT, light.ambient);
    SetLight(id, GL_SPECULAR, light.specular);
    glLightf(id, GL_CONSTANT_ATTENUATION, ConstantAttenuation(light.brightness));
    // Both fades are scaled down strongly because GL multiplies them by distance and distance
    // squared: a linear fade of 100 becomes 0.01, an exponential fade of 100 becomes 0.00001.
    glLightf(id, GL_LINEAR_ATTENUATION, Clamped(light.linearFade, 200.0f) * 0.0001f);
    glLightf(id, GL_QUADRATIC_ATTENUATION, Clamped(light.expFade, 200.0f) * 0.0000001f);
    switch (light.source) {
    case kPointLight:
        // A fourth component of 1 makes this a place in space; 0, as in the default case, makes it
        // a direction.
        SetLight(id, GL_POSITION, 0, 0, 1, 1);
        break;
    case kSpotLight:
        SetLight(id, GL_POSITION, 0, 0, 1, 1);
        glLightfv(id, GL_SPOT_DIRECTION, down);
        glLightf(id, GL_SPOT_EXPONENT, SpotExponent(light.innerConeAngle));
        glLightf(id, GL_SPOT_CUTOFF, SpotCutoff(light.outerConeAngle));
        break;
    default:
        SetLight(id, GL_POSITION, 0, 0, 1, 0);
        break;
    }
}

void GLItemDrawer::DrawBoundingBox(const RenderItem& item)
{
    clearedDepth_.reset();
    WireBoxRecord entry;
    if (!item.object || !item.object->DescribeWireBox(entry))
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Without lighting the plain colour set below is what the lines show.
    glDisable(GL_LIGHTING);
    glColor3f(entry.color.GetR(), entry.color.GetG(), entry.color.GetB());
    const Vector3 low = entry.box.GetMin();
    const Vector3 high = entry.box.GetMax();
    const float x0 = low.X(), y0 = low.Y(), x1 = high.X(), y1 = high.Y();
    // Z is negated for GL, which also swaps the ends: the box's high Z becomes the lower value za.
    const float za = -high.Z(), zb = -low.Z();
    const float corners[8][3] = {{x1, y1, za}, {x0, y0, zb}, {x0, y1, za}, {x1, y0, za},
                                 {x1, y1, zb}, {x1, y0, zb}, {x0, y1, zb}, {x0, y0, za}};
    glBegin(GL_LINE_STRIP);
    // The strip covers nine of the twelve edges: the za face, the edge from 0 to 4, then the zb
    // face. The three pairs below add the remaining edges between the faces.
    for (const int corner : {0, 2, 7, 3, 0, 4, 5, 1, 6, 4})
        glVertex3fv(corners[corner]);
    glEnd();
    glBegin(GL_LINES);
    for (const int corner : {1, 7, 6, 2, 5, 3})
        glVertex3fv(corners[corner]);
    glEnd();
    glEnable(GL_LIGHTING);
}

void GLItemDrawer::DrawModel(const RenderItem& item)
{
    clearedDepth_.reset();
    ModelRecord model;
    if (!item.object || !item.object->DescribeModel(model) || !model.mesh)
        return;
    // A mesh the vertex manager refused (indices it cannot address) is not
    // drawn at all.
    const VertexManager::MeshRecord* record = vertices_.Acquire(model);
    if (!record)
        return;
    SubsetRecord subset;
    // Subsets are drawn from the last to the first; one that does not describe itself is skipped
    // and the others still drawn.
    for (int32_t index = model.subsetCount - 1; index >= 0; --index) {
        if (!item.object->DescribeSubset(index, subset, material_))
            continue;
        materials_.ApplyChanged(material_, item.transparent);
        // Enabling the arrays enables texture coordinates on every unit,
        // which the next material resets.
        if (vertices_.DrawRecord(*record, subset.firstTriangle, subset.indexCount))
            materials_.Forget();
    }
}

void GLItemDrawer::PrefetchStage(const RenderObject& object, int32_t stage) const
{
    // Only the address is used here; the object itself may not be in the cache yet.
    if (stage == 0) {
        __builtin_prefetch(&object);
        return;
    }
    if (stage <= RenderObject::kPrefetchSteps) {
        object.PrefetchDescription(stage - 1);
        return;
    }
    // A model that cannot describe itself raises when it is drawn, in its
    // turn, not here.
    try {
        // Finding the mesh id means reading the object, so this stage comes last, after the
        // earlier ones have asked for that memory.
        ModelRecord model;
        if (object.DescribeModel(model) && model.mesh)
            vertices_.PrefetchRecord(model.meshId);
    } catch (...) {
    }
}

void GLItemDrawer::DrawItems(const std::vector<RenderItem>& items, const std::vector<uint32_t>& order,
                             int32_t& lightIndex)
{
    // If kPrefetchSteps were 2, there would be 4 stages and kFarthest would be 8. The item at
    // position 10 would then get stage 0 while item 2 is drawn, stages 1 to 3 at items 4, 6 and 8,
    // and be drawn itself at 10.
    const size_t count = order.size();
    constexpr size_t kFarthest = static_cast<size_t>(kPrefetchStages) * kItemsPerStage;
    for (size_t at = 0; at < count; ++at) {
        // The items themselves, ahead of the farthest stage that reads them.
        if (at + kFarthest + 2 < count)
            PrefetchLines<2>(&items[order[at + kFarthest + 2]]);
        for (int32_t stage = 0; stage < kPrefetchStages; ++stage) {
            const size_t ahead = at + static_cast<size_t>(kPrefetchStages - stage) * kItemsPerStage;
            if (ahead < count && items[order[ahead]].object)
                PrefetchStage(*items[order[ahead]].object, stage);
        }
        // Drawing follows the given order strictly; the prefetches change only timing. Entries of
        // order are not range-checked and must be valid indices into items.
        DrawItem(items[order[at]], lightIndex);
    }
}

void GLItemDrawer::DrawItem(const RenderItem& item, int32_t& lightIndex)
{
    // Reset before the kind is checked, so even an item that draws nothing costs the next layer
    // its shortcut.
    clearedDepth_.reset();
    const uint32_t code = item.ClassCode();
    if (code != RenderClass::kLight && code != RenderClass::kModel && code != RenderClass::kBoundingBox)
        return;
    // One load of the product GL would make of a push and a multiply, in
    // place of the push, multiply and pop per item.
    glLoadMatrixf(GLMatrixProduct(viewMatrix_, ToGLMatrix(item.worldTransform)).data());
    // Models leave before the Forget below, so neighbouring models with equal untextured materials
    // share one material setup.
    if (code == RenderClass::kModel) {
        DrawModel(item);
        return;
    }
    // Boxes switch texturing and blending off.
    materials_.Forget();
    // The index advances for each light item, also past maxLights_, where DrawLight ignores it.
    if (code == RenderClass::kLight)
        DrawLight(item, lightIndex++);
    else
        DrawBoundingBox(item);
}
