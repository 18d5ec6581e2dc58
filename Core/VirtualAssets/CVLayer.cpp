#include "Core/VirtualAssets/CVLayer.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVLayer> g_creator(kTypeLayer);
} // namespace
