/*
 * Joins an image-like asset to its data object and to the renderer. Initialize finds the typed
 * data object once; after that the attribute accessors read and write it directly, with no copy
 * kept in the component. For drawing, FillRenderRecord gathers those attributes and the texture
 * into one record.
 */
#include "Core/Component/ImageBase.h"

#include "Core/Component/ImageBuffer.h"
#include "Core/VirtualAssets/ImagePublishable.h"

namespace {
constexpr const char16_t* kImageBaseSource = u"Core\\Component\\ImageBase";
} // namespace

CImageBase::CImageBase(const char16_t* typeName, uint32_t typeCode) : CAsset(typeName, typeCode) {}

void CImageBase::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    // Must follow the base Initialize. A data object of another type gives null and raises here,
    // not at the first attribute access.
    imagePublishable_ = dynamic_cast<ImagePublishable*>(GetPublishable());
    if (!imagePublishable_)
        Raise(kImageBaseSource, __LINE__);
}

ImagePublishable& CImageBase::ImageData() const
{
    // Null until Initialize has run, so an accessor called earlier raises instead of dereferencing
    // null.
    if (!imagePublishable_)
        Raise(kImageBaseSource, __LINE__);
    return *imagePublishable_;
}

bool CImageBase::HasTransparency()
{
    CImageBuffer* buffer = GetImageBuffer();
    return !buffer || buffer->HasTransparency();
}

// One line below makes a getter and setter pair; both go through ImageData and so share its check.
#define TUVIK_IMAGE_ACCESSORS(Name, Type)                                  \
    Type CImageBase::Get##Name() { return ImageData().Get##Name(); }       \
    void CImageBase::Set##Name(Type value) { ImageData().Set##Name(value); }

TUVIK_IMAGE_ACCESSORS(ScaleU, float)
TUVIK_IMAGE_ACCESSORS(ScaleV, float)
TUVIK_IMAGE_ACCESSORS(PositionU, float)
TUVIK_IMAGE_ACCESSORS(PositionV, float)
TUVIK_IMAGE_ACCESSORS(PivotU, float)
TUVIK_IMAGE_ACCESSORS(PivotV, float)
TUVIK_IMAGE_ACCESSORS(MappingMode, int32_t)
TUVIK_IMAGE_ACCESSORS(MaterialMode, int32_t)
TUVIK_IMAGE_ACCESSORS(Visible, bool)
TUVIK_IMAGE_ACCESSORS(Rotation, float)
TUVIK_IMAGE_ACCESSORS(TilingModeHorz, int32_t)
TUVIK_IMAGE_ACCESSORS(TilingModeVert, int32_t)

#undef TUVIK_IMAGE_ACCESSORS

TextureSource* CImageBase::GetDrawnTexture() { return GetImageBuffer(); }

void CImageBase::FillRenderRecord(TextureLayerRecord& record)
{
    record.positionU = GetPositionU();
    record.positionV = GetPositionV();
    record.rotation = GetRotation();
    record.scaleU = GetScaleU();
    record.scaleV = GetScaleV();
    record.pivotU = GetPivotU();
    record.pivotV = GetPivotV();
    record.materialMode = GetMaterialMode();
    record.mappingMode = GetMappingMode();
    // May decode the stored image, as the still image's override does, and may be null; the other
    // fields are filled either way.
    record.texture = GetDrawnTexture();
    record.tilingModeHorz = GetTilingModeHorz();
    record.tilingModeVert = GetTilingModeVert();
}
