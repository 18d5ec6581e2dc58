#pragma once
// "ReadOnlyVector": a vector scripts may read but not change, shown through
// a view of a value owned elsewhere (a node's bounding-box corner) or a copy.
// It never keeps an address into the owner: every read goes through the
// view, and once the owner has detached the view every read is a script
// error. Scripts cannot make one with new; copy gives a writable Vector.
#include "Core/DOM/ScriptValueView.h"
#include "Core/DOM/ValueScriptObjectImpl.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/Utility/Vector3.h"

class ReadOnlyVectorScriptObject final : public ValueScriptObjectImpl<ReadOnlyVectorScriptObject> {
public:
    static constexpr const char* kScriptName = "ReadOnlyVector";
    static constexpr int32_t kClassId = 3;
    static constexpr bool kConstructible = false;
    using View = ScriptValueView<Vector3>;

    ReadOnlyVectorScriptObject(JSContext* context, JSObject* object) : ValueScriptObjectImpl(context, object) {}

    // A new object of the class on the context's world showing the view, or a
    // copy of the value; null when the class is not published there. Not
    // rooted: the caller roots it to keep it.
    static ReadOnlyVectorScriptObject* NewViewing(ScriptContext& context, RefHolder<View> view);
    static ReadOnlyVectorScriptObject* NewCopy(ScriptContext& context, const Vector3& value);

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    // Shows the view from now on; null shows nothing.
    void SetView(RefHolder<View> view);
    const RefHolder<View>& GetView() const noexcept { return view_; }
    // Whether a view was given (the prototype has none).
    bool HasValue() const noexcept { return static_cast<bool>(view_); }
    // The viewed value now; raises 0x80043C8C once its owner has gone.
    Vector3 Read() const;

private:
    float GetComponent(int8_t tinyId);

    RefHolder<View> view_;
};
