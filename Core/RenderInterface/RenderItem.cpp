/*
 * Copies the walk's state into a render item, then moves the bounds centre into world space.
 */
#include "Core/RenderInterface/RenderItem.h"

RenderItem::RenderItem(RenderObject* renderObject, const RenderTraversal& traversal)
    : worldTransform(traversal.WorldTransform()),
      position(traversal.BoundsCenter()),
      drawOrder(traversal.LayerOrder()),
      transparent(traversal.TransparentModel() ? 1 : 0),
      object(renderObject)
{
    position.Transform(worldTransform, true);
}
