#include "Core/VirtualAssets/CVGroup.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVGroup> g_creator(kTypeGroup);
} // namespace
