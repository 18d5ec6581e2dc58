/*
 * Gives the image-file interpreter one interface to an image component. Calls go three ways:
 * mapping attributes straight to the component, compression attributes through StillImage, and
 * pixel stores through Buffer. The last two look their target up anew on each call and raise when
 * it is not there, so the forwarding lines need no checks of their own. The adapter keeps no
 * pixels or attributes itself, only the component pointer.
 */
#include "Core/Component/ImageAdapter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Image.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
constexpr const char16_t* kImageAdapterSource = u"Core\\Component\\ImageAdapter";
AdapterCreatorOf<CImageAdapter, CImage> g_adapterCreatorOfImageAdapter(kTypeImage);

// Each failed check here raises this one code; the line passed in tells them apart. Being
// noreturn, it lets the callers dereference right after their null test.
[[noreturn]] void Raise(int32_t line) { ThrowQVException(kImageAdapterSource, line, MakeHResult(0x800455F0u)); }
} // namespace

CImageAdapter::CImageAdapter(CImageBase* component) : CComponentAdapter(component), typed_(component)
{
    // Refused here once, so the forwarding methods below use typed_ without testing it.
    if (!component)
        Raise(__LINE__);
}

CImageBuffer& CImageAdapter::Buffer()
{
    // Asked anew on each call, not kept, because NewImageBuffer can give the image another buffer
    // during the adapter's life.
    CImageBuffer* buffer = typed_->GetImageBuffer();
    if (!buffer)
        Raise(__LINE__);
    return *buffer;
}

CImage& CImageAdapter::StillImage()
{
    // typed_ may be another kind of CImageBase, which has no compression attributes; the cast then
    // gives null and the call raises.
    auto* image = dynamic_cast<CImage*>(typed_);
    if (!image)
        Raise(__LINE__);
    return *image;
}

float CImageAdapter::GetPositionU() { return typed_->GetPositionU(); }
void CImageAdapter::SetPositionU(float value) { typed_->SetPositionU(value); }
float CImageAdapter::GetPositionV() { return typed_->GetPositionV(); }
void CImageAdapter::SetPositionV(float value) { typed_->SetPositionV(value); }
float CImageAdapter::GetScaleU() { return typed_->GetScaleU(); }
void CImageAdapter::SetScaleU(float value) { typed_->SetScaleU(value); }
float CImageAdapter::GetScaleV() { return typed_->GetScaleV(); }
void CImageAdapter::SetScaleV(float value) { typed_->SetScaleV(value); }
int32_t CImageAdapter::GetMappingMode() { return typed_->GetMappingMode(); }
void CImageAdapter::SetMappingMode(int32_t value) { typed_->SetMappingMode(value); }
int32_t CImageAdapter::GetMaterialMode() { return typed_->GetMaterialMode(); }
void CImageAdapter::SetMaterialMode(int32_t value) { typed_->SetMaterialMode(value); }
bool CImageAdapter::GetVisible() { return typed_->GetVisible(); }
void CImageAdapter::SetVisible(bool value) { typed_->SetVisible(value); }
float CImageAdapter::GetRotation() { return typed_->GetRotation(); }
void CImageAdapter::SetRotation(float value) { typed_->SetRotation(value); }
int32_t CImageAdapter::GetTilingModeHorz() { return typed_->GetTilingModeHorz(); }
void CImageAdapter::SetTilingModeHorz(int32_t value) { typed_->SetTilingModeHorz(value); }
int32_t CImageAdapter::GetTilingModeVert() { return typed_->GetTilingModeVert(); }
void CImageAdapter::SetTilingModeVert(int32_t value) { typed_->SetTilingModeVert(value); }
int32_t CImageAdapter::GetCompressionType() { return StillImage().GetCompressionType(); }
void CImageAdapter::SetCompressionType(int32_t value) { StillImage().SetCompressionType(value); }
float CImageAdapter::GetCompressionQuality() { return StillImage().GetCompressionQuality(); }
void CImageAdapter::SetCompressionQuality(float value) { StillImage().SetCompressionQuality(value); }
float CImageAdapter::GetCompressionSize() { return StillImage().GetCompressionSize(); }
void CImageAdapter::SetCompressionSize(float value) { StillImage().SetCompressionSize(value); }

void CImageAdapter::SetConverted(const uint8_t* pixels, const ImageDescriptor& descriptor)
{
    Buffer().SetConverted(pixels, descriptor);
}

void CImageAdapter::GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor) { Buffer().GetConverted(pixels, descriptor); }

void CImageAdapter::SetSource(const uint8_t* pixels, const ImageDescriptor& descriptor)
{
    Buffer().SetSource(pixels, descriptor);
}

void CImageAdapter::GetSource(uint8_t*& pixels, ImageDescriptor& descriptor) { Buffer().GetSource(pixels, descriptor); }
// Compresses the source anew, so it raises when there is no source; GetHeldCompressed hands out
// the block as it stands, or null and 0.
void CImageAdapter::GetCompressed(const uint8_t*& block, uint32_t& size) { Buffer().GetCompressed(block, size); }
void CImageAdapter::GetHeldCompressed(const uint8_t*& block, uint32_t& size) { Buffer().GetHeldCompressed(block, size); }
void CImageAdapter::SetCompressed(const uint8_t* block) { Buffer().SetCompressed(block); }
// A block alone is not enough: both sides must be non-zero too, the same sides
// CImageBuffer::GetSource tests before it hands pixels out.
bool CImageAdapter::HasSource() { return Buffer().HasSource() && Buffer().GetSourceWidth() && Buffer().GetSourceHeight(); }
