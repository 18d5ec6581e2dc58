/*
 * Implements four kinds of data value with one template. The typed Set and Get overloads forward
 * to Take and Give, which pass the number through ConvertNumber, so the conversion rules live in
 * one place. ConvertTo applies the same rules but writes the result to a DataValueRef as the
 * requested kind, and raises for a kind outside the four.
 */
#pragma once
// The value class of the four numeric kinds (float, bool, long, short), which
// take, give and convert to each other's types. Floats truncate toward zero
// (NaN as 0, saturating at the 32-bit range); the short of a wider value is
// its low 16 bits.
#include "Core/Utility/DataValueRef.h"
#include "Core/Utility/NumberConversion.h"
#include "Core/Utility/PayloadDataValue.h"

#include <type_traits>

// The branch is chosen at compile time, and the order matters: once identical types and bool are
// handled, only float, int32_t and int16_t remain. To bool, anything unequal to zero is true, so
// 0.5 and NaN give true although both become 0 as integers.
template <typename To, typename From>
To ConvertNumber(From value) noexcept
{
    if constexpr (std::is_same_v<To, From>)
        return value;
    else if constexpr (std::is_same_v<To, bool>)
        return value != 0;
    else if constexpr (std::is_same_v<From, bool>)
        return static_cast<To>(value ? 1 : 0);
    else if constexpr (std::is_same_v<To, float>)
        return static_cast<float>(value);
    else if constexpr (std::is_same_v<To, int32_t>) {
        if constexpr (std::is_same_v<From, float>)
            return TruncateToInt32(value);
        else
            return value; // a short, sign-extended
    } else {
        static_assert(std::is_same_v<To, int16_t>);
        // 70000.5 truncates to 70000, whose low half is 70000 - 65536 = 4464. 1e10 first saturates
        // to 2147483647, whose low 16 bits are all ones, giving -1.
        if constexpr (std::is_same_v<From, float>)
            return LowInt16(TruncateToInt32(value));
        else
            return LowInt16(value);
    }
}

[[noreturn]] void RaiseUnconvertibleKind(int32_t line);

template <typename T, int32_t Kind>
class NumericDataValue final : public ValueHolder<T>, public DataValue {
public:
    explicit NumericDataValue(T payload) : ValueHolder<T>(payload) {}

    using DataValue::Get;
    using DataValue::Set;

    int32_t GetKind() const noexcept override { return Kind; }
    DataValue* Clone() const override { return MakeDataValue<NumericDataValue>(this->payload); }
    // The kind is tested first because PayloadOf casts the holder without a check. A long 1 and a
    // short 1 are therefore unequal, and a NaN float does not equal even itself.
    bool Equals(const DataValue& other) const override
    {
        return other.GetKind() == Kind && PayloadOf<T>(other) == this->payload;
    }
    ValueHolderBase* GetHolder() noexcept override { return this; }

    bool Set(int16_t value) override { return Take(value); }
    bool Set(bool value) override { return Take(value); }
    bool Set(int32_t value) override { return Take(value); }
    bool Set(float value) override { return Take(value); }
    bool Get(int16_t& out) const override { return Give(out); }
    bool Get(bool& out) const override { return Give(out); }
    bool Get(int32_t& out) const override { return Give(out); }
    bool Get(float& out) const override { return Give(out); }

    void ConvertTo(int32_t kind, DataValueRef& out) const override
    {
        switch (kind) {
        case kDataKindFloat: out.SetFloat(ConvertNumber<float>(this->payload)); break;
        case kDataKindBool: out.SetBool(ConvertNumber<bool>(this->payload)); break;
        case kDataKindLong: out.SetLong(ConvertNumber<int32_t>(this->payload)); break;
        case kDataKindShort: out.SetShort(ConvertNumber<int16_t>(this->payload)); break;
        default: RaiseUnconvertibleKind(__LINE__);
        }
    }

private:
    // The kind stays fixed, so whatever it cannot represent is lost: setting a bool value from the
    // long 300 stores true, which reads back as the long 1.
    template <typename From>
    bool Take(From value) noexcept
    {
        this->payload = ConvertNumber<T>(value);
        return true;
    }
    template <typename To>
    bool Give(To& out) const noexcept
    {
        out = ConvertNumber<To>(this->payload);
        return true;
    }
};

using FloatDataValue = NumericDataValue<float, kDataKindFloat>;
using BoolDataValue = NumericDataValue<bool, kDataKindBool>;
using LongDataValue = NumericDataValue<int32_t, kDataKindLong>;
using ShortDataValue = NumericDataValue<int16_t, kDataKindShort>;
