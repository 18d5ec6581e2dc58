#pragma once
// The data object of a script: the asset values only; its authored
// parameters live in the parameter map.
#include "Core/VirtualAssets/Publishable.h"

#define TUVIK_BEHAVIOR_ATTRIBUTES(X)

class BehaviorPublishable : public Publishable {
public:
    BehaviorPublishable();

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    BehaviorPublishable* AsBehaviorPublishable(int32_t) { return this; }
};
