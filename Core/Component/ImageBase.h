#pragma once
// The base of the image-like assets (still images and videos): typed access
// to the texture-mapping attributes of their data object, and the buffer
// that holds their pixels. The material they are attached to draws them as
// texture layers.
#include "Core/Component/Asset.h"
#include "Core/Component/ITextureLayer.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

class CImageBuffer;
class ImagePublishable;

class CImageBase : public CAsset, public ITextureLayer, public IImageComponent {
public:
    CImageBase(const char16_t* typeName, uint32_t typeCode);

    void Initialize(int32_t playerId, int32_t presentationId) override;

    // Width and height of the pixels the renderer draws.
    int32_t GetImageWidth() override = 0;
    int32_t GetImageHeight() override = 0;
    virtual float GetScaleU();
    virtual void SetScaleU(float value);
    virtual float GetScaleV();
    virtual void SetScaleV(float value);
    virtual float GetPositionU();
    virtual void SetPositionU(float value);
    virtual float GetPositionV();
    virtual void SetPositionV(float value);
    virtual float GetPivotU();
    virtual void SetPivotU(float value);
    virtual float GetPivotV();
    virtual void SetPivotV(float value);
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
    // Null when the image has none.
    virtual CImageBuffer* GetImageBuffer() = 0;
    void FillRenderRecord(TextureLayerRecord& record);
    // The pixels the renderer draws; null when there are none to draw, and
    // the material is then drawn without this layer.
    virtual TextureSource* GetDrawnTexture();

    // Asks the pixels; without a buffer the layer counts as transparent.
    bool HasTransparency() override;

    // Set by the owning material when it orders its layers (0 or 1).
    int32_t GetSortKey() const noexcept { return sortKey_; }
    void SetSortKey(int32_t key) noexcept { sortKey_ = key; }

protected:
    ImagePublishable& ImageData() const;

private:
    ImagePublishable* imagePublishable_ = nullptr;
    int32_t sortKey_ = 0;
};
