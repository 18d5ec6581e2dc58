#pragma once
// The virtual asset of a streamed music track: it hands the component the
// presentation's base URL and starts the stream when it becomes active.
#include "Core/VirtualAssets/MusicAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class CVMusic : public VAssetOf<CVMusic, VAsset, MusicAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    void BindComponent() override;
    void LoadMedia() override;
    bool IsMediaLoaded() override;

    // Duration in whole milliseconds; 0 without a data object.
    virtual int64_t GetDurationMs();
};
