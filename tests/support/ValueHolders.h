/*
 * Each function default-constructs a DataValueRef, calls the setter for its type and returns the
 * holder by value.
 */
#pragma once
// Typed-value holders made in one expression, for tables of expected values.
#include "Core/Utility/DataValueRef.h"

namespace holders {

inline DataValueRef Float(float value)
{
    DataValueRef holder;
    holder.SetFloat(value);
    return holder;
}
// Naming the type matters for literals: Long(1) and Float(1) take the same argument but go through
// SetLong and SetFloat.
inline DataValueRef Long(int32_t value)
{
    DataValueRef holder;
    holder.SetLong(value);
    return holder;
}
inline DataValueRef Bool(bool value)
{
    DataValueRef holder;
    holder.SetBool(value);
    return holder;
}
inline DataValueRef Text(const char16_t* value)
{
    DataValueRef holder;
    holder.SetString(WideString(value));
    return holder;
}
// Components go on in r, g, b, a order, with no scaling or clamping here.
inline DataValueRef Colour(float r, float g, float b, float a)
{
    DataValueRef holder;
    holder.SetColor(Color(r, g, b, a));
    return holder;
}
inline DataValueRef Vector(float x, float y, float z)
{
    DataValueRef holder;
    holder.SetVector(Vector3(x, y, z));
    return holder;
}

} // namespace holders
