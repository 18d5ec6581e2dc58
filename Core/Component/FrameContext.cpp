/*
 * Keeps the update path and each listed component's pointer back to this frame in step: entering
 * sets the pointer, leaving clears it.
 */
#include "Core/Component/FrameContext.h"

#include "Core/Component/Asset.h"

#include <cstdlib>

FrameContext::~FrameContext()
{
    // Clears the back pointers, so no component still on the path names a destroyed frame.
    CutPathTo(0);
}

void FrameContext::EnterPath(CAsset& asset)
{
#ifndef NDEBUG
    // Listed once at a time: a walk never enters a component it is inside.
    if (asset.frameContext_)
        std::abort();
#endif
    updatePath_.push_back({&asset, 0, 0});
    asset.frameContext_ = this;
}

CAsset* FrameContext::LeavePath() noexcept
{
    // The path must not be empty.
    CAsset* asset = updatePath_.back().asset;
    updatePath_.pop_back();
    if (asset)
        asset->frameContext_ = nullptr;
    return asset;
}

void FrameContext::CutPathTo(size_t depth) noexcept
{
    while (updatePath_.size() > depth)
        LeavePath();
    CheckPathListing();
}

void FrameContext::ForgetOnPath(const CAsset& asset) noexcept
{
    // The step is emptied, not erased, so the depths of the steps around it stay valid for the
    // walk.
    for (UpdateStep& step : updatePath_) {
        if (step.asset == &asset)
            step.asset = nullptr;
    }
}

void FrameContext::CheckPathListing() const
{
#ifndef NDEBUG
    for (const UpdateStep& step : updatePath_) {
        if (step.asset && step.asset->frameContext_ != this)
            std::abort();
    }
#endif
}
