/*
 * Registers the creator of layer assets under the layer type code.
 */
#include "Core/VirtualAssets/CVLayer.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVLayer> g_creatorOfCVLayer(kTypeLayer);
} // namespace
