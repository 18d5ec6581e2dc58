/*
 * Registers the creator of group assets under the group type code.
 */
#include "Core/VirtualAssets/CVGroup.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVGroup> g_creatorOfCVGroup(kTypeGroup);
} // namespace
