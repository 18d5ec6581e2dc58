/*
 * Turns what the page wrote into values the control can judge. PropertyBagLookup hands out a
 * function that reads one name at a time from the bag and converts the variant by its type tag.
 * TellUnknownParameters goes the other way: it walks the bag's own list of names and logs those
 * the control does not recognise.
 */
#include "Client/Control/PropertyBagParameters.h"

#include "Client/Control/ControlSource.h"
#include "Common/Code/AuthorNotices.h"
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComResults.h"

namespace {
// Longer names are cut in the notice: a line stays a line.
constexpr size_t kToldNameLength = 64;
} // namespace

ParameterValue ParameterFromVariant(const VARIANT& value)
{
    // The tag must match exactly. A reference or an array carries extra bits in it, so it falls to
    // the default and its pointer is not read as a value.
    switch (value.vt) {
    case VT_BSTR:
        // Longer texts than any parameter takes are refused by length
        // later; the view keeps embedded zeros, which are refused too.
        return ParameterValue::Text(std::u16string(BStrView(value.bstrVal)));
    case VT_BOOL:
        // VARIANT_TRUE is -1, so the test is for "not false" rather than for 1.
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
    // The lookup holds the bag by reference and must not outlive it. A failed read answers
    // nullopt, the parameter is absent, which differs from a present value of kind kOther.
    return [&bag](std::u16string_view name) -> std::optional<ParameterValue> {
        const std::u16string key(name);
        Variant value;
        if (bag.Read(key.c_str(), &value, nullptr) < 0)
            return std::nullopt;
        return ParameterFromVariant(value);
    };
}

void TellUnknownParameters(IPropertyBag& bag)
{
    ComPtr<IPropertyBagNames> names;
    if (bag.QueryInterface(IID_IPropertyBagNames, names.PutVoid()) != S_OK || !names)
        return;
    // Ends at the first index the bag does not answer with S_OK, and after kMaxPropertyCount names
    // at the latest, so a bag that never ends its list cannot hold the control here.
    for (uint32_t index = 0; index < kMaxPropertyCount; ++index) {
        BStr name;
        if (names->GetName(index, name.Put()) != S_OK)
            return;
        const std::u16string_view text = name.View();
        if (IsControlParameterName(text))
            continue;
        const std::u16string told(text.substr(0, kToldNameLength));
        QVLogAuthorNotice(1, kControlSource, __LINE__, QVLOG_CLIENT,
                          u"\"CONTROL: The page gives the control a parameter %s, which it does not know; it changes "
                          u"nothing.\"",
                          told.c_str());
    }
}
