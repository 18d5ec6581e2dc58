/*
 * Constructs the image's table and data object creators during static initialization, both under
 * kTypeImage.
 */
#include "Core/VirtualAssets/ImageAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<ImageAttributeTable> g_imageTableCreator(kTypeImage);
PublishableCreatorOf<ImagePublishable> g_imagePublishableCreator(kTypeImage);
} // namespace
