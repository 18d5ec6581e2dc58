/*
 * Ties an image's data attributes to the buffer that holds its pixels. Compression settings exist
 * in both places, and the setters change the buffer first and the attribute second. Loading data
 * in client mode runs the loaded attributes through those same setters and then broadcasts the
 * result. Most calls need a buffer and raise without one; drawing instead answers null.
 */
#include "Core/Component/Image.h"

#include "Common/Code/AuthorNotices.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/ImagePublishable.h"

#include <bit>
#include <utility>

namespace {
constexpr const char16_t* kImageSource = u"Core\\Component\\Image";
ComponentCreatorOf<CImage> g_creatorOfImage(kTypeImage);
} // namespace

CImage::CImage() : CImageBase(u"Image", kTypeImage) {}

CImageBuffer& CImage::Buffer() const
{
    // The buffer may be absent, so methods that cannot work without one come through here and
    // raise instead of using a null pointer.
    CImageBuffer* buffer = GetBuffer();
    if (!buffer)
        Raise(kImageSource, __LINE__);
    return *buffer;
}

// Width and height are those of the converted pixels, which may differ from the source size
// reported by the two methods below.
int32_t CImage::GetImageWidth() { return static_cast<int32_t>(Buffer().GetConvertedWidth()); }
int32_t CImage::GetImageHeight() { return static_cast<int32_t>(Buffer().GetConvertedHeight()); }
uint32_t CImage::GetSourceWidth() const { return Buffer().GetSourceWidth(); }
uint32_t CImage::GetSourceHeight() const { return Buffer().GetSourceHeight(); }

TextureSource* CImage::GetDrawnTexture()
{
    // Asked for directly and not through Buffer, because an image without a buffer is simply not
    // drawn and must not raise during a frame.
    CImageBuffer* buffer = GetImageBuffer();
    if (!buffer)
        return nullptr;
    // An image given no pixels yet is drawn as it always was.
    WideString whyNot;
    // Only a failure that comes with a reason withholds the texture; a failure with an empty
    // reason still returns the buffer.
    if (buffer->PrepareConverted(whyNot) || whyNot.GetLength() == 0)
        return buffer;
    // The exchange sets the flag while reading it, so the notice is written once per image object
    // and not on every frame that draws it.
    if (!std::exchange(toldUnreadable_, true))
        QVLogAuthorNotice(1, kImageSource, __LINE__, QVLOG_COMPONENT,
                          u"\"COMPONENT: The image %s cannot be read: %s. What it covers is drawn without it.\"",
                          GetName(), whyNot);
    return nullptr;
}

// Replaces only this image's handle.
void CImage::NewImageBuffer() { SetBufferHandle(QVSharedPtr<CImageBuffer>(new CImageBuffer)); }

void CImage::SetCompressionOptions(const CompressionOptions& options) { Buffer().SetCompressionOptions(options); }
void CImage::GetCompressionOptions(CompressionOptions& options) { Buffer().GetCompressionOptions(options); }

// The buffer checks and takes the new options first; the attribute follows
// only when it accepted them.
template <typename Change>
void CImage::ChangeOptions(Change change)
{
    // The current options are read first so that the change touches one field and the others go
    // back as they were.
    CompressionOptions options;
    Buffer().GetCompressionOptions(options);
    change(options);
    Buffer().SetCompressionOptions(options);
}

void CImage::SetCompressionType(int32_t value)
{
    // If the buffer refuses the value by raising, the next line is not reached and the attribute
    // keeps its old value, so the two still agree.
    ChangeOptions([value](CompressionOptions& options) { options.Method = value; });
    ImageData().SetCompressionType(value);
}

void CImage::SetCompressionQuality(float value)
{
    ChangeOptions([value](CompressionOptions& options) { options.Quality = value; });
    ImageData().SetCompressionQuality(value);
}

void CImage::SetCompressionSize(float value)
{
    ChangeOptions([value](CompressionOptions& options) { options.ScalePercent = value; });
    ImageData().SetCompressionSize(value);
}

int32_t CImage::GetCompressionType() { return ImageData().GetCompressionType(); }
float CImage::GetCompressionQuality() { return ImageData().GetCompressionQuality(); }
float CImage::GetCompressionSize() { return ImageData().GetCompressionSize(); }

Publishable* CImage::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeImage); }

void CImage::GetSharedBufferGuid(Guid& guid) const { Buffer().GetGuid(guid); }
void CImage::SetSharedBufferGuid(const Guid& guid) { Buffer().SetGuid(guid); }

void CImage::LoadPublishable(const Publishable& source)
{
    // The base loads the attributes first; the lines below read them back.
    CImageBase::LoadPublishable(source);
    if (!IsClientMode())
        return;
    // These look like no effect, but each setter also writes the buffer: the value just loaded
    // into the attribute is carried over to the compression options.
    SetCompressionType(GetCompressionType());
    SetCompressionQuality(GetCompressionQuality());
    SetCompressionSize(GetCompressionSize());
    // The authoring host learns the stored size and quality of the image.
    const int32_t message[3] = {static_cast<int32_t>(GetPlayerId()), std::bit_cast<int32_t>(GetCompressionSize()),
                                std::bit_cast<int32_t>(GetCompressionQuality())};
    // A local copy, so the broadcast is given a pointer to this variable and not to the image's
    // own id.
    Guid guid = *GetGuid();
    BroadcastRegistry::Instance().Broadcast(message, &guid);
}

void CImage::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kImageSource, __LINE__);
    // Copying onto itself or from another type does nothing and reports nothing.
    if (other == this || other->GetTypeCode() != kTypeImage)
        return;
    const auto* image = dynamic_cast<const CImage*>(other);
    if (!image)
        return;
    CImageBase::CopyFrom(other);
    // The handle is copied, not the pixels: both images then share one buffer, and compression
    // options set through either reach it. The attribute of the other image does not follow such a
    // change.
    SetBufferHandle(image->GetBufferHandle());
}
