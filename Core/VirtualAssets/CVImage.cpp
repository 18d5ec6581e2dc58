/*
 * Registers the image asset's creator and reads the image size from the component, giving 0 when
 * that is not an image component.
 */
#include "Core/VirtualAssets/CVImage.h"

#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVImage> g_creatorOfCVImage(kTypeImage);
} // namespace

// A gives the height and B the width, so a caller wanting width by height asks B first.
int32_t CVImage::QueryImageBufferA()
{
    auto* image = dynamic_cast<IImageComponent*>(GetComponent());
    return image ? image->GetImageHeight() : 0;
}

int32_t CVImage::QueryImageBufferB()
{
    auto* image = dynamic_cast<IImageComponent*>(GetComponent());
    return image ? image->GetImageWidth() : 0;
}
