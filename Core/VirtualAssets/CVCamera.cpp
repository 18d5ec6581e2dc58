/*
 * Registers the creator of camera assets under the camera type code.
 */
#include "Core/VirtualAssets/CVCamera.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVCamera> g_creatorOfCVCamera(kTypeCamera);
} // namespace
