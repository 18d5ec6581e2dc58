#pragma once
// The typed value that crosses dispatch interfaces and property bags: the
// subset of types the control's interfaces and parameters use.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"

#include <cstdint>

struct IDispatch;

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,  // only with VT_BYREF, and as a declared parameter type
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
};

struct VARIANT {
    VARTYPE vt;
    union {
        int8_t cVal;
        uint8_t bVal;
        int16_t iVal;
        uint16_t uiVal;
        int32_t lVal;
        uint32_t ulVal;
        int32_t intVal;
        uint32_t uintVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        // By reference: the caller owns what is pointed at.
        int32_t* plVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        VARIANT* pvarVal;
    };
};

// The type is one this layer holds: a plain type above, or VT_BYREF with
// VT_I4, VT_BOOL, VT_BSTR or VT_VARIANT.
bool IsSupportedVarType(VARTYPE type) noexcept;

void VariantInit(VARIANT* value) noexcept;
// Frees what the value owns (its BSTR, its object reference) and leaves it
// VT_EMPTY. DISP_E_BADVARTYPE (value untouched) for a type not held here.
HRESULT VariantClear(VARIANT* value) noexcept;
// dest = a deep copy of source (a new BSTR, an AddRef'd object); dest is
// cleared first. By-reference values are copied as references.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) noexcept;

// Conversion flags.
constexpr uint16_t VARIANT_ALPHABOOL = 0x0002;  // booleans as "True"/"False" text

// dest = source converted to type (dest may be source). Numbers convert with
// range checks (DISP_E_OVERFLOW), fractions to integers round half to even;
// text converts to numbers when the whole text (surrounding blanks aside) is
// a decimal number and to booleans when it is "true", "false" or a number;
// VT_EMPTY converts to zero or empty text; VT_NULL, objects and anything
// else that has no such value give DISP_E_TYPEMISMATCH; a type not held
// here DISP_E_BADVARTYPE. By-reference sources are read through. On failure
// dest is unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t flags, VARTYPE type) noexcept;

// An owned VARIANT that clears itself.
class Variant : public VARIANT {
public:
    Variant() noexcept { VariantInit(this); }
    explicit Variant(int32_t value) noexcept;
    explicit Variant(bool value) noexcept;
    explicit Variant(double value) noexcept;
    explicit Variant(std::u16string_view text);
    // A literal would otherwise take the bool constructor.
    explicit Variant(const char16_t* text) : Variant(text ? std::u16string_view(text) : std::u16string_view()) {}
    explicit Variant(const BStr& text);
    Variant(const VARIANT& other);
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant() { VariantClear(this); }

    void Clear() noexcept { VariantClear(this); }
    // Takes over other's content and leaves other empty.
    void Attach(VARIANT* other) noexcept;
    // Hands the content to dest (cleared first) and leaves this empty.
    void Detach(VARIANT* dest) noexcept;
    HRESULT ChangeType(VARTYPE type, uint16_t flags = 0) noexcept { return VariantChangeType(this, this, flags, type); }
};
// Arrays of Variant pass as arrays of VARIANT.
static_assert(sizeof(Variant) == sizeof(VARIANT));
