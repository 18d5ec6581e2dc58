/*
 * Holds the out-of-line members of the value holder, among them an equality that delegates to the
 * held values.
 */
#include "Core/Utility/DataValueRef.h"

void RaiseWrongValueKind(int32_t line)
{
    ThrowQVException(u"..\\..\\Common\\Code\\AttributeBase", line, -1);
}

DataValueRef::DataValueRef(const Guid& value) : AutoPtr<DataValue>(DataValue::Create(value)) {}

DataValueRef::DataValueRef(const ByteBlock& value) : AutoPtr<DataValue>(DataValue::Create(value)) {}

bool DataValueRef::Equals(const DataValueRef& other) const
{
    // Two empty holders raise as well; they do not compare as equal.
    if (IsEmpty() || other.IsEmpty())
        RaiseEmptyPointerAccess();
    return Get()->Equals(*other.Get());
}
