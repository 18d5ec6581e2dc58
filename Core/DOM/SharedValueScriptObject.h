#pragma once
// A value class whose object holds its value through a counted pointer
// (Color, Vector, Rotation). A new object holds a value of its own; SetValue
// makes it share another holder's value (a component attribute, a behavior
// parameter), so a change through the script changes that value in place.
// The class's prototype holds none. Derived supplies
//   static T FromArguments(JSContext*, const JS::HandleValueArray&) noexcept;
// for `new` in a script: it never raises, because a raise would leave the
// object the script is given without a value.
#include "Common/Code/QVSharedPtr.h"
#include "Core/DOM/ValueScriptObjectImpl.h"
#include "Core/ScriptEngine/MainScriptContext.h"

#include <cstdint>

template <typename Derived, typename T>
class SharedValueScriptObject : public ValueScriptObjectImpl<Derived> {
public:
    using ValueType = T;

    // A new object of the class on the context's world that shares the value;
    // null when the class is not published there. Not rooted: the caller
    // roots it to keep it.
    static Derived* NewBound(ScriptContext& context, const QVSharedPtr<T>& value)
    {
        return Derived::NewSetUp(context, [&](Derived& made) { made.SetValue(value); });
    }
    // The same with a value of its own, a copy of the given one.
    static Derived* NewCopy(ScriptContext& context, const T& value)
    {
        return NewBound(context, QVSharedPtr<T>::Make(value));
    }

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args)
    {
        static_assert(noexcept(Derived::FromArguments(context, args)));
        if (!object)
            return nullptr;
        // Tag 1 is the prototype, which holds no value.
        QVSharedPtr<T> value;
        if (tag != 1)
            value = QVSharedPtr<T>::Make(tag == 0 ? Derived::FromArguments(context, args) : T());
        auto* made = new Derived(context, object);
        made->value_ = value;
        return made;
    }

    bool HasValue() const noexcept { return value_.Get() != nullptr; }
    const QVSharedPtr<T>& GetValue() const noexcept { return value_; }
    // Shares the holder's value; the previous one is let go. An empty holder
    // leaves the object without a value.
    void SetValue(const QVSharedPtr<T>& value) { value_ = value; }
    // The value itself; only while HasValue.
    T& Value() const { return *value_; }
    T Read() const { return *value_; }

protected:
    SharedValueScriptObject(JSContext* context, JSObject* object) : ValueScriptObjectImpl<Derived>(context, object) {}

private:
    QVSharedPtr<T> value_;
};
