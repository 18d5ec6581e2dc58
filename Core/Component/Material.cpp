/*
 * Holds a material's blending, colours and texture layers, decides whether it draws as
 * transparent, and fills the record used for rendering. Children that are image-like are listed in
 * textureLayers_ as they are attached, and each Update moves the adding layers to the back.
 * FinishUpdate then works out the frame's opacity and reports transparency to the owning model
 * through the traversal stack. FillRenderRecord depends on both results, so it belongs after the
 * frame's update. The authored values live in a MaterialPublishable found by Initialize.
 */
#include "Core/Component/Material.h"

#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/ITextureLayer.h"
#include "Core/Component/ImageBase.h"
#include "Core/Component/OpacityProduct.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/ImagePublishable.h"
#include "Core/VirtualAssets/MaterialPublishable.h"

#include <algorithm>
#include <array>

namespace {
constexpr const char16_t* kMaterialSource = u"Core\\Component\\Material";
ComponentCreatorOf<CMaterial> g_creatorOfMaterial(kTypeMaterial);

constexpr uint32_t kImageLikeBits = kTypeFlagAsset | kTypeFlagImageKind;

struct BlendRow {
    BlendFactor source;
    BlendFactor destination;
};

// Source and destination factors by BlendMode.
constexpr std::array<BlendRow, 25> kBlendTable{{
    {kBlendSourceAlpha, kBlendInverseSourceAlpha},
    {kBlendSourceAlpha, kBlendOne},
    {kBlendSourceAlpha, kBlendSourceColor},
    {kBlendDestinationColor, kBlendSourceAlpha},
    {kBlendOne, kBlendSourceAlpha},
    {kBlendInverseDestinationColor, kBlendSourceAlpha},
    {kBlendDestinationColor, kBlendSourceColor},
    {kBlendSourceAlpha, kBlendInverseSourceColor},
    {kBlendInverseDestinationColor, kBlendInverseSourceColor},
    {kBlendDestinationColor, kBlendDestinationColor},
    {kBlendSourceColor, kBlendDestinationColor},
    {kBlendSourceColor, kBlendInverseDestinationColor},
    {kBlendSourceAlpha, kBlendDestinationColor},
    {kBlendSourceColor, kBlendInverseSourceColor},
    {kBlendInverseSourceColor, kBlendInverseDestinationColor},
    {kBlendSourceAlpha, kBlendInverseDestinationColor},
    {kBlendSourceColor, kBlendSourceAlpha},
    {kBlendInverseDestinationColor, kBlendDestinationColor},
    {kBlendDestinationColor, kBlendInverseDestinationColor},
    {kBlendInverseSourceColor, kBlendInverseSourceColor},
    {kBlendInverseSourceColor, kBlendSourceAlpha},
    {kBlendSourceColor, kBlendSourceColor},
    {kBlendInverseSourceColor, kBlendDestinationColor},
    {kBlendInverseDestinationColor, kBlendInverseDestinationColor},
    {kBlendInverseSourceColor, kBlendSourceColor},
}};

// Scripts can set any mode; one outside the table has no factors.
BlendRow BlendRowOf(int32_t mode)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. The table has 25
    // rows, so mode 24 is the last valid one and 25 yields kBlendNone twice.
    if (mode < 0 || static_cast<size_t>(mode) >= kBlendTable.size())
        return {kBlendNone, kBlendNone};
    return kBlendTable[static_cast<size_t>(mode)];
}

bool IsAddingLayer(const CAsset* layer)
{
    // A layer whose data is not an ImagePublishable counts as not adding and sorts to the front
    // group. The const_cast is there because GetMaterialMode is not a const method.
    const auto* data = dynamic_cast<const ImagePublishable*>(layer->GetPublishable());
    return data && const_cast<ImagePublishable*>(data)->GetMaterialMode() == CMaterial::kMaterialModeAdd;
}

// A layer that cannot tell counts as one without decoded pixels.
bool LayerHasTransparency(CAsset* layer)
{
    auto* texture = dynamic_cast<ITextureLayer*>(layer);
    return !texture || texture->HasTransparency();
}
} // namespace

CMaterial::CMaterial() : CAsset(u"Material", kTypeMaterial) {}

bool CMaterial::IsTextureLayerType(uint32_t typeCode) noexcept
{
    // Both bits must be set. A plain non-zero test would accept every type that carries just the
    // asset bit.
    return (typeCode & kImageLikeBits) == kImageLikeBits;
}

void CMaterial::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    // Kept for the material's lifetime so that the many accessors need no cast of their own;
    // MaterialData raises while it is null.
    materialPublishable_ = dynamic_cast<MaterialPublishable*>(GetPublishable());
    if (!materialPublishable_)
        Raise(kMaterialSource, __LINE__);
}

MaterialPublishable& CMaterial::MaterialData() const
{
    if (!materialPublishable_)
        Raise(kMaterialSource, __LINE__);
    return *materialPublishable_;
}

void CMaterial::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kMaterialSource, __LINE__);
    // Copying from itself or from another type does nothing.
    if (other == this || other->GetTypeCode() != kTypeMaterial)
        return;
    CAsset::CopyFrom(other);
    // The spare colour is a member of the material and not of its data object, so it is copied
    // separately.
    if (const auto* material = dynamic_cast<const CMaterial*>(other))
        spareColor_ = material->spareColor_;
}

Publishable* CMaterial::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeMaterial); }

void CMaterial::AddChild(IAssetComponent* childInterface)
{
    CAsset::AddChild(childInterface);
    // Listed only once attached: a refused child leaves no entry behind.
    auto* child = dynamic_cast<CAsset*>(childInterface);
    if (child && child->GetParent() == this && IsTextureLayerType(child->GetTypeCode()))
        textureLayers_.push_back(child);
}

void CMaterial::RemoveChild(IAssetComponent* childInterface)
{
    // The list holds plain pointers, so the entry goes before the base detaches the child and no
    // stale pointer remains. A child that was never listed simply passes on to the base.
    if (auto* child = dynamic_cast<CAsset*>(childInterface); child && IsTextureLayerType(child->GetTypeCode())) {
        if (const auto at = std::find(textureLayers_.begin(), textureLayers_.end(), child); at != textureLayers_.end())
            textureLayers_.erase(at);
    }
    CAsset::RemoveChild(childInterface);
}

bool CMaterial::Update(FrameContext& frame)
{
    if (!CAsset::Update(frame))
        return false;
    // Repeated each frame because a layer's material mode can change after it was attached.
    SortTextureLayers();
    return true;
}

CAsset::FrameExtent CMaterial::FrameReadExtent() const
{
    return {sizeof(CMaterial), sizeof(MaterialPublishable)};
}

void CMaterial::SortTextureLayers()
{
    // Most materials have no layer or one: nothing to move, every frame.
    if (textureLayers_.size() < 2)
        return;
    // Layers of the same group keep their relative order: add A, plain B, add C, plain D becomes
    // B, D, A, C. GetTextureLayer indices follow this order, not the order of attachment.
    std::stable_partition(textureLayers_.begin(), textureLayers_.end(),
                          [](const CAsset* layer) { return !IsAddingLayer(layer); });
}

void CMaterial::FinishUpdate(FrameContext& frame)
{
    // The opacity has to be stored before IsTransparent is asked, since that reads it through
    // GetEffectiveOpacity. The stack entry is only ever raised to true here, so an opaque material
    // does not undo what another one under the same model reported.
    CTraversalStack& walk = frame.traversal;
    // The owning model's opacity and its ancestors' are on the stack.
    frameOpacity_ = OpacityTimes(walk.opacityStack.Top(), MaterialData().GetOpacityFraction());
    // The owning model pushed false and reads the result when it finishes.
    if (IsTransparent())
        walk.modelStack.Top() = true;
    CAsset::FinishUpdate(frame);
}

// Snaps values near the ends, so 0.997 counts as fully opaque and 0.003 as invisible. Without
// this, small rounding errors in the product would make IsTransparent treat an opaque material as
// transparent.
float CMaterial::GetEffectiveOpacity() const noexcept
{
    if (frameOpacity_ > 0.995f)
        return 1.0f;
    if (frameOpacity_ < 0.005f)
        return 0.0f;
    return frameOpacity_;
}

// Transparent means that what lies behind can show in the result. The blend factors are judged
// first, and the texture layers decide only if those leave the question open.
bool CMaterial::IsTransparent()
{
    const BlendRow row = BlendRowOf(GetBlendMode());
    // The source colour is multiplied by something taken from the background, so the result
    // depends on it at any opacity. Mode 3 is such a row.
    if (row.source == kBlendDestinationColor || row.source == kBlendInverseDestinationColor)
        return true;
    const float opacity = GetEffectiveOpacity();
    switch (row.destination) {
    case kBlendSourceAlpha:
        // The background is weighted by the source alpha, so it drops out only at opacity 0. Mode
        // 4 works this way.
        if (opacity > 0.0f)
            return true;
        break;
    case kBlendInverseSourceAlpha:
        // Ordinary alpha blending, mode 0: at opacity 1 the background's weight is zero and only a
        // texture can still let it through.
        if (opacity < 1.0f)
            return true;
        break;
    case kBlendZero:
        break;
    default:
        // The remaining factors keep some of the background whatever the opacity, such as
        // kBlendOne in mode 1.
        return true;
    }
    // Invisible and inactive layers count too.
    return std::any_of(textureLayers_.begin(), textureLayers_.end(), LayerHasTransparency);
}

CAsset* CMaterial::GetTextureLayer(int32_t index) const
{
    // Raises instead of returning null, so loops must stay below GetTextureLayerCount.
    if (index < 0 || static_cast<size_t>(index) >= textureLayers_.size())
        Raise(kMaterialSource, __LINE__);
    return textureLayers_[static_cast<size_t>(index)];
}

// A mode outside the table answers kBlendNone here and in GetBlendDestFactor.
int32_t CMaterial::GetBlendSourceFactor() { return BlendRowOf(GetBlendMode()).source; }
int32_t CMaterial::GetBlendDestFactor() { return BlendRowOf(GetBlendMode()).destination; }

void CMaterial::SetColor(float r, float g, float b, float a) { spareColor_.Set(r, g, b, a); }
// This and the two setters below write into the existing colour object, without going through the
// data object's colour setters.
void CMaterial::SetAmbientRGBA(float r, float g, float b, float a) { GetAmbient()->Set(r, g, b, a); }
void CMaterial::SetDiffuseRGBA(float r, float g, float b, float a) { GetDiffuse()->Set(r, g, b, a); }
void CMaterial::SetSpecularRGBA(float r, float g, float b, float a) { GetSpecular()->Set(r, g, b, a); }

SharedColor& CMaterial::GetDiffuse() { return MaterialData().GetDiffuse(); }
void CMaterial::SetDiffuse(const SharedColor& color) { MaterialData().SetDiffuse(color); }
SharedColor& CMaterial::GetSpecular() { return MaterialData().GetSpecular(); }
void CMaterial::SetSpecular(const SharedColor& color) { MaterialData().SetSpecular(color); }
SharedColor& CMaterial::GetAmbient() { return MaterialData().GetAmbient(); }
void CMaterial::SetAmbient(const SharedColor& color) { MaterialData().SetAmbient(color); }
float CMaterial::GetEmissivePower() { return MaterialData().GetEmissivePower(); }
void CMaterial::SetEmissivePower(float percent) { MaterialData().SetEmissivePower(percent); }
bool CMaterial::GetSpecularEnable() { return MaterialData().GetSpecularEnable(); }
void CMaterial::SetSpecularEnable(bool enable) { MaterialData().SetSpecularEnable(enable); }
float CMaterial::GetSpecularPower() { return MaterialData().GetSpecularPower(); }
void CMaterial::SetSpecularPower(float percent) { MaterialData().SetSpecularPower(percent); }
float CMaterial::GetOpacityFraction() { return MaterialData().GetOpacityFraction(); }
void CMaterial::SetOpacityFraction(float fraction) { MaterialData().SetOpacityFraction(fraction); }
float CMaterial::GetOpacity() { return MaterialData().GetOpacity(); }
void CMaterial::SetOpacity(float percent) { MaterialData().SetOpacity(percent); }
int32_t CMaterial::GetBlendMode() { return MaterialData().GetBlendMode(); }
void CMaterial::SetBlendMode(int32_t mode) { MaterialData().SetBlendMode(mode); }
int32_t CMaterial::GetCulling() { return MaterialData().GetCulling(); }
void CMaterial::SetCulling(int32_t culling) { MaterialData().SetCulling(culling); }
int32_t CMaterial::GetFillMode() { return MaterialData().GetFillMode(); }
void CMaterial::SetFillMode(int32_t mode) { MaterialData().SetFillMode(mode); }
int32_t CMaterial::GetSubsetIndex() { return MaterialData().GetSubsetIndex(); }
void CMaterial::SetSubsetIndex(int32_t index) { MaterialData().SetSubsetIndex(index); }
int32_t CMaterial::GetZBufferWrite() { return MaterialData().GetZBufferWrite(); }
void CMaterial::SetZBufferWrite(int32_t mode) { MaterialData().SetZBufferWrite(mode); }
int32_t CMaterial::GetShadeType() { return MaterialData().GetShadeType(); }
void CMaterial::SetShadeType(int32_t shadeType) { MaterialData().SetShadeType(shadeType); }

// Cache hints for the reads in FillRenderRecord, split into steps because each one follows
// pointers that the one before has requested. Run over several materials, step 0 for all and then
// step 1 for all, the memory has time to arrive in between. It changes no state, and an unknown
// step does nothing.
void CMaterial::PrefetchRenderRecord(int32_t step) const
{
    MaterialPublishable* data = materialPublishable_;
    switch (step) {
    case 0:
        __builtin_prefetch(&materialPublishable_);
        __builtin_prefetch(&textureLayers_);
        __builtin_prefetch(&frameOpacity_);
        break;
    case 1:
        // Only the address is passed on here; the next two steps call methods on the data object
        // and so test it for null.
        PrefetchLines<2>(data);
        break;
    case 2:
        if (data) {
            __builtin_prefetch(data->GetDiffuse().BlockAddress());
            __builtin_prefetch(data->GetAmbient().BlockAddress());
        }
        break;
    case 3:
        // Get comes one step after BlockAddress, so the block has already been requested when the
        // colour inside it is sought.
        if (data) {
            __builtin_prefetch(data->GetDiffuse().Get());
            __builtin_prefetch(data->GetAmbient().Get());
        }
        break;
    default:
        break;
    }
}

void CMaterial::FillRenderRecord(MaterialRecord& record)
{
    // The record may be reused from an earlier fill, and layers are appended below.
    record.textureLayers.clear();
    for (int32_t index = 0; index < GetTextureLayerCount(); ++index) {
        auto* layer = dynamic_cast<CImageBase*>(GetTextureLayer(index));
        // Skipped layers leave no gap: with layer 1 of three hidden, record entries 0 and 1 hold
        // layers 0 and 2. Record indices therefore need not match GetTextureLayer's.
        if (layer && layer->GetActive() && layer->GetVisible())
            layer->FillRenderRecord(record.textureLayers.emplace_back());
    }
    // Straight from the data object, in one pass over its lines.
    MaterialPublishable& data = MaterialData();
    record.culling = data.GetCulling();
    record.zBufferWrite = data.GetZBufferWrite();
    // The combined value from the last FinishUpdate, including the ancestors' opacity, not the
    // material's own fraction.
    record.opacity = GetEffectiveOpacity();
    const BlendRow blend = BlendRowOf(data.GetBlendMode());
    record.blendSource = blend.source;
    record.blendDestination = blend.destination;
    record.diffuse = *data.GetDiffuse();
    record.ambient = *data.GetAmbient();
    record.emissivePower = data.GetEmissivePower();
    record.specularEnable = data.GetSpecularEnable();
    // With specular off, both fields keep their previous content, so readers must test
    // specularEnable first.
    if (record.specularEnable) {
        record.specular = *data.GetSpecular();
        record.specularPower = data.GetSpecularPower();
    }
    record.fillMode = data.GetFillMode();
}
