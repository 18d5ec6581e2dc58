#pragma once
// Keeps another script object's JSObject alive for as long as the holder
// lives, and finds its native object through the JSObject each time: a
// native that is already gone (the world's teardown deletes natives in no
// particular order) reads as null instead of being touched. The root is a
// slot in the object's world's root table, not a persistent root: a world
// holds tens of thousands of these (each component object's context, each
// collection's members), and minor collections would trace every
// persistent root each time. Held only by that world's script objects,
// which its teardown deletes before the table goes.
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptRootTable.h"

#include <optional>

class RootedScriptObject {
public:
    // Nothing is held for a null object or one without a JSObject.
    RootedScriptObject(JSContext* context, const BaseScriptObject* object)
    {
        JSObject* held = object ? object->GetJSObject() : nullptr;
        if (!held)
            return;
        root_.emplace(object->GetScriptContext().GetEngine().GetRootTable());
        root_->Assign(context, held);
    }
    RootedScriptObject(const RootedScriptObject&) = delete;
    RootedScriptObject& operator=(const RootedScriptObject&) = delete;

    JSObject* GetJSObject() const noexcept { return root_ ? root_->Get() : nullptr; }
    BaseScriptObject* GetNative() const noexcept { return BaseScriptObject::FromJSObject(GetJSObject()); }
    template <typename Native>
    Native* As() const noexcept
    {
        return dynamic_cast<Native*>(GetNative());
    }

private:
    std::optional<ScriptRootSlot> root_;
};
