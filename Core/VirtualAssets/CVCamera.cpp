#include "Core/VirtualAssets/CVCamera.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVCamera> g_creator(kTypeCamera);
} // namespace
