/*
 * Registers the creator of material assets under the material type code.
 */
#include "Core/VirtualAssets/CVMaterial.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVMaterial> g_creatorOfCVMaterial(kTypeMaterial);
} // namespace
