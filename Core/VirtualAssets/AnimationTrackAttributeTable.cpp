/*
 * Defines two static creators, both given kTypeAnimationTrack: one for the attribute table, one
 * for the data object.
 */
#include "Core/VirtualAssets/AnimationTrackAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<AnimationTrackAttributeTable> g_animationTrackTableCreator(kTypeAnimationTrack);
PublishableCreatorOf<AnimationTrackPublishable> g_animationTrackPublishableCreator(kTypeAnimationTrack);
} // namespace
