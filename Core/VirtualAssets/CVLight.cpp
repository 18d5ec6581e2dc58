/*
 * Registers the creator of light assets under the light type code.
 */
#include "Core/VirtualAssets/CVLight.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVLight> g_creatorOfCVLight(kTypeLight);
} // namespace
