#pragma once
// The data object of every scene-node type: the asset values plus position,
// rotation, scale, pivot and clickable. The four value objects are shared:
// whoever holds another handle on one sees every change. Their setters
// count each replacement (TransformValueVersion).
#include "Core/VirtualAssets/Publishable.h"

#define TUVIK_NODE_ATTRIBUTES(X)                                    \
    X(32, Position, SharedVector, (0.0f, 0.0f, 0.0f), Custom)       \
    X(33, Rotation, SharedRotation, (0.0f, 0.0f, 0.0f), Custom)     \
    X(34, Scale, SharedVector, (1.0f, 1.0f, 1.0f), Custom)          \
    X(35, Pivot, SharedVector, (0.0f, 0.0f, 0.0f), Custom)          \
    X(36, Clickable, bool, (true), Plain)

class NodePublishable : public Publishable {
public:
    explicit NodePublishable(uint32_t typeCode) : Publishable(typeCode) {}

    TUVIK_NODE_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    void PrefetchHeldValues() const noexcept override;
    NodePublishable* AsNodePublishable(int32_t) { return this; }

private:
    TUVIK_NODE_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
