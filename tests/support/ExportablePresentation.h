#pragma once
// A presentation built in code with a component of every type that has its
// own class: under the root scene a layer holding a camera, a light, a group
// with a model (its material textured by an image), a behavior, an
// animation track, a sound and a music streamed from "tune.mp3", plus a
// second instance of the behavior; the model, image, behavior, track and
// sound carry real encoded data.
#include "Core/Utility/Guid.h"

#include <cstdint>

class CPresentation;
class VAsset;

struct ExportablePresentation {
    // Fills a presentation made by the manager; a shade type of 0 or more is
    // given to the material.
    static void Build(CPresentation& presentation, int32_t shadeType = -1);
    // The layer instance under the root scene.
    static VAsset* LayerInstance(CPresentation& presentation);
};
