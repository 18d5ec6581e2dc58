#pragma once
// Keeps another script object's JSObject alive for as long as the holder
// lives, and finds its native object through the JSObject each time: a
// native that is already gone (the world's teardown deletes natives in no
// particular order) reads as null instead of being touched.
#include "Core/ScriptEngine/BaseScriptObject.h"

class RootedScriptObject {
public:
    // Nothing is held for a null object or one without a JSObject.
    RootedScriptObject(JSContext* context, const BaseScriptObject* object)
        : root_(context, object ? object->GetJSObject() : nullptr)
    {
    }
    RootedScriptObject(const RootedScriptObject&) = delete;
    RootedScriptObject& operator=(const RootedScriptObject&) = delete;

    JSObject* GetJSObject() const noexcept { return root_.get(); }
    BaseScriptObject* GetNative() const noexcept { return BaseScriptObject::FromJSObject(root_.get()); }
    template <typename Native>
    Native* As() const noexcept
    {
        return dynamic_cast<Native*>(GetNative());
    }

private:
    JS::PersistentRootedObject root_;
};
