#pragma once
// The one rule of every notifying setter, for each stored field type:
// compare, tell the observer while the field still holds the old value, then
// store. Shared values compare by object identity; an empty handle is refused
// (readers of a data object rely on its value objects being there).
#include "Core/Utility/AttributeBase.h"
#include "Core/VirtualAssets/PublishableObserver.h"

namespace AttributeField {

inline bool Differs(float stored, float value) { return !(stored == value); } // NaN always differs
inline bool Differs(int32_t stored, int32_t value) { return stored != value; }
inline bool Differs(bool stored, bool value) { return stored != value; }
inline bool Differs(const Guid& stored, const Guid& value) { return stored != value; }
inline bool Differs(const WideString& stored, const WideString& value) { return !stored.Equals(value, true); }
template <typename V>
bool Differs(const QVSharedPtr<V>& stored, const QVSharedPtr<V>& value)
{
    return stored != value;
}

inline void Notify(PublishableObserver& o, int32_t id, float& f, const float& v) { o.FloatChanged(id, &f, &v); }
inline void Notify(PublishableObserver& o, int32_t id, int32_t& f, const int32_t& v) { o.LongChanged(id, &f, &v); }
inline void Notify(PublishableObserver& o, int32_t id, bool& f, const bool& v) { o.BoolChanged(id, &f, &v); }
inline void Notify(PublishableObserver& o, int32_t id, Guid& f, const Guid& v) { o.GuidChanged(id, &f, &v); }
inline void Notify(PublishableObserver& o, int32_t id, WideString& f, const WideString& v)
{
    o.StringChanged(id, &f, &v);
}
inline void Notify(PublishableObserver& o, int32_t id, SharedVector& f, const SharedVector& v)
{
    o.VectorChanged(id, v.Get(), f.Get());
}
inline void Notify(PublishableObserver& o, int32_t id, SharedColor& f, const SharedColor& v)
{
    o.ColorChanged(id, v.Get(), f.Get());
}
inline void Notify(PublishableObserver& o, int32_t id, SharedRotation& f, const SharedRotation& v)
{
    o.RotationChanged(id, v.Get(), f.Get());
}

template <typename T>
bool IsAcceptable(const T&)
{
    return true;
}
template <typename V>
bool IsAcceptable(const QVSharedPtr<V>& value)
{
    return !value.IsEmpty();
}

// Answers whether the value was stored.
template <typename T>
bool Set(PublishableObserver* observer, int32_t id, T& field, const T& value)
{
    if (!IsAcceptable(value) || !Differs(field, value))
        return false;
    if (observer)
        Notify(*observer, id, field, value);
    field = value;
    return true;
}

// Copies a value between two data objects: shared values into the target's
// own object, so its sharers see the change.
template <typename T>
void CopyValue(T& target, const T& source)
{
    target = source;
}
template <typename V>
void CopyValue(QVSharedPtr<V>& target, const QVSharedPtr<V>& source)
{
    if (target.Get() != source.Get())
        *target = *source;
}

// A new default value: shared values get an object of their own.
template <typename T>
struct DefaultValue {
    template <typename... Args>
    static T Make(Args... args)
    {
        return T(args...);
    }
};
template <typename V>
struct DefaultValue<QVSharedPtr<V>> {
    template <typename... Args>
    static QVSharedPtr<V> Make(Args... args)
    {
        return QVSharedPtr<V>::Make(args...);
    }
};

} // namespace AttributeField
