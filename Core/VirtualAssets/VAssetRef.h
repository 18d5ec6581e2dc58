#pragma once
// A counted weak reference to a virtual asset: it answers the asset while
// the asset lives and null once it is gone, so a holder that does not own
// the asset (a script object) never reaches a deleted one.
#include <memory>
#include <utility>

class VAsset;

class VAssetRef {
public:
    VAssetRef() = default;
    explicit VAssetRef(std::shared_ptr<VAsset* const> lifeline) noexcept : lifeline_(std::move(lifeline)) {}

    VAsset* Get() const noexcept { return lifeline_ ? *lifeline_ : nullptr; }
    // Where Get reads the asset from, for a walk that fetches ahead.
    const void* GetLifelineAddress() const noexcept { return lifeline_.get(); }
    void Reset() noexcept { lifeline_.reset(); }

private:
    std::shared_ptr<VAsset* const> lifeline_;
};
