#include "Client/Control/PropertyBagParameters.h"

ParameterValue ParameterFromVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_BSTR:
        // Longer texts than any parameter takes are refused by length
        // later; the view keeps embedded zeros, which are refused too.
        return ParameterValue::Text(std::u16string(BStrView(value.bstrVal)));
    case VT_BOOL:
        return ParameterValue::Boolean(value.boolVal != VARIANT_FALSE);
    case VT_I1:
        return ParameterValue::Integer(value.cVal);
    case VT_UI1:
        return ParameterValue::Integer(value.bVal);
    case VT_I2:
        return ParameterValue::Integer(value.iVal);
    case VT_UI2:
        return ParameterValue::Integer(value.uiVal);
    case VT_I4:
    case VT_INT:
        return ParameterValue::Integer(value.lVal);
    case VT_UI4:
    case VT_UINT:
        return ParameterValue::Integer(value.ulVal);
    case VT_R4:
        return ParameterValue::Real(value.fltVal);
    case VT_R8:
        return ParameterValue::Real(value.dblVal);
    default:
        return ParameterValue::Other();
    }
}

ParameterLookup PropertyBagLookup(IPropertyBag& bag)
{
    return [&bag](std::u16string_view name) -> std::optional<ParameterValue> {
        const std::u16string key(name);
        Variant value;
        if (bag.Read(key.c_str(), &value, nullptr) < 0)
            return std::nullopt;
        return ParameterFromVariant(value);
    };
}
