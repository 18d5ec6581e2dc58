/*
 * Makes parameters from stored text and turns parameters back into text. The two directions
 * differ: reading yields a string parameter whatever the text holds, while writing picks the form
 * by the parameter's type.
 */
#include "Core/TransM/ParameterText.h"

#include "Common/Code/QVExceptionClass.h"

namespace {
constexpr char16_t kSource[] = u"Core\\TransM\\ParameterText";

constexpr int32_t kTypeColor = 1;
constexpr int32_t kTypeString = 2;
constexpr int32_t kTypeVector = 3;
constexpr int32_t kTypeList = 4;
constexpr int32_t kTypeFloat = 5;
constexpr int32_t kTypeBoolean = 6;
constexpr int32_t kTypeLong = 7;
constexpr int32_t kTypeRotation = 10;

WideString LongText(int32_t value)
{
    WideString text;
    // The cast matches "%ld", as long is wider than int32_t on some platforms.
    WideString::Format(text, "%ld", static_cast<long>(value));
    return text;
}

WideString FloatText(float value)
{
    WideString text;
    // "%f" writes six decimals, so 0.5 becomes "0.500000" and 0.0000001 becomes "0.000000".
    WideString::Format(text, "%f", static_cast<double>(value));
    return text;
}

} // namespace

CBVSParam MakeTextParameter(const WideString& name, const WideString& text)
{
    CBVSParam parameter;
    parameter.SetName(name);
    parameter.SetType(kTypeString);
    parameter.GetValue().SetString(text);
    return parameter;
}

WideString ParameterValueToText(const CBVSParam& parameter)
{
    const DataValueRef& value = parameter.GetValue();
    switch (parameter.GetType()) {
    case kTypeColor: return value.AsSharedColor()->ToString();
    case kTypeString: return value.AsString();
    case kTypeVector: return value.AsSharedVector()->ToString();
    case kTypeRotation: return value.AsSharedRotation()->ToString();
    // Just the selected index is written; the list's entries are not part of the text.
    case kTypeList: return LongText(value.AsList().GetSelected());
    case kTypeFloat: return FloatText(value.AsFloat());
    case kTypeBoolean: return LongText(value.AsBool() ? -1 : 0);
    case kTypeLong: return LongText(value.AsLong());
    default: ThrowQVException(kSource, __LINE__, E_FAIL);
    }
}
