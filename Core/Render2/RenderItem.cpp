/*
 * Takes one render item from the tops of the traversal's stacks, carrying the bounds centre into
 * world space with the transform copied just before it.
 */
#include "Core/Render2/RenderItem.h"

#include "Core/Component/TraversalStack.h"

RenderItem RenderItem::FromTraversal(RenderObject* object, const CTraversalStack& traversal)
{
    RenderItem item;
    item.worldTransform = traversal.matrixStack.Top();
    item.position = traversal.boundsStack.Top().GetCenter();
    item.position.Transform(item.worldTransform, true);
    item.drawOrder = traversal.layerCount;
    item.transparent = traversal.modelStack.Top() ? 1 : 0;
    item.object = object;
    return item;
}
