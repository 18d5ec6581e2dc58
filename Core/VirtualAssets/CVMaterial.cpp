#include "Core/VirtualAssets/CVMaterial.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVMaterial> g_creator(kTypeMaterial);
} // namespace
