#include "tests/support/RecordingRenderContext.h"

#include "Core/Component/TraversalStack.h"
#include "Core/Render2/RenderObject.h"

void RecordingRenderContext::AddRenderItems(RenderObject* object, CTraversalStack* traversal)
{
    items.push_back({object, object->GetClassCode(), traversal->matrixStack.Top(), traversal->opacityStack.Top(),
                     traversal->layerCount, traversal->nodeBounds});
}
