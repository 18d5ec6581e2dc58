/*
 * Registers the group adapter's creator under the group type code and keeps the group pointer
 * typed, so GetGroup needs no cast.
 */
#include "Core/Component/GroupAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Group.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
AdapterCreatorOf<CGroupAdapter, CGroup> g_adapterCreatorOfGroupAdapter(kTypeGroup);
} // namespace

CGroupAdapter::CGroupAdapter(CGroup* component) : CNodeAdapter(component), typed_(component) {}

