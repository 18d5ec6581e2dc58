#pragma once
// The video attributes on top of the image level: a video table also finds
// every image and asset attribute.
#include "Core/VirtualAssets/ImageAttributeTable.h"
#include "Core/VirtualAssets/VideoPublishable.h"

class VideoAttributeTable : public AttributeTableLevel<VideoAttributeTable, ImageAttributeTable> {
public:
    using Owner = VideoPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_VIDEO_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
