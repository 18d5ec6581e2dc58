#pragma once
// A material as fixed-function GL state before one of its subsets is drawn:
// texture units reset, each active and visible texture layer on the next
// unit, then culling, depth writes, blending, colours and fill mode.
#include "Core/Render2/GLExtensionProbe.h"

#include <cstdint>

class TextureManager;
struct MaterialRecord;
struct TextureLayerRecord;

class GLMaterialState {
public:
    GLMaterialState(TextureManager& textures, int32_t maxTextureUnits, const GLCapabilities& capabilities)
        : textures_(textures), maxTextureUnits_(maxTextureUnits), capabilities_(capabilities)
    {
    }

    // Layers beyond the last texture unit are left out.
    void Apply(const MaterialRecord& material, uint8_t transparent);
    void ApplyTextureLayer(int32_t unit, const TextureLayerRecord& layer);

    // Source and destination factor of a blend mode; modes without a row
    // blend as mode 0.
    static void BlendFactors(int32_t blendMode, uint32_t* source, uint32_t* destination);

private:
    void ResetUnits();

    TextureManager& textures_;
    int32_t maxTextureUnits_;
    GLCapabilities capabilities_;
};
