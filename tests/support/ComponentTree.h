#pragma once
// A scene and the components a test attaches below it, all owned here and
// detached before any is freed (child lists hold plain pointers), with a
// frame to walk the tree.
#include "Core/Component/Scene.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TestFrame.h"

#include <memory>
#include <vector>

class ComponentTree {
public:
    explicit ComponentTree(const Rect& renderRect = Rect{0, 0, 640, 480});
    ~ComponentTree();
    ComponentTree(const ComponentTree&) = delete;
    ComponentTree& operator=(const ComponentTree&) = delete;

    // A new component of the type attached to the parent.
    template <typename Component>
    Component& Add(CAsset& parent, uint32_t typeCode)
    {
        auto made = MakeComponent<Component>(typeCode);
        Component& component = *made;
        owned_.push_back(std::move(made));
        parent.AddChild(&component);
        return component;
    }
    // Takes a component the test made; attaches it when a parent is given.
    template <typename Component>
    Component& Adopt(std::unique_ptr<Component> made, CAsset* parent)
    {
        Component& component = *made;
        owned_.push_back(std::move(made));
        if (parent)
            parent->AddChild(&component);
        return component;
    }
    void Run() { frames.Run(*scene); }

    std::unique_ptr<CScene> scene;
    TestFrame frames;

private:
    std::vector<std::unique_ptr<CAsset>> owned_;
};
