#pragma once
// What a material asks of the image-like assets attached to it as texture
// layers, beyond their data objects.
class ITextureLayer {
public:
    virtual ~ITextureLayer() = default;
    // Whether the layer's pixels let what lies below show through: any alpha
    // below 255, or no decoded pixels yet.
    virtual bool HasTransparency() = 0;
};
