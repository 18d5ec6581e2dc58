#include "Core/VirtualAssets/CVMaterial.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVMaterial> g_creator(kTypeMaterial);
} // namespace
