#pragma once
// A material as fixed-function GL state before one of its subsets is drawn:
// texture units reset, each active and visible texture layer on the next
// unit, then culling, depth writes, blending, colours and fill mode.
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/RenderInterface/RenderRecords.h"

#include <cstdint>

class TextureManager;

class GLMaterialState {
public:
    GLMaterialState(TextureManager& textures, int32_t maxTextureUnits, const GLCapabilities& capabilities)
        : textures_(textures), maxTextureUnits_(maxTextureUnits), capabilities_(capabilities)
    {
    }

    // Layers beyond the last texture unit are left out.
    void Apply(const MaterialRecord& material, uint8_t transparent);
    void ApplyTextureLayer(int32_t unit, const TextureLayerRecord& layer);
    // Apply, skipped when the material has no texture layers and is the one
    // applied last by this call since Forget.
    void ApplyChanged(const MaterialRecord& material, uint8_t transparent);
    // GL state the materials set may have changed outside them.
    void Forget() { hasLast_ = false; }

    // GL's source and destination factor of the material's blend factors.
    // A blend mode outside the material's table has none on either side and
    // blends as the default mode does (source alpha over inverse source
    // alpha), so its opacity still shows.
    static void BlendFactors(const MaterialRecord& material, uint32_t* source, uint32_t* destination);

private:
    void ResetUnits();

    TextureManager& textures_;
    int32_t maxTextureUnits_;
    GLCapabilities capabilities_;
    bool hasLast_ = false;
    uint8_t lastTransparent_ = 0;
    MaterialRecord last_;
};
