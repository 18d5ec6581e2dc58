/*
 * Passes transform, display and window-to-local calls on to the node component, and does nothing
 * when the component is missing or of another kind.
 */
#include "Core/VirtualAssets/CVNode.h"

#include "Core/VirtualAssets/TypeComponentInterfaces.h"

// Without a node component the caller's pointer stays untouched, so it should hold a known value
// before the call.
void CVNode::GetLocalTransform(Matrix4x4*& transform)
{
    if (auto* node = dynamic_cast<INodeComponent*>(HeldComponent()))
        node->GetLocalTransform(transform);
}

void CVNode::SetDisplayEntry(bool enabled, bool which, const Color* color)
{
    if (auto* node = dynamic_cast<INodeComponent*>(GetComponent()))
        node->SetDisplayEntry(enabled, which, color);
}

void CVNode::WindowToLocal(int32_t x, int32_t y, float depthOffset, Vector3* out)
{
    // As with the transform, out is not written when there is no node component.
    if (auto* node = dynamic_cast<INodeComponent*>(HeldComponent()))
        node->WindowToLocal(x, y, depthOffset, out);
}
