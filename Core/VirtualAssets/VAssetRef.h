#pragma once
// A counted weak reference to a virtual asset: it answers the asset while
// the asset lives and null once it is gone, so a holder that does not own
// the asset (a script object) never reaches a deleted one.
#include "Common/Code/QVSharedPtr.h"

#include <utility>

class VAsset;

class VAssetRef {
public:
    VAssetRef() = default;
    explicit VAssetRef(QVSharedPtr<VAsset*> lifeline) noexcept : lifeline_(std::move(lifeline)) {}

    VAsset* Get() const noexcept
    {
        VAsset* const* cell = lifeline_.Get();
        return cell ? *cell : nullptr;
    }
    // Where Get reads the asset from, for a walk that fetches ahead.
    const void* GetLifelineAddress() const noexcept { return lifeline_.BlockAddress(); }
    void Reset() noexcept { lifeline_.Release(); }

private:
    QVSharedPtr<VAsset*> lifeline_;
};
