#pragma once
// The drawing steps of the render pass for each kind of render item: the
// scene clear, a layer's viewport and clear, its camera with fog, lights,
// wire boxes and model meshes. Each reads the record its render object
// describes when the item is drawn.
#include "Core/Render2/GLMatrix.h"
#include "Core/RenderInterface/RenderItem.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "Core/Utility/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

class GLMaterialState;
class VertexManager;

class GLItemDrawer {
public:
    GLItemDrawer(VertexManager& vertices, GLMaterialState& materials, int32_t maxLights)
        : vertices_(vertices), materials_(materials), maxLights_(maxLights)
    {
    }

    void ClearScene(const RenderItem& sceneItem, const Rect& viewport, int32_t windowHeight);
    // False when the entry has no layer item: the entry is not drawn then.
    // A layer without a visible area gets an empty viewport and scissor box.
    bool SetUpLayer(const LayerEntry& entry, int32_t windowHeight);
    // False when the item has no camera: nothing of the layer is drawn
    // then, rather than through the view of the layer drawn before.
    bool SetUpCamera(const RenderItem& cameraItem);
    void DrawLight(const RenderItem& item, int32_t lightIndex);
    void DrawBoundingBox(const RenderItem& item);
    void DrawModel(const RenderItem& item);
    // Draws one item by kind with the model-view matrix of the camera set
    // up last and the item's transform.
    void DrawItem(const RenderItem& item, int32_t& lightIndex);
    // DrawItem for each item in `order` (indices into items), asking for
    // the memory each one's drawing reads a few items ahead of it.
    void DrawItems(const std::vector<RenderItem>& items, const std::vector<uint32_t>& order, int32_t& lightIndex);

    // Attenuation and spot values of a light from its attributes, clamped.
    static float ConstantAttenuation(float brightness);
    static float SpotExponent(float innerConeAngle);
    static float SpotCutoff(float outerConeAngle);

private:
    // Stage 0 asks for the object, the next ones take the object's prefetch
    // steps, the last asks for its mesh's record.
    void PrefetchStage(const RenderObject& object, int32_t stage) const;

    // A rectangle (in the layers' coordinates, for one window height) where
    // the depth buffer holds only its clear value: cleared, and nothing
    // drawn since. A layer whose clip lies inside needs no depth clear, so
    // a run of layers without items costs no clear of the window each.
    struct ClearedDepth {
        Rect rect;
        int32_t windowHeight = 0;
    };

    bool DepthAlreadyClear(const Rect& clip, int32_t windowHeight) const;

    std::optional<ClearedDepth> clearedDepth_;
    // The model-view matrix SetUpCamera left on GL's stack.
    GLMatrix viewMatrix_ = kGLIdentity;
    VertexManager& vertices_;
    // Kept from model to model so that its layers' storage is reused.
    MaterialRecord material_;
    GLMaterialState& materials_;
    int32_t maxLights_;
};
