/*
 * Notes each render object with the matrix, opacity, layer count and bounds that the walk has at
 * that moment. The cast is unchecked, so the traversal must be a CTraversalStack.
 */
#include "tests/support/RecordingRenderContext.h"

#include "Core/Component/TraversalStack.h"
#include "Core/RenderInterface/RenderObject.h"

void RecordingRenderContext::AddRenderItems(RenderObject* object, RenderTraversal* traversal)
{
    // The frame walk hands over its own traversal stack.
    const auto& walk = static_cast<const CTraversalStack&>(*traversal);
    items.push_back({object, object->GetClassCode(), walk.matrixStack.Top(), walk.opacityStack.Top(), walk.layerCount,
                     walk.nodeBounds});
}
