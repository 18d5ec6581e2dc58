/*
 * Registers the creators of the camera's attribute table and data object under one type code
 * during static initialisation.
 */
#include "Core/VirtualAssets/CameraAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<CameraAttributeTable> g_cameraTableCreator(kTypeCamera);
PublishableCreatorOf<CameraPublishable> g_cameraCreator(kTypeCamera);
} // namespace
