#pragma once
// The virtual asset of a positioned sound.
#include "Core/VirtualAssets/CVNode.h"
#include "Core/VirtualAssets/SoundAttributeTable.h"

class CVSound : public VAssetOf<CVSound, CVNode, SoundAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    // Duration in whole milliseconds; 0 without a data object.
    virtual int64_t GetDurationMs();
};
