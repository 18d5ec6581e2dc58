/*
 * Static objects, constructed when the module loads, pair kTypeSound with creators for its
 * attribute table and data object.
 */
#include "Core/VirtualAssets/SoundAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<SoundAttributeTable> g_soundTableCreator(kTypeSound);
PublishableCreatorOf<SoundPublishable> g_soundPublishableCreator(kTypeSound);
} // namespace
