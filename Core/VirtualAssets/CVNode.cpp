#include "Core/VirtualAssets/CVNode.h"

#include "Core/VirtualAssets/TypeComponentInterfaces.h"

void CVNode::GetLocalTransform(Matrix4x4*& transform)
{
    if (auto* node = dynamic_cast<INodeComponent*>(HeldComponent()))
        node->GetLocalTransform(transform);
}

void CVNode::SetDisplayEntry(int32_t entry, void* data, uint32_t color)
{
    if (auto* node = dynamic_cast<INodeComponent*>(GetComponent()))
        node->SetDisplayEntry(entry, data, color);
}

void CVNode::WindowPointToRay(int32_t x, float scale, int32_t y)
{
    if (auto* node = dynamic_cast<INodeComponent*>(HeldComponent()))
        node->WindowPointToRay(x, scale, y);
}
