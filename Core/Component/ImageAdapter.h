#pragma once
// The adapter of an image: its texture-mapping and compression attributes,
// then the stores of its image buffer, for the image-file interpreter.
#include "Core/Component/ComponentAdapter.h"
#include "Core/ImageCodec/ImageDescriptor.h"

#include <cstdint>

class CImage;
class CImageBase;
class CImageBuffer;

class CImageAdapter : public CComponentAdapter {
public:
    explicit CImageAdapter(CImageBase* component);

    virtual float GetPositionU();
    virtual void SetPositionU(float value);
    virtual float GetPositionV();
    virtual void SetPositionV(float value);
    virtual float GetScaleU();
    virtual void SetScaleU(float value);
    virtual float GetScaleV();
    virtual void SetScaleV(float value);
    virtual int32_t GetMappingMode();
    virtual void SetMappingMode(int32_t value);
    virtual int32_t GetMaterialMode();
    virtual void SetMaterialMode(int32_t value);
    virtual bool GetVisible();
    virtual void SetVisible(bool value);
    virtual float GetRotation();
    virtual void SetRotation(float value);
    virtual int32_t GetTilingModeHorz();
    virtual void SetTilingModeHorz(int32_t value);
    virtual int32_t GetTilingModeVert();
    virtual void SetTilingModeVert(int32_t value);
    // The compression attributes belong to still images; on another image
    // kind they raise the components' general code.
    virtual int32_t GetCompressionType();
    virtual void SetCompressionType(int32_t value);
    virtual float GetCompressionQuality();
    virtual void SetCompressionQuality(float value);
    virtual float GetCompressionSize();
    virtual void SetCompressionSize(float value);
    virtual void SetConverted(const uint8_t* pixels, const ImageDescriptor& descriptor);
    virtual void GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor);
    virtual void SetSource(const uint8_t* pixels, const ImageDescriptor& descriptor);
    virtual void GetSource(uint8_t*& pixels, ImageDescriptor& descriptor);
    virtual void GetCompressed(const uint8_t*& block, uint32_t& size);
    virtual void SetCompressed(const uint8_t* block);

    CImageBase* GetImage() const noexcept { return typed_; }
    // Whether the buffer holds source pixels to write.
    bool HasSource();
    // The stored image the buffer holds, as it was read.
    void GetHeldCompressed(const uint8_t*& block, uint32_t& size);

private:
    CImageBuffer& Buffer();
    CImage& StillImage();

    CImageBase* typed_;
};
