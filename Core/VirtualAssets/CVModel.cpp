/*
 * Registers the creator of model assets under the model type code.
 */
#include "Core/VirtualAssets/CVModel.h"

#include "Core/Utility/VAssetCreator.h"

namespace {
VAssetCreatorOf<CVModel> g_creatorOfCVModel(kTypeModel);
} // namespace
