#include "Core/VirtualAssets/CVCamera.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVCamera> g_creator(kTypeCamera);
} // namespace
