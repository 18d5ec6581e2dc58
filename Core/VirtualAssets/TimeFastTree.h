#pragma once
// Pushes one frame's time from the root down through the time nodes and
// collects the nodes that want a per-frame callback, in pre-order.
#include "Core/VirtualAssets/FastTree.h"

class VTimeAspect;

class TimeFastTree : public FastTree {
public:
    virtual bool Propagate(int32_t frameTime, int32_t parentTime, VTimeAspect* node,
                           std::vector<VTimeAspect*>& collected);
    // Raises E_FAIL without a root.
    virtual bool Update(int32_t frameTime, std::vector<VTimeAspect*>& collected);
    virtual void SetCollectCallbacks(bool collect) { collect_ = collect; }
    virtual bool GetCollectCallbacks() const { return collect_; }

private:
    bool collect_ = false;
};
