#include "Core/VirtualAssets/CameraPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

CameraPublishable::CameraPublishable() : NodePublishable(kTypeCamera)
{
    // A camera starts back from the origin, looking at it; set in place, so
    // nobody is told.
    GetPosition()->SetZ(-600.0f);
}

TUVIK_PUBLISHABLE_ASSIGN(CameraPublishable, NodePublishable, TUVIK_CAMERA_ATTRIBUTES)

Publishable* CameraPublishable::Clone() const
{
    auto* copy = new CameraPublishable;
    copy->Assign(*this);
    return copy;
}
