#pragma once
// Drives one number of its parent over presentation time: each frame the
// key curve is evaluated at the track's local time and the value written
// through the binding that the Property attribute names (an attribute of the
// parent, or a parameter of a parent behavior, with an optional component
// letter after the last dot). Tracks made from one library item share the
// curve. The binding follows the Property only when the track is attached.
#include "Core/Component/Asset.h"
#include "Core/Component/KeyCurve.h"
#include "Core/Component/SharedBufferHolder.h"
#include "Core/Component/TrackBinding.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

#include <memory>

class AnimationTrackPublishable;

class CAnimationTrack : public CAsset, public SharedBufferHolder<CKeyCurve>, public IAnimationTrackComponent {
public:
    CAnimationTrack();
    // The asset part as CopyFrom copies it, with a new empty curve of its own
    // and no binding.
    CAnimationTrack(const CAnimationTrack& other);
    CAnimationTrack& operator=(const CAnimationTrack&) = delete;
    ~CAnimationTrack() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    // Shares the other track's curve; the binding stays as it is.
    void CopyFrom(const CAsset* other) override;
    // Applies the time only for a track no virtual asset drives.
    bool EnterUpdate(FrameContext& frame) override;
    bool IsTimeDriven() const override { return true; }
    void ApplyTime() override;
    Publishable* CreatePublishable() override;
    // Binds to the new parent's target.
    void NotifyAttached(CAsset* parent) override;
    void NotifyDetached(CAsset* parent) override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetBuffer()->GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;

    // Rebuilds the binding from the Property text and the current parent.
    void BindTarget();
    virtual bool IsAnimationTrack() const { return true; }
    CKeyCurve* GetKeyCurve() override { return GetBuffer(); }
    WideString GetPropertyName();
    // Takes effect at the next attachment.
    void SetPropertyName(const WideString& text);
    TrackBinding* GetBinding() const noexcept { return binding_.get(); }

private:
    AnimationTrackPublishable& TrackData() const;

    AnimationTrackPublishable* trackData_ = nullptr;
    std::unique_ptr<TrackBinding> binding_;
};
