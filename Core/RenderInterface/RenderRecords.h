#pragma once
// The plain records a component hands the render pass for its render object:
// what the pass draws of a scene, a layer, a camera, a light, a wire box and
// a model with the materials of its subsets, read when the item is drawn.
#include "Core/RenderInterface/BlendFactor.h"
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Rect.h"

#include <cstdint>
#include <vector>

class ModelMeshData;
class TextureSource;

struct SceneRecord {
    Color backgroundColor;
};

struct LayerRecord {
    // A transparent layer clears its area to its colour.
    bool transparent = false;
    Color color;
    Rect layerRect;
    Rect clippedRect;
};

struct CameraRecord {
    Matrix4x4 projection;
    bool fogEnabled = false;
    Color fogColor;
    float fogNear = 0.0f;
    float fogFar = 0.0f;
};

struct LightRecord {
    // 1 point, 2 spot, anything else directional.
    int32_t source = 0;
    Color diffuse;
    Color ambient;
    Color specular;
    float brightness = 0.0f;
    float linearFade = 0.0f;
    float expFade = 0.0f;
    float innerConeAngle = 0.0f;
    float outerConeAngle = 0.0f;
};

struct WireBoxRecord {
    Color color;
    BoundingBox box;
};

struct ModelRecord {
    const ModelMeshData* mesh = nullptr;
    // The mesh's id and revision, so that a held mesh is found without
    // reading the mesh itself.
    int32_t meshId = 0;
    uint32_t meshRevision = 0;
    int32_t subsetCount = 0;
};

// A run of a model's triangles drawn with one material.
struct SubsetRecord {
    int32_t firstTriangle = 0;
    int32_t indexCount = 0;
};

struct TextureLayerRecord {
    float positionU = 0.0f;
    float positionV = 0.0f;
    float rotation = 0.0f;
    float scaleU = 0.0f;
    float scaleV = 0.0f;
    float pivotU = 0.0f;
    float pivotV = 0.0f;
    int32_t materialMode = 0;
    int32_t mappingMode = 0;
    int32_t tilingModeHorz = 0;
    int32_t tilingModeVert = 0;
    // Null while the layer has no pixels.
    TextureSource* texture = nullptr;
};

struct MaterialRecord {
    // The active and visible texture layers, in the material's order.
    std::vector<TextureLayerRecord> textureLayers;
    int32_t culling = 0;
    int32_t zBufferWrite = 0;
    // The factors of the material's blend mode.
    BlendFactor blendSource = kBlendSourceAlpha;
    BlendFactor blendDestination = kBlendInverseSourceAlpha;
    int32_t fillMode = 0;
    float opacity = 1.0f;
    Color diffuse;
    Color ambient;
    float emissivePower = 0.0f;
    // The specular colour and power count only where specular is enabled.
    bool specularEnable = false;
    Color specular;
    float specularPower = 0.0f;
};
