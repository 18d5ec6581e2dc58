#pragma once
// Component script classes for tests, built on the asset script object as
// the world's own component classes are: "scene", "Behavior", "Group" and
// "Layer" wrap their components, and `new Group(name)` / `new
// Behavior(name)` make a component (or a library item's instance) through
// AssetScriptObject::CreateAsset. The list holds the world's own classes
// for everything else.

#include "Core/DOM/AssetScriptObjectImpl.h"
#include "Core/DOM/ScriptClassEntry.h"

#include <initializer_list>

template <typename Self>
class TestAssetClass : public AssetScriptObjectImpl<Self> {
public:
    TestAssetClass(JSContext* context, JSObject* object) : AssetScriptObjectImpl<Self>(context, object) {}
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
};

#define TUVIK_TEST_ASSET_CLASS(Name, ScriptName, Id, New)                       \
    class Name : public TestAssetClass<Name> {                                  \
    public:                                                                     \
        using TestAssetClass::TestAssetClass;                                   \
        static constexpr const char* kScriptName = ScriptName;                  \
        static constexpr int32_t kClassId = Id;                                 \
        static constexpr bool kConstructible = New;                             \
    }

TUVIK_TEST_ASSET_CLASS(TestAssetScene, "scene", 0x1000001, false);
TUVIK_TEST_ASSET_CLASS(TestAssetBehavior, "Behavior", 0x1000400, true);
TUVIK_TEST_ASSET_CLASS(TestAssetGroup, "Group", 0x3000004, true);
TUVIK_TEST_ASSET_CLASS(TestAssetLayer, "Layer", 0x3000002, true);

#undef TUVIK_TEST_ASSET_CLASS

// The list with each test class whose name it lacks, in the world's order.
ScriptClassList WithTestClasses(const ScriptClassList& list, std::initializer_list<ScriptClassEntry> tests);
// The world's classes with the four test component classes in place of
// the world's own of the same names, in order.
const ScriptClassList& TestAssetScriptClasses();
// The world's classes, with test component classes only for the names the
// world has no class for yet, in order.
const ScriptClassList& BuiltInClassesWithStandIns();
