#pragma once
// A presentation event handed to scripts: id, kind mask, handler name and
// the component it is about. Reference-counted; it may cross threads.
#include "Common/Code/WideString.h"
#include "Core/Utility/RefCounted.h"

class IAssetComponent;

class CEvent : public RefCounted {
public:
    CEvent(int32_t id, uint32_t kind, const char16_t* name) : id_(id), kind_(kind), name_(name) {}

    int32_t GetId() const { return id_; }
    uint32_t GetKind() const { return kind_; }
    const WideString& GetName() const { return name_; }
    const WideString& GetText1() const { return text1_; }
    const WideString& GetText2() const { return text2_; }
    // Not owned: the component outlives the event's delivery.
    void SetTarget(IAssetComponent* target) { target_ = target; }
    IAssetComponent* GetTarget() const { return target_; }

private:
    int32_t id_;
    uint32_t kind_;
    WideString name_;
    WideString text1_;
    WideString text2_;
    IAssetComponent* target_ = nullptr;
};

namespace EventFactory {
constexpr int32_t kOnBuffered = 18;
constexpr int32_t kOnMediaError = 21;
// A new event holding one reference for the caller, with empty texts.
// Raises 0x80042AF9 for an id it cannot make.
void CreateEvent(int32_t eventId, const char16_t* text1, const char16_t* text2, CEvent** event);
} // namespace EventFactory
