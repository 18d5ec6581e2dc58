#pragma once
// The plain grouping node: a transform, an opacity that multiplies into
// everything below it, and the point at which behaviors with mouse handlers
// make a subtree clickable.
#include "Core/Component/Node.h"

class GroupPublishable;

class CGroup : public CNode {
public:
    CGroup();

    void CopyFrom(const CAsset* other) override;
    Publishable* CreatePublishable() override;
    void UpdateInteractiveFlag(FrameContext& frame) override;
    float* GetOpacityFraction() override;

    // Tells the data object's observer.
    virtual void SetOpacityFraction(float fraction);
    virtual float GetOpacity();
    // Stores the percent and the fraction, silently.
    virtual void SetOpacity(float percent);

protected:
    bool AcceptsData(Publishable* data) const override;

private:
    GroupPublishable& GroupData() const;
};
