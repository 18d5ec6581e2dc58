#pragma once
// The virtual asset of an image. Only the compression attributes have typed
// access; the image size comes from the component.
#include "Core/VirtualAssets/ImageAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class CVImage : public VAssetOf<CVImage, VAsset, ImageAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    TUVIK_VASSET_TYPED_ACCESS_OF(ImagePublishable, CompressionType)
    TUVIK_VASSET_TYPED_ACCESS_OF(ImagePublishable, CompressionQuality)
    TUVIK_VASSET_TYPED_ACCESS_OF(ImagePublishable, CompressionSize)

    // The component's image height and width; 0 without a component.
    int32_t QueryImageBufferA();
    int32_t QueryImageBufferB();
};
