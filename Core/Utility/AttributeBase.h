#pragma once
// Attribute accessors: one attribute of a data-object class, reached through
// the class's getter and notifying setter without knowing the class. Tables
// keep one accessor per attribute and bind it to the data object at hand,
// each thread for itself;
// generic code moves values through typed-value holders, typed code through
// the accessor's typed interface.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVSharedPtr.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/DataValueRef.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>

class Publishable;

// Value type codes of attributes; not the typed-value kinds.
enum AttributeValueType : int32_t {
    kAttributeFloat = 1,
    kAttributeLong = 3,
    kAttributeRotation = 7,
    kAttributeColor = 10,
    kAttributeVector = 13,
    kAttributeGuid = 14,
    kAttributeBool = 16,
    kAttributeString = 18,
};

using SharedVector = QVSharedPtr<Vector3>;
using SharedColor = QVSharedPtr<Color>;
using SharedRotation = QVSharedPtr<EulerRotation>;

// What each stored field type is as an attribute, and how it crosses a holder.
template <typename T> struct AttributeTraits;

template <> struct AttributeTraits<float> {
    static constexpr int32_t kType = kAttributeFloat;
    static void Store(const float& field, DataValueRef& holder) { holder.SetFloat(field); }
    static void Load(const DataValueRef& holder, float& field) { field = holder.AsFloat(); }
};
template <> struct AttributeTraits<int32_t> {
    static constexpr int32_t kType = kAttributeLong;
    static void Store(const int32_t& field, DataValueRef& holder) { holder.SetLong(field); }
    static void Load(const DataValueRef& holder, int32_t& field) { field = holder.AsLong(); }
};
template <> struct AttributeTraits<bool> {
    static constexpr int32_t kType = kAttributeBool;
    static void Store(const bool& field, DataValueRef& holder) { holder.SetBool(field); }
    static void Load(const DataValueRef& holder, bool& field) { field = holder.AsBool(); }
};
template <> struct AttributeTraits<Guid> {
    static constexpr int32_t kType = kAttributeGuid;
    static void Store(const Guid& field, DataValueRef& holder) { holder.SetGuid(field); }
    static void Load(const DataValueRef& holder, Guid& field) { field = holder.AsGuid(); }
};
template <> struct AttributeTraits<WideString> {
    static constexpr int32_t kType = kAttributeString;
    static void Store(const WideString& field, DataValueRef& holder) { holder.SetString(field); }
    static void Load(const DataValueRef& holder, WideString& field) { field = holder.AsString(); }
};
// Shared values cross a holder as copies of their object; loading writes into
// the object already held, so every sharer sees the new value.
template <> struct AttributeTraits<SharedColor> {
    static constexpr int32_t kType = kAttributeColor;
    static void Store(const SharedColor& field, DataValueRef& holder) { holder.SetColor(*field); }
    static void Load(const DataValueRef& holder, SharedColor& field) { *field = holder.AsColor(); }
};
template <> struct AttributeTraits<SharedVector> {
    static constexpr int32_t kType = kAttributeVector;
    static void Store(const SharedVector& field, DataValueRef& holder) { holder.SetVector(*field); }
    static void Load(const DataValueRef& holder, SharedVector& field) { *field = holder.AsVector(); }
};
template <> struct AttributeTraits<SharedRotation> {
    static constexpr int32_t kType = kAttributeRotation;
    static void Store(const SharedRotation& field, DataValueRef& holder) { holder.SetRotation(*field); }
    static void Load(const DataValueRef& holder, SharedRotation& field)
    {
        const EulerRotation& angles = holder.AsRotation();
        field->SetX(angles.X());
        field->SetY(angles.Y());
        field->SetZ(angles.Z());
    }
};

// The typed interface of an accessor.
template <typename T>
class TypedAttributeAccessor {
public:
    virtual ~TypedAttributeAccessor() = default;
    virtual TypedAttributeAccessor* CloneTyped() const = 0;
    virtual T& Get() = 0;
    virtual void Set(const T& value) = 0;
};

class AttributeAccessor {
public:
    virtual ~AttributeAccessor() = default;
    virtual int32_t GetTypeCode() const = 0;
    virtual AttributeAccessor* Clone() const = 0;
    // Holder into field: raises -1 ("..\..\Common\Code\AttributeBase") before
    // the setter runs when the holder is empty or of another kind.
    virtual void SetValue(const DataValueRef& holder) = 0;
    // Field into holder, as an independent copy.
    virtual void GetValue(DataValueRef& holder) = 0;
    // Binds to a data object; one of another class leaves the accessor unbound.
    virtual void Bind(Publishable* target) = 0;
    virtual bool IsBound() const = 0;

    // The typed interface when the attribute has that type, else null.
    template <typename T>
    TypedAttributeAccessor<T>* GetTyped()
    {
        return GetTypeCode() == AttributeTraits<T>::kType ? static_cast<TypedAttributeAccessor<T>*>(TypedPart())
                                                          : nullptr;
    }
    TypedAttributeAccessor<bool>* GetBool() { return GetTyped<bool>(); }
    TypedAttributeAccessor<WideString>* GetString() { return GetTyped<WideString>(); }
    TypedAttributeAccessor<float>* GetFloat() { return GetTyped<float>(); }
    TypedAttributeAccessor<int32_t>* GetLong() { return GetTyped<int32_t>(); }
    TypedAttributeAccessor<SharedColor>* GetColor() { return GetTyped<SharedColor>(); }
    TypedAttributeAccessor<SharedVector>* GetVector() { return GetTyped<SharedVector>(); }
    TypedAttributeAccessor<SharedRotation>* GetRotation() { return GetTyped<SharedRotation>(); }
    TypedAttributeAccessor<Guid>* GetGuid() { return GetTyped<Guid>(); }

protected:
    virtual void* TypedPart() = 0;
};

[[noreturn]] void RaiseUnboundAccessor();

// Where the accessors that tables share keep their binding: one slot per
// shared accessor, bound separately on every thread, so players on two
// control threads never aim each other's reads and writes.
namespace SharedAccessorBindings {
// A new slot, for the life of the process.
int32_t NewSlot() noexcept;
// The calling thread's binding of the slot; null until it binds.
void*& Of(int32_t slot);
} // namespace SharedAccessorBindings

// The accessor of one attribute of class Owner, stored as T.
template <typename Owner, typename T>
class MemberAttributeAccessor final : public AttributeAccessor, public TypedAttributeAccessor<T> {
public:
    using Getter = T& (Owner::*)();
    using Setter = void (Owner::*)(T);

    MemberAttributeAccessor(Setter setter, Getter getter) : setter_(setter), getter_(getter) {}

    // From now on each thread binds this accessor for itself.
    void ShareAcrossThreads() { sharedSlot_ = SharedAccessorBindings::NewSlot(); }

    int32_t GetTypeCode() const override { return AttributeTraits<T>::kType; }
    // A clone is the caller's own: it keeps the binding the source has on
    // this thread.
    AttributeAccessor* Clone() const override { return MakeClone(); }
    TypedAttributeAccessor<T>* CloneTyped() const override { return MakeClone(); }

    void SetValue(const DataValueRef& holder) override
    {
        T copy = Field();
        AttributeTraits<T>::Load(holder, copy);
        (Target()->*setter_)(copy);
    }
    void GetValue(DataValueRef& holder) override { AttributeTraits<T>::Store(Field(), holder); }
    void Bind(Publishable* target) override
    {
        Owner* owner = dynamic_cast<Owner*>(target);
        if (sharedSlot_ >= 0)
            SharedAccessorBindings::Of(sharedSlot_) = owner;
        else
            target_ = owner;
    }
    bool IsBound() const override { return BoundTarget() != nullptr; }

    T& Get() override { return Field(); }
    void Set(const T& value) override { (Target()->*setter_)(value); }

protected:
    void* TypedPart() override { return static_cast<TypedAttributeAccessor<T>*>(this); }

private:
    MemberAttributeAccessor* MakeClone() const
    {
        auto* copy = new MemberAttributeAccessor(setter_, getter_);
        copy->target_ = BoundTarget();
        return copy;
    }
    Owner* BoundTarget() const
    {
        return sharedSlot_ >= 0 ? static_cast<Owner*>(SharedAccessorBindings::Of(sharedSlot_)) : target_;
    }
    Owner* Target() const
    {
        Owner* target = BoundTarget();
        if (!target)
            RaiseUnboundAccessor();
        return target;
    }
    T& Field() const { return (Target()->*getter_)(); }

    Setter setter_;
    Getter getter_;
    Owner* target_ = nullptr;
    int32_t sharedSlot_ = -1;
};
