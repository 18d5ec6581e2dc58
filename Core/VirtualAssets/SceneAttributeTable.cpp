/*
 * Sets up the creators of the scene's attribute table and data object under its type code.
 */
#include "Core/VirtualAssets/SceneAttributeTable.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<SceneAttributeTable> g_sceneTableCreator(kTypeScene);
PublishableCreatorOf<ScenePublishable> g_scenePublishableCreator(kTypeScene);
} // namespace
