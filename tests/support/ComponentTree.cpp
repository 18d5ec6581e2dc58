/*
 * Empties the child lists of the scene and of each owned component before the members free them.
 */
#include "tests/support/ComponentTree.h"

#include "Core/Utility/ComponentTypeCode.h"

ComponentTree::ComponentTree(const Rect& renderRect)
    : scene(MakeComponent<CScene>(kTypeScene)), frames(renderRect)
{
}

ComponentTree::~ComponentTree()
{
    scene->RemoveAllChildren(true);
    for (auto& component : owned_)
        component->RemoveAllChildren(true);
}
