#pragma once
// What a virtual asset asks of the component it drives. The component model
// implements it; the asset holds a counted reference.
#include "Core/Utility/RefCounted.h"

#include <cstdint>

class CEvent;
class Guid;
class Publishable;
class VAsset;

class IAssetComponent : public RefCounted {
public:
    virtual uint32_t GetTypeCode() const = 0;
    // Applies the local time last given with SetLocalTime.
    virtual void ApplyTime() = 0;
    virtual bool IsTimeDriven() const = 0;
    virtual void SetLocalTime(int32_t ms) = 0;
    virtual void SavePublishable(Publishable& target) = 0;
    virtual void LoadPublishable(const Publishable& source) = 0;
    virtual void SetGuid(const Guid& guid) = 0;
    virtual uint32_t GetPlayerId() const = 0;
    virtual void BubbleEvent(CEvent* event) = 0;
    virtual void ResortChildren(uint32_t typeCode) = 0;
    virtual void AddChild(IAssetComponent* child) = 0;
    virtual void RemoveChild(IAssetComponent* child) = 0;
    // A new component, owned by the caller.
    virtual IAssetComponent* Clone(bool deep) = 0;
    virtual void PauseTree() = 0;
    virtual void ResumeTree() = 0;
    // The back pointer to the driving asset; null clears it.
    virtual void SetVirtualAsset(VAsset* asset) = 0;
};
