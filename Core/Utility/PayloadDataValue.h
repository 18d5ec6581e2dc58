#pragma once
// The value class of each kind that takes and gives only its own payload
// type. A shared kind's payload is a handle, so its copies share the object.
#include "Core/Utility/DataValue.h"
#include "Core/Utility/ValueHolder.h"

#include <new>

// A new value, or null when memory runs out (also while copying a payload).
template <typename Value, typename... Args>
DataValue* MakeDataValue(const Args&... args) noexcept
{
    try {
        return new (std::nothrow) Value(args...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <typename T>
const T& PayloadOf(const DataValue& value) noexcept
{
    return static_cast<const ValueHolder<T>*>(value.GetHolder())->payload;
}

template <typename T, int32_t Kind>
class PayloadDataValue final : public ValueHolder<T>, public DataValue {
public:
    explicit PayloadDataValue(const T& payload) : ValueHolder<T>(payload) {}

    using DataValue::Get;
    using DataValue::Set;

    int32_t GetKind() const noexcept override { return Kind; }
    DataValue* Clone() const override { return MakeDataValue<PayloadDataValue>(this->payload); }
    bool Equals(const DataValue& other) const override
    {
        return other.GetKind() == Kind && PayloadOf<T>(other) == this->payload;
    }
    ValueHolderBase* GetHolder() noexcept override { return this; }

    bool Set(const T& value) override
    {
        this->payload = value;
        return true;
    }
    bool Get(T& out) const override
    {
        out = this->payload;
        return true;
    }
};

using ColorDataValue = PayloadDataValue<Color, kDataKindColor>;
using StringDataValue = PayloadDataValue<WideString, kDataKindString>;
using Vector3DataValue = PayloadDataValue<Vector3, kDataKindVector>;
using ListDataValue = PayloadDataValue<QVList, kDataKindList>;
using GuidDataValue = PayloadDataValue<Guid, kDataKindGuid>;
using RotationDataValue = PayloadDataValue<EulerRotation, kDataKindRotation>;
using BlockDataValue = PayloadDataValue<ByteBlock, kDataKindBlock>;
using SharedVector3DataValue = PayloadDataValue<QVSharedPtr<Vector3>, kDataKindSharedVector>;
using SharedColorDataValue = PayloadDataValue<QVSharedPtr<Color>, kDataKindSharedColor>;
using SharedRotationDataValue = PayloadDataValue<QVSharedPtr<EulerRotation>, kDataKindSharedRotation>;
