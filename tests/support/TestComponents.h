#pragma once
// Components of any type code for the component-model tests, standing in for
// the types whose own classes come later: a plain asset, a node, a behavior
// that can claim a mouse handler and records the events it is handed, and a
// node that records its pick walks.
#include "Core/Component/Asset.h"
#include "Core/Component/Node.h"

#include <functional>
#include <memory>
#include <vector>

constexpr int32_t kTestPlayerId = 7;
constexpr int32_t kTestPresentationId = 3;

class TestAsset : public CAsset {
public:
    explicit TestAsset(uint32_t typeCode, const char16_t* typeName = u"Test") : CAsset(typeName, typeCode) {}
    Publishable* CreatePublishable() override;
    void OnActivationChanged(bool activated) override;
    void OnParentActiveChanged(bool active) override { parentActiveChanges.push_back(active); }
    void OnBehaviorEvent(CEvent* event, int32_t) override { events.push_back(event); }
    bool Update(FrameContext& frame) override;

    void SetMouseHandler(bool handles) { SetInteractive(handles); }

    std::vector<CEvent*> events;
    std::vector<bool> parentActiveChanges;
    int32_t updates = 0;
    // Shared by several components to see the order of activation changes.
    std::vector<const CAsset*>* activationOrder = nullptr;
};

class TestNode : public CNode {
public:
    explicit TestNode(uint32_t typeCode, const char16_t* typeName = u"Node") : CNode(typeName, typeCode) {}
    Publishable* CreatePublishable() override;
    bool Traverse(PickContext& pick) override;

    // Called after every walk of the node, visited or not, e.g. to record a
    // hit.
    std::function<void(PickContext&)> onTraverse;
    // The walks that visited the node.
    int32_t visits = 0;
};

// A new initialised component of the code: a TestNode for scene-node codes.
std::unique_ptr<CAsset> MakeTestComponent(uint32_t typeCode);
std::unique_ptr<TestNode> MakeTestNode(uint32_t typeCode);
std::unique_ptr<TestAsset> MakeTestAsset(uint32_t typeCode);
