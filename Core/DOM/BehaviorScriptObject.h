#pragma once
// "Behavior": the script object of a behavior component, whose own script
// runs with this object as its scope. Beyond the asset script object it
// tells whether the behavior asks for mouse events. `new Behavior(name,
// parent)` makes an instance of a library behavior ("library://" name),
// placed under the parent's component when a parent is given.
#include "Core/Component/Behavior.h"
#include "Core/DOM/TypedAssetScriptObject.h"

class BehaviorScriptObject final : public TypedAssetScriptObject<BehaviorScriptObject, CBehavior> {
public:
    static constexpr const char* kScriptName = "Behavior";
    static constexpr int32_t kClassId = 0x1000400;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\BehaviorScriptObject";
    static constexpr int32_t kWrongTypeLine = 96;

    BehaviorScriptObject(JSContext* context, JSObject* object) : TypedAssetScriptObject(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);

    // A node with a child behavior that asks for mouse events is picked as
    // a clickable node.
    bool GetMouseEvents(int8_t tinyId);
    void SetMouseEvents(bool value, int8_t tinyId);

private:
    // The script's `new`: the library instance, named and placed.
    static AssetScriptObject* MakeFromScript(JSContext* context, JS::HandleObject object,
                                             const JS::HandleValueArray& args);
};
