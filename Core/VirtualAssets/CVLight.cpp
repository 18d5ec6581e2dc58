#include "Core/VirtualAssets/CVLight.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVLight> g_creator(kTypeLight);
} // namespace
