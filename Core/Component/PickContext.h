#pragma once
// The record of one hit test: the window point, the ray each layer sets from
// its camera, the nodes being walked and the nearest hit found so far.
#include "Core/Utility/Vector3.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class CAsset;
class CNode;

class PickContext {
public:
    PickContext(int32_t pointX, int32_t pointY, bool forcedWalk) : x(pointX), y(pointY), forced(forcedWalk) {}

    bool HasHit() const noexcept { return hitDistance != FLT_MAX; }

    int32_t x = 0;
    int32_t y = 0;
    // Every node is walked, whatever its flags.
    bool forced = false;
    bool twoSided = false;
    std::vector<CNode*> path;
    Vector3 rayOrigin;
    Vector3 rayDirection;
    std::vector<CAsset*> hitPath;
    int32_t hitSubset = -1;
    float hitDistance = FLT_MAX;
    Vector3 hitPoint;
};
