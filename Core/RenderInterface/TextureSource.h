#pragma once
// An image as the texture manager sees it: the converted pixels it uploads
// (and may replace with resampled ones), the texture id it is known by, and
// whether the pixels changed since they were last uploaded.
#include <cstdint>

struct ImageDescriptor;
struct TextureHandle;

class TextureSource {
public:
    virtual int32_t GetTextureId() const = 0;
    virtual void SetTextureId(int32_t id) = 0;
    virtual void GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor) = 0;
    virtual void SetConverted(const uint8_t* pixels, const ImageDescriptor& descriptor) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual TextureHandle& GetTexture() = 0;

protected:
    ~TextureSource() = default;
};
