#pragma once
// How a model's surface is lit and blended, with the image-like children
// that texture it. Each frame it works out its opacity and whether it is
// transparent; the model and the renderer use both for blending and depth
// writes. The texture-layer list holds plain pointers: the child lists own
// nothing either, and removing a child drops its entry.
#include "Core/Component/Asset.h"
#include "Core/RenderInterface/BlendFactor.h"
#include "Core/RenderInterface/RenderObject.h"
#include "Core/Utility/AttributeBase.h"
#include "Core/Utility/Color.h"

#include <vector>

class MaterialPublishable;

class CMaterial : public CAsset {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVMA");

    // Layers of this MaterialMode add to what lies below and are drawn last.
    static constexpr int32_t kMaterialModeAdd = 2;

    CMaterial();

    void Initialize(int32_t playerId, int32_t presentationId) override;
    // Takes the asset values and the spare colour of another material; the
    // texture layers stay as they are.
    void CopyFrom(const CAsset* other) override;
    bool Update(FrameContext& frame) override;
    void FinishUpdate(FrameContext& frame) override;
    FrameExtent FrameReadExtent() const override;
    Publishable* CreatePublishable() override;
    void AddChild(IAssetComponent* child) override;
    void RemoveChild(IAssetComponent* child) override;

    virtual SharedColor& GetDiffuse();
    virtual void SetDiffuse(const SharedColor& color);
    virtual SharedColor& GetSpecular();
    virtual void SetSpecular(const SharedColor& color);
    virtual SharedColor& GetAmbient();
    virtual void SetAmbient(const SharedColor& color);
    virtual float GetEmissivePower();
    virtual void SetEmissivePower(float percent);
    virtual bool GetSpecularEnable();
    virtual void SetSpecularEnable(bool enable);
    virtual float GetSpecularPower();
    virtual void SetSpecularPower(float percent);
    // The opacity as a fraction; the setter tells the data object's observer
    // and leaves the percent as it is.
    virtual float GetOpacityFraction();
    virtual void SetOpacityFraction(float fraction);
    // The registered percent; the setter also sets the fraction, silently.
    virtual float GetOpacity();
    virtual void SetOpacity(float percent);
    virtual int32_t GetBlendMode();
    virtual void SetBlendMode(int32_t mode);
    virtual int32_t GetCulling();
    virtual void SetCulling(int32_t culling);
    virtual int32_t GetFillMode();
    virtual void SetFillMode(int32_t mode);
    virtual int32_t GetSubsetIndex();
    virtual void SetSubsetIndex(int32_t index);
    virtual int32_t GetZBufferWrite();
    virtual void SetZBufferWrite(int32_t mode);
    virtual int32_t GetShadeType();
    virtual void SetShadeType(int32_t shadeType);
    virtual void SetColor(float r, float g, float b, float a);
    // In place, without telling the data object's observer.
    virtual void SetAmbientRGBA(float r, float g, float b, float a);
    virtual void SetDiffuseRGBA(float r, float g, float b, float a);
    virtual void SetSpecularRGBA(float r, float g, float b, float a);
    // The factors of the current BlendMode's row; a mode outside the table
    // uses the first row.
    virtual int32_t GetBlendSourceFactor();
    virtual int32_t GetBlendDestFactor();
    virtual uint32_t GetClassCode() const { return kClassCode; }

    int32_t GetTextureLayerCount() const noexcept { return static_cast<int32_t>(textureLayers_.size()); }
    // An index outside the list raises 0x800455F0.
    CAsset* GetTextureLayer(int32_t index) const;
    // The frame's opacity with values within 0.005 of 0 or 1 snapped there.
    float GetEffectiveOpacity() const noexcept;
    void FillRenderRecord(MaterialRecord& record);
    // Steps of asking for what FillRenderRecord reads (see
    // RenderObject::PrefetchDescription): the material, its data, the
    // colours' counted blocks, the colours.
    static constexpr int32_t kPrefetchSteps = 4;
    void PrefetchRenderRecord(int32_t step) const;
    bool IsTransparent();
    // Moves the adding layers behind all others, keeping both groups' order.
    void SortTextureLayers();
    const Color& GetSpareColor() const noexcept { return spareColor_; }

    // Whether a type code is an image-like asset, i.e. a texture layer.
    static bool IsTextureLayerType(uint32_t typeCode) noexcept;

private:
    MaterialPublishable& MaterialData() const;

    MaterialPublishable* materialPublishable_ = nullptr;
    std::vector<CAsset*> textureLayers_;
    float frameOpacity_ = 1.0f;
    Color spareColor_{0.0f, 0.0f, 0.0f, 0.0f};
};
