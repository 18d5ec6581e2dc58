#pragma once
// The plain records a component hands the render pass for its render object:
// what the pass draws of a scene, a layer, a camera, a light and a wire box,
// read when the item is drawn.
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Rect.h"

#include <cstdint>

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
