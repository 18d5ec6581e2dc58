#pragma once
// Script classes made with the class template for tests, standing in for
// the classes a world initialises: each records every object its Create
// makes (class id, construction tag, argument count). "Color" has one
// tiny-id property of each value type and a method.
#include "Core/DOM/ScriptClassEntry.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <string>
#include <vector>

struct CreatedScriptObject {
    int32_t classId;
    int32_t tag;
    uint32_t argumentCount;
};

// Every Create of the test classes, in order.
std::vector<CreatedScriptObject>& CreatedScriptObjects();
// Natives of the test classes deleted while the collector ran (never, when
// deletions wait for a safe point as they must).
int32_t& ScriptObjectsDeletedInCollection();

template <typename Self>
class RecordedScriptClass : public BaseScriptObjectImpl<Self> {
public:
    RecordedScriptClass(JSContext* context, JSObject* object) : BaseScriptObjectImpl<Self>(context, object) {}
    ~RecordedScriptClass() override
    {
        if (JS::RuntimeHeapIsCollecting())
            ++ScriptObjectsDeletedInCollection();
    }
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args)
    {
        CreatedScriptObjects().push_back({Self::kClassId, tag, static_cast<uint32_t>(args.length())});
        return object ? new Self(context, object) : nullptr;
    }
};

#define TUVIK_TEST_SCRIPT_CLASS(Name, ScriptName, Id, New)                     \
    class Name : public RecordedScriptClass<Name> {                            \
    public:                                                                    \
        using RecordedScriptClass::RecordedScriptClass;                        \
        static constexpr const char* kScriptName = ScriptName;                 \
        static constexpr int32_t kClassId = Id;                                \
        static constexpr bool kConstructible = New;                            \
    }

TUVIK_TEST_SCRIPT_CLASS(TestWindowClass, "Window", 9, false);
TUVIK_TEST_SCRIPT_CLASS(TestMouseClass, "Mouse", 6, false);
TUVIK_TEST_SCRIPT_CLASS(TestKeyClass, "Key", 15, false);
TUVIK_TEST_SCRIPT_CLASS(TestEventClass, "Event", 10, false);
TUVIK_TEST_SCRIPT_CLASS(TestMouseEventClass, "MouseEvent", 11, false);
TUVIK_TEST_SCRIPT_CLASS(TestKeyEventClass, "KeyEvent", 12, false);
TUVIK_TEST_SCRIPT_CLASS(TestSceneClass, "scene", 0x1000001, false);
TUVIK_TEST_SCRIPT_CLASS(TestBehaviorClass, "Behavior", 0x1000400, true);
TUVIK_TEST_SCRIPT_CLASS(TestLayerClass, "Layer", 0x3000002, true);

#undef TUVIK_TEST_SCRIPT_CLASS

class TestColorClass : public RecordedScriptClass<TestColorClass> {
public:
    using RecordedScriptClass::RecordedScriptClass;
    static constexpr const char* kScriptName = "Color";
    static constexpr int32_t kClassId = 1;
    static constexpr bool kConstructible = true;

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    int32_t GetRed(int8_t) { return red; }
    void SetRed(int32_t value, int8_t) { red = value; }
    WideString GetName(int8_t) { return name; }
    void SetName(const WideString& value, int8_t) { name = value; }
    float GetScale(int8_t) { return scale; }
    void SetScale(float value, int8_t) { scale = value; }
    bool GetOn(int8_t) { return on; }
    void SetOn(bool value, int8_t) { on = value; }
    JSObject* GetOther(int8_t) { return other; }
    void SetOther(JSObject* value, int8_t)
    {
        other = value;
        ++otherSets;
    }
    int32_t GetFixed(int8_t) { return 99; }

    int32_t red = 0;
    WideString name;
    float scale = 1.0f;
    bool on = false;
    JSObject* other = nullptr;
    int32_t otherSets = 0;
};

// A hooked class: its objects tell it of ordinary property writes.
class TestHookedClass : public RecordedScriptClass<TestHookedClass> {
public:
    using RecordedScriptClass::RecordedScriptClass;
    static constexpr const char* kScriptName = "Hooked";
    static constexpr int32_t kClassId = 50;
    static constexpr bool kConstructible = true;
    static constexpr bool kHooked = true;

    void OnSetProperty(const WideString& name, JS::HandleValue) override;

    std::vector<std::string> writes;
};

// Every test class above, in the world's order.
const ScriptClassList& TestScriptClasses();
// The same with the world's own Event, MouseEvent and KeyEvent classes in
// place of their stand-ins, and without the hooked class.
const ScriptClassList& TestScriptClassesWithEvents();
