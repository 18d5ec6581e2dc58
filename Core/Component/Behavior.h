#pragma once
// Attaches a script to its parent component. The component runs nothing
// itself: it keeps the script, name, version and parameter definitions in a
// buffer shared by every instance of one library item, keeps this
// instance's parameter values in its data object, records which events the
// script handles (once the script world has run it) and forwards those
// events that reach it to the script world.
#include "Core/Component/Asset.h"
#include "Core/Component/BehaviorBuffer.h"
#include "Core/Component/SharedBufferHolder.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

#include <array>

class BehaviorPublishable;

class CBehavior : public CAsset, public SharedBufferHolder<CBehaviorBuffer>, public IBehaviorComponent {
public:
    using ParameterMap = CBehaviorBuffer::ParameterMap;
    static constexpr int32_t kEventCount = 22;
    static constexpr int32_t kOnUpdate = 13;
    static constexpr int32_t kOnAttach = 16;
    static constexpr int32_t kOnDetach = 17;

    CBehavior();
    ~CBehavior() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    // Shares the other behavior's buffer; this instance keeps its values.
    void CopyFrom(const CAsset* other) override;
    Publishable* CreatePublishable() override;
    // A non-zero argument dispatches at once, zero queues for the next tick.
    void OnBehaviorEvent(CEvent* event, int32_t immediate) override;
    void NotifyAttached(CAsset* parent) override;
    void NotifyDetached(CAsset* parent) override;
    void SetParameter(const WideString& name, const CBVSParam& value) override;
    void RemoveParameter(const WideString& name) override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetBuffer()->GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;

    virtual bool IsBehavior() const { return true; }
    void SetBehaviorName(const WideString& text);
    void SetScriptText(const char16_t* text);
    WideString GetScriptText() const;
    void GetScriptText(WideString& text) override { text = GetScriptText(); }
    void ClearParameters();
    void AddParameter(const WideString& name, const CBVSParam& parameter);
    // Exactly the given names: parameters already held keep their values,
    // new ones take the given defaults.
    void SetParameterList(const ParameterMap& parameters);
    void GetParameterList(ParameterMap& parameters) const;
    // 0 when there is no such parameter.
    int32_t GetParameterType(const WideString& name) const;
    // The script handles the event of that id (1 to 21); mouse events make
    // the behavior interactive.
    void SetHandlerFlag(int32_t eventId);
    bool HasHandler(int32_t eventId) const noexcept;
    int32_t GetVersion() const;
    void SetVersion(int32_t value);
    bool IsInteractive() const noexcept { return CAsset::IsInteractive(); }
    void SetInteractive(bool flag) noexcept { CAsset::SetInteractive(flag); }
    bool GetNeedsUpdate() override { return needsUpdate_; }
    void SetNeedsUpdate(bool needsUpdate) override { needsUpdate_ = needsUpdate; }

private:
    BehaviorPublishable& BehaviorData(int32_t line) const;
    bool ForwardsEvents() const;
    void RaiseEvent(int32_t eventId, bool immediate);

    std::array<bool, kEventCount> handlerFlags_{};
    BehaviorPublishable* behaviorData_ = nullptr;
    bool needsUpdate_ = false;
};
