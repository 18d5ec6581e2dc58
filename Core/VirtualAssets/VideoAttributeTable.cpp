/*
 * Two file-level objects, built at static initialization, give the video type number its attribute
 * table creator and its data object creator.
 */
#include "Core/VirtualAssets/VideoAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<VideoAttributeTable> g_videoTableCreator(kTypeVideo);
PublishableCreatorOf<VideoPublishable> g_videoPublishableCreator(kTypeVideo);
} // namespace
