/*
 * Converts a VARIANT to another type in stages. VariantChangeType checks the types, ReadThrough
 * turns a reference into a borrowed plain value, and Convert picks the conversion for the target.
 * Numeric targets go through Number, which keeps whole numbers apart from real ones, and the range
 * is checked against the target only at the end. The result is built in a separate VARIANT and
 * replaces dest only on success, which is why dest may be the source.
 */
#include "Platform/Com/ComResults.h"
#include "Platform/Com/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The longest text read as a number.
constexpr size_t kMaxNumberText = 1024;

// A number read from a value: a whole number or a real one.
struct Number {
    // Selects which of the two fields below counts. The default is the whole number zero, which is
    // also what VT_EMPTY reads as.
    bool isInteger = true;
    int64_t integer = 0;
    double real = 0;
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Returns a view into the same characters; text made only of blanks becomes empty.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only the ASCII letters of text are folded, so word must be given in lower case: "TRUE" matches
// "true".
bool EqualsNoCase(std::u16string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

// A decimal number: optional sign, digits with an optional fraction and
// exponent; nothing else (no "inf", "nan" or hexadecimal).
HRESULT ParseNumber(std::u16string_view text, Number& number)
{
    text = Trim(text);
    // The limit applies after trimming, so surrounding blanks do not count towards it.
    if (text.empty() || text.size() > kMaxNumberText)
        return DISP_E_TYPEMISMATCH;
    std::string narrow;
    narrow.reserve(text.size());
    // The filter lets through ASCII only, so the narrowing cast loses nothing. It also stops "inf"
    // and "nan", which from_chars would accept as real numbers.
    for (char16_t c : text) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
        if (!allowed)
            return DISP_E_TYPEMISMATCH;
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    // from_chars takes no leading plus sign, so one is skipped here. The next test rejects a lone
    // "+" and a doubled one.
    if (*begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return DISP_E_TYPEMISMATCH;
    int64_t integer = 0;
    // Counts only if it uses up the whole text: "42" ends here, while "1.5" stops at the dot and
    // "1e3" at the exponent, and both go on to the real parse. Digits too large for 64 bits also
    // go on and become a real number.
    auto [integerEnd, integerError] = std::from_chars(begin, end, integer);
    if (integerError == std::errc() && integerEnd == end) {
        number = Number{true, integer, 0};
        return S_OK;
    }
    double real = 0;
    auto [realEnd, realError] = std::from_chars(begin, end, real, std::chars_format::general);
    // Leftover characters make the text no number: "1.5.2" stops at the second dot. A range error
    // passes this test so that "1e999" gives DISP_E_OVERFLOW below instead of a type mismatch.
    if (realEnd != end || (realError != std::errc() && realError != std::errc::result_out_of_range))
        return DISP_E_TYPEMISMATCH;
    if (realError == std::errc::result_out_of_range || !std::isfinite(real))
        return DISP_E_OVERFLOW;
    number = Number{false, 0, real};
    return S_OK;
}

HRESULT ReadNumber(const VARIANT& value, Number& number)
{
    switch (value.vt) {
    case VT_EMPTY: number = Number{}; return S_OK;
    case VT_I1: number = Number{true, value.cVal, 0}; return S_OK;
    case VT_UI1: number = Number{true, value.bVal, 0}; return S_OK;
    case VT_I2: number = Number{true, value.iVal, 0}; return S_OK;
    case VT_UI2: number = Number{true, value.uiVal, 0}; return S_OK;
    case VT_I4: case VT_INT: number = Number{true, value.lVal, 0}; return S_OK;
    case VT_UI4: case VT_UINT: number = Number{true, value.ulVal, 0}; return S_OK;
    // True counts as -1, as VARIANT_TRUE does. It converts to VT_I4 as -1 but overflows in the
    // unsigned types.
    case VT_BOOL: number = Number{true, value.boolVal != VARIANT_FALSE ? -1 : 0, 0}; return S_OK;
    case VT_R4: number = Number{false, 0, value.fltVal}; return S_OK;
    case VT_R8: number = Number{false, 0, value.dblVal}; return S_OK;
    case VT_BSTR: return ParseNumber(BStrView(value.bstrVal), number);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// The return value doubles as the test for an integer type, which is how Convert uses it; for
// other types low and high stay as they were.
bool IntegerRange(VARTYPE type, int64_t& low, int64_t& high)
{
    switch (type) {
    case VT_I1: low = INT8_MIN; high = INT8_MAX; return true;
    case VT_UI1: low = 0; high = UINT8_MAX; return true;
    case VT_I2: low = INT16_MIN; high = INT16_MAX; return true;
    case VT_UI2: low = 0; high = UINT16_MAX; return true;
    case VT_I4: case VT_INT: low = INT32_MIN; high = INT32_MAX; return true;
    case VT_UI4: case VT_UINT: low = 0; high = UINT32_MAX; return true;
    default: return false;
    }
}

// Fractions round half to even.
HRESULT ToWhole(const Number& number, int64_t& whole)
{
    if (number.isInteger) {
        whole = number.integer;
        return S_OK;
    }
    // NaN would slip through the comparisons below, which are false for it, and reach the integer
    // cast, where its result is undefined.
    if (!std::isfinite(number.real))
        return DISP_E_OVERFLOW;
    // Follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(number.real);
    // Beyond every integer target's range anyway.
    if (rounded < -9.0e18 || rounded > 9.0e18)
        return DISP_E_OVERFLOW;
    // The limit of 9.0e18 lies inside the int64_t range of about 9.22e18, so this cast is defined.
    whole = static_cast<int64_t>(rounded);
    return S_OK;
}

// type must be one that IntegerRange knows; Convert checks this before calling.
HRESULT ToInteger(const Number& number, VARTYPE type, VARIANT& out)
{
    int64_t low = 0;
    int64_t high = 0;
    IntegerRange(type, low, high);
    int64_t whole = 0;
    if (const HRESULT result = ToWhole(number, whole); FAILED(result))
        return result;
    // The range is tested after rounding: for VT_UI1, 255.4 becomes 255 and fits, while 255.5
    // becomes 256 and overflows.
    if (whole < low || whole > high)
        return DISP_E_OVERFLOW;
    out.vt = type;
    // Clears the whole union, so that a narrow member leaves no stale bytes beside it.
    out.dblVal = 0;
    switch (type) {
    case VT_I1: out.cVal = static_cast<int8_t>(whole); break;
    case VT_UI1: out.bVal = static_cast<uint8_t>(whole); break;
    case VT_I2: out.iVal = static_cast<int16_t>(whole); break;
    case VT_UI2: out.uiVal = static_cast<uint16_t>(whole); break;
    case VT_I4: case VT_INT: out.lVal = static_cast<int32_t>(whole); break;
    default: out.ulVal = static_cast<uint32_t>(whole); break;
    }
    return S_OK;
}

HRESULT ToReal(const Number& number, VARTYPE type, VARIANT& out)
{
    // Integers beyond 2^53 may lose digits here. Only text can supply them, as the other
    // whole-number sources have at most 32 bits.
    const double real = number.isInteger ? static_cast<double>(number.integer) : number.real;
    // A finite value beyond float's range, such as 1e39, must be stopped before the cast, which is
    // undefined for it. Infinities and NaN pass through.
    if (type == VT_R4 && std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
        return DISP_E_OVERFLOW;
    out.vt = type;
    if (type == VT_R4)
        out.fltVal = static_cast<float>(real);
    else
        out.dblVal = real;
    return S_OK;
}

// The two words are tried before numbers. "2" is then true, "0.0" false, and "yes" fails with
// ReadNumber's type mismatch.
HRESULT ToBool(const VARIANT& value, VARIANT& out)
{
    bool truth = false;
    if (value.vt == VT_BSTR && EqualsNoCase(Trim(BStrView(value.bstrVal)), "true")) {
        truth = true;
    } else if (value.vt == VT_BSTR && EqualsNoCase(Trim(BStrView(value.bstrVal)), "false")) {
        truth = false;
    } else {
        Number number;
        if (const HRESULT result = ReadNumber(value, number); FAILED(result))
            return result;
        truth = number.isInteger ? number.integer != 0 : number.real != 0;
    }
    out.vt = VT_BOOL;
    out.dblVal = 0;
    out.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Widens char by char, which is right only for ASCII such as to_chars writes.
std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

HRESULT ToText(const VARIANT& value, uint16_t flags, VARIANT& out)
{
    std::u16string text;
    // VT_EMPTY matches neither branch and so leaves the text empty.
    if (value.vt == VT_BOOL) {
        const bool truth = value.boolVal != VARIANT_FALSE;
        text = (flags & VARIANT_ALPHABOOL) ? (truth ? u"True" : u"False") : (truth ? u"-1" : u"0");
    } else if (value.vt != VT_EMPTY) {
        Number number;
        if (value.vt == VT_BSTR || FAILED(ReadNumber(value, number)))
            return DISP_E_TYPEMISMATCH;
        char buffer[64];
        // A VT_R4 is formatted from the float itself, because to_chars writes the shortest digits
        // that read back to the same value: 0.1f gives "0.1", while its widened double would give
        // "0.10000000149011612".
        const auto [end, error] = number.isInteger
                                      ? std::to_chars(buffer, buffer + sizeof buffer, number.integer)
                                      : value.vt == VT_R4
                                            ? std::to_chars(buffer, buffer + sizeof buffer, value.fltVal)
                                            : std::to_chars(buffer, buffer + sizeof buffer, number.real);
        if (error != std::errc())
            return DISP_E_TYPEMISMATCH;
        text = Widen(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    BSTR copy = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    if (!copy)
        return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.dblVal = 0;
    out.bstrVal = copy;
    return S_OK;
}

// The value a by-reference variant points at (one level of VT_VARIANT).
HRESULT ReadThrough(const VARIANT* source, VARIANT& plain)
{
    // plain is a bitwise copy that borrows the source's string or object, so it must not be
    // cleared.
    if (!(source->vt & VT_BYREF)) {
        plain = *source;
        return S_OK;
    }
    // The pointer members share the union, so this one test covers each kind of reference.
    if (!source->plVal)
        return E_POINTER;
    VariantInit(&plain);
    switch (source->vt) {
    case VT_BYREF | VT_I4: plain.vt = VT_I4; plain.lVal = *source->plVal; return S_OK;
    case VT_BYREF | VT_BOOL: plain.vt = VT_BOOL; plain.boolVal = *source->pboolVal; return S_OK;
    case VT_BYREF | VT_BSTR: plain.vt = VT_BSTR; plain.bstrVal = *source->pbstrVal; return S_OK;
    // Only VT_BYREF | VT_VARIANT arrives here, since VariantChangeType has already refused
    // unsupported types.
    default:
        // A reference to a variant that is itself a reference goes no further.
        if (source->pvarVal->vt & VT_BYREF || !IsSupportedVarType(source->pvarVal->vt))
            return DISP_E_BADVARTYPE;
        plain = *source->pvarVal;
        return S_OK;
    }
}

HRESULT Convert(const VARIANT& value, uint16_t flags, VARTYPE type, VARIANT& out)
{
    // The value is borrowed, so even an unchanged type needs a real copy. This is also the way
    // VT_NULL and object values convert to their own type; VT_DISPATCH to VT_UNKNOWN ends as a
    // type mismatch.
    if (value.vt == type)
        return VariantCopy(&out, &value);
    int64_t low = 0;
    int64_t high = 0;
    if (IntegerRange(type, low, high) || type == VT_R4 || type == VT_R8) {
        Number number;
        if (const HRESULT result = ReadNumber(value, number); FAILED(result))
            return result;
        return IntegerRange(type, low, high) ? ToInteger(number, type, out) : ToReal(number, type, out);
    }
    switch (type) {
    // out arrives initialised to VT_EMPTY, so nothing is left to do, whatever the value was.
    case VT_EMPTY: return S_OK;
    case VT_BOOL: return ToBool(value, out);
    case VT_BSTR: return ToText(value, flags, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t flags, VARTYPE type) noexcept
{
    if (!dest || !source)
        return E_POINTER;
    // A reference may be a source but not a target, as there would be no storage for it to point
    // at.
    if (!IsSupportedVarType(source->vt) || !IsSupportedVarType(type) || (type & VT_BYREF))
        return DISP_E_BADVARTYPE;
    VARIANT plain;
    if (const HRESULT result = ReadThrough(source, plain); FAILED(result))
        return result;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT result = S_OK;
    // Building text can throw, and an exception leaving this noexcept function would end the
    // process.
    try {
        result = Convert(plain, flags, type, converted);
    } catch (...) {
        result = E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
        VariantClear(&converted);
        return result;
    }
    // Clearing dest frees the source's content when they are one value.
    VariantClear(dest);
    *dest = converted;
    return S_OK;
}
