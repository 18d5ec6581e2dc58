#include "Core/VirtualAssets/CVModel.h"

#include "Core/VirtualAssets/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVModel> g_creator(kTypeModel);
} // namespace
