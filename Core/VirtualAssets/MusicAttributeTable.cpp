/*
 * Ties the music type code to creators for its table and its data object.
 */
#include "Core/VirtualAssets/MusicAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<MusicAttributeTable> g_musicTableCreator(kTypeMusic);
PublishableCreatorOf<MusicPublishable> g_musicPublishableCreator(kTypeMusic);
} // namespace
