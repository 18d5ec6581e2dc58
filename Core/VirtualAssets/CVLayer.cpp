#include "Core/VirtualAssets/CVLayer.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVLayer> g_creator(kTypeLayer);
} // namespace
