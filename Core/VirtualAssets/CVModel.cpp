#include "Core/VirtualAssets/CVModel.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVModel> g_creator(kTypeModel);
} // namespace
