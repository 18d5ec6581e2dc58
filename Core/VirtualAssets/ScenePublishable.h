#pragma once
// The data object of a presentation's root scene: its background colour,
// render percentage and whether the whole presentation loops.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/Publishable.h"

// RenderPercentage has no authored default; full rendering is the fixed start.
#define TUVIK_SCENE_ATTRIBUTES(X)                                          \
    X(37, BackgroundColor, SharedColor, (0.0f, 0.0f, 0.0f, 0.0f), Plain)   \
    X(38, RenderPercentage, float, (100.0f), Plain)                        \
    X(39, LoopPresentation, bool, (true), Plain)

class ScenePublishable : public Publishable {
public:
    ScenePublishable() : Publishable(kTypeScene) {}

    TUVIK_SCENE_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    ScenePublishable* AsScenePublishable(int32_t) { return this; }

private:
    TUVIK_SCENE_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
