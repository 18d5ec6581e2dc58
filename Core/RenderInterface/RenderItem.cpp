#include "Core/RenderInterface/RenderItem.h"

RenderItem RenderItem::FromTraversal(RenderObject* object, const RenderTraversal& traversal)
{
    RenderItem item;
    item.worldTransform = traversal.WorldTransform();
    item.position = traversal.BoundsCenter();
    item.position.Transform(item.worldTransform, true);
    item.drawOrder = traversal.LayerOrder();
    item.transparent = traversal.TransparentModel() ? 1 : 0;
    item.object = object;
    return item;
}
