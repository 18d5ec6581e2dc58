#pragma once
// An occurrence a behavior script can handle: input, the page's commands,
// load and media notices, frame and attach notices. Reference-counted (the
// count is atomic: events are made on the host's thread and handled on the
// control thread). The two texts are the event's own copies, freed with it.
#include "Common/Code/WideString.h"
#include "Core/Utility/RefCounted.h"

#include <cstdint>

class IAssetComponent;

class CEvent : public RefCounted {
public:
    CEvent() = default;
    CEvent(int32_t id, uint32_t kind, const char16_t* name) : id_(id), kind_(kind), name_(name) {}

    int32_t GetId() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    WideString GetName() const { return name_; }
    void SetName(const WideString& name) { name_ = name; }
    bool HasName(const char16_t* name) const { return name_.EqualsText(name); }
    // Not owned: the component outlives the event's delivery. None means
    // the presentation's root scene.
    IAssetComponent* GetTarget() const { return target_; }
    void SetTarget(IAssetComponent* target) { target_ = target; }
    uint32_t GetKind() const { return kind_; }
    void SetKind(uint32_t kind) { kind_ = kind; }
    // The onCommand event's command and parameter: copied when set, null
    // when none was given.
    const char16_t* GetParam1() const { return TextOf(param1_); }
    void SetParam1(const char16_t* text) { CopyText(param1_, text); }
    const char16_t* GetParam2() const { return TextOf(param2_); }
    void SetParam2(const char16_t* text) { CopyText(param2_, text); }

private:
    struct OwnedText {
        WideString text;
        bool given = false;
    };
    static const char16_t* TextOf(const OwnedText& owned) { return owned.given ? owned.text.GetText() : nullptr; }
    static void CopyText(OwnedText& owned, const char16_t* text)
    {
        owned.given = text != nullptr;
        owned.text = text ? text : u"";
    }

    int32_t id_ = 0;
    uint32_t kind_ = 0;
    WideString name_;
    IAssetComponent* target_ = nullptr;
    OwnedText param1_;
    OwnedText param2_;
};

// A mouse event at a cursor position.
class CMouseEvent : public CEvent {
public:
    int32_t x = 0;
    int32_t y = 0;
};

// A key event; the flags are 0 or 1.
class CKeyEvent : public CEvent {
public:
    char16_t character = 0;
    int32_t keyCode = 0;
    uint8_t shift = 0;
    uint8_t control = 0;
    uint8_t capsLock = 0;
    uint8_t alt = 0;
};
