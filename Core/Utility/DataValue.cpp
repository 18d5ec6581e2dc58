/*
 * Supplies the refusing defaults of the value interface and the factories that choose a concrete
 * value class. A kind overrides the Set, Get and ConvertTo members it supports, and the rest end
 * here as false or as a raised E_FAIL. The Create overloads work the other way round: the static
 * type of the argument alone decides which kind is made.
 */
#include "Core/Utility/DataValue.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/NumericDataValue.h"
#include "Core/Utility/PayloadDataValue.h"

// Takes the line as an argument so that the error reports the place of the caller rather than this
// function.
void RaiseUnconvertibleKind(int32_t line)
{
    ThrowQVException(u"Core\\Utility\\DataTypes", line, E_FAIL);
}

// Refusal is only a return value, with nothing raised, so a caller that ignores it will not notice
// that the value kept its old payload.
bool DataValue::Set(const QVList&) { return false; }
bool DataValue::Set(const QVSharedPtr<Color>&) { return false; }
bool DataValue::Set(const QVSharedPtr<Vector3>&) { return false; }
bool DataValue::Set(const QVSharedPtr<EulerRotation>&) { return false; }
bool DataValue::Set(const ByteBlock&) { return false; }
bool DataValue::Set(int16_t) { return false; }
bool DataValue::Set(bool) { return false; }
bool DataValue::Set(int32_t) { return false; }
bool DataValue::Set(float) { return false; }
bool DataValue::Set(const WideString&) { return false; }
bool DataValue::Set(const Guid&) { return false; }
bool DataValue::Set(const Vector3&) { return false; }
bool DataValue::Set(const EulerRotation&) { return false; }
bool DataValue::Set(const Color&) { return false; }

// The out-parameter is left as it was on refusal, so the caller must test the result before
// reading a variable it has not initialised.
bool DataValue::Get(QVList&) const { return false; }
bool DataValue::Get(QVSharedPtr<Color>&) const { return false; }
bool DataValue::Get(QVSharedPtr<Vector3>&) const { return false; }
bool DataValue::Get(QVSharedPtr<EulerRotation>&) const { return false; }
bool DataValue::Get(ByteBlock&) const { return false; }
bool DataValue::Get(int16_t&) const { return false; }
bool DataValue::Get(bool&) const { return false; }
bool DataValue::Get(int32_t&) const { return false; }
bool DataValue::Get(float&) const { return false; }
bool DataValue::Get(WideString&) const { return false; }
bool DataValue::Get(Guid&) const { return false; }
bool DataValue::Get(Vector3&) const { return false; }
bool DataValue::Get(EulerRotation&) const { return false; }
bool DataValue::Get(Color&) const { return false; }

// Raises before touching the target holder, which therefore keeps its value. The requested kind is
// not looked at, so even a conversion to the value's own kind fails here.
void DataValue::ConvertTo(int32_t, DataValueRef&) const
{
    ThrowQVException(u"client\\code\\core\\utility\\DataTypes", __LINE__, E_FAIL);
}

// The caller owns the returned object; DataValueRef takes it over through Assign.
DataValue* DataValue::Create(const QVList& value) { return MakeDataValue<ListDataValue>(value); }
DataValue* DataValue::Create(const QVSharedPtr<Color>& value) { return MakeDataValue<SharedColorDataValue>(value); }
DataValue* DataValue::Create(const QVSharedPtr<Vector3>& value)
{
    return MakeDataValue<SharedVector3DataValue>(value);
}
DataValue* DataValue::Create(const QVSharedPtr<EulerRotation>& value)
{
    return MakeDataValue<SharedRotationDataValue>(value);
}
DataValue* DataValue::Create(const ByteBlock& value) { return MakeDataValue<BlockDataValue>(value); }
// Integer arithmetic in C++ widens to int, so the sum of two int16_t values selects the int32_t
// overload and makes a Long; cast it back to get a Short. A double matches no numeric overload
// best and does not compile.
DataValue* DataValue::Create(int16_t value) { return MakeDataValue<ShortDataValue>(value); }
DataValue* DataValue::Create(bool value) { return MakeDataValue<BoolDataValue>(value); }
DataValue* DataValue::Create(int32_t value) { return MakeDataValue<LongDataValue>(value); }
DataValue* DataValue::Create(float value) { return MakeDataValue<FloatDataValue>(value); }
DataValue* DataValue::Create(const WideString& value) { return MakeDataValue<StringDataValue>(value); }
DataValue* DataValue::Create(const Guid& value) { return MakeDataValue<GuidDataValue>(value); }
DataValue* DataValue::Create(const Vector3& value) { return MakeDataValue<Vector3DataValue>(value); }
DataValue* DataValue::Create(const EulerRotation& value) { return MakeDataValue<RotationDataValue>(value); }
DataValue* DataValue::Create(const Color& value) { return MakeDataValue<ColorDataValue>(value); }
